#pragma once
// The program's own skinned, modal message box: a text, a set of picture buttons chosen by a
// button-set code, and an optional "Don't show next time" box bound to an option.
//
// Button sets: 1 = OK alone; -3355 and -3356 = OK, Cancel and a close button; any other code = OK
// and a close button. Results: 1 for OK, 2 for Cancel or the close button.
#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>
#include <cstdint>

class Button;
class QCheckBox;
class QLabel;

namespace Module1 {

/// Shows the message box modally and returns its result (1 OK, 2 Cancel or close). The text is shown
/// as plain text (never as markup). Farsi: right-to-left, right-aligned. fontSize 0 takes the default
/// (9 points Farsi, 10 otherwise). A non-empty optionName shows "Don't show next time", which saves
/// that option as True when ticked.
int16_t ShowMessageForm(const QString& text, int16_t buttonSet, bool farsi = false, int fontSize = 0,
                        const QString& optionName = QString());

} // namespace Module1

/// The message box window. ShowMessageForm is the way to use it; tests and the voice-command window
/// drive it directly.
class FormMessage : public QDialog {
    Q_OBJECT
public:
    /// Builds the window for the button set in MessageButtons (program state); for a question
    /// whose OK destroys (Services::askBeforeDestroying), Enter and Esc press Cancel.
    explicit FormMessage(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QList<Button*> MyButtons;
    QCheckBox* CheckShowNextTime = nullptr;
    QLabel* LabelShowNextTime = nullptr;
    QTimer* TimerMove = nullptr;

    /// Puts the text into Label1 (plain text; Farsi right-to-left in bold 9-point Tahoma, else bold
    /// 10-point Arial; fontSize 0 for those defaults) and shows the "Don't show next time" box when
    /// an option name is given.
    void setMessage(const QString& text, bool farsi, int fontSize, const QString& optionName);
    /// The message as given; the label may show it with marks of direction and breaks that show nothing.
    QString message() const { return m_message; }

    /// The words the box registers with the voice-command window.
    static QString voiceCommandWords();

public slots:
    /// A press of button `index` (by mouse or voice command): 0 gives 1, 1 gives 2, 2 gives 2 for the
    /// close button of the sets -3355 and -3356 and 7 otherwise, 3 gives 2; other indexes do nothing.
    void MyButtons_Click(int index);
    void LabelShowNextTime_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPicturesToControls();
    /// Keeps "Don't show next time" clear of the buttons beside it.
    void fitShowNextTimeLabel();
    Button* addButton(int index);
    void TimerMove_Timer();

    int m_pressX = 0;
    int m_pressY = 0;
    bool m_closing = false;
    QString m_message;
    bool m_safeCancel = false; ///< a question whose OK destroys: Enter and Esc press Cancel
};
