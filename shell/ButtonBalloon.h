#pragma once
// A few words shown beside a start-screen button, in a small balloon drawn on the button's own
// window: it does not wait for an answer, takes no keyboard focus and lets every click through, and
// goes after some seconds or at the learner's next press or key.
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace Shell {

/// The start-screen control the learner pressed last (where a balloon about the press goes).
void setPressedControl(QWidget* control);
QWidget* pressedControl();

/// Shows `sentence` in the balloon of `window` beside `button` (a child of `window`; null centres
/// it low on the window), kept inside `area` (window coordinates; empty: the whole window) and clear
/// of the button. A balloon already shown on the window is replaced. Returns the balloon.
QLabel* showButtonBalloon(QWidget* window, QWidget* button, const QString& sentence, QRect area = {});

/// The balloon the window shows now; null when none is up.
QLabel* shownButtonBalloon(QWidget* window);

/// How long a balloon with this sentence stays up, in ms: long enough to be read.
int balloonMilliseconds(const QString& sentence);

} // namespace Shell
