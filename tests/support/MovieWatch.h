#pragma once
// The page's movie icon and the player window it opens, watched as a learner watches it: the
// subtitle shown, the movie followed to one of its subtitle lines, then the player closed.
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class FormMain;
namespace Movies {
class MoviePlayerWindow;
}

/// The centre of the page's movie icon on the visible page, the page scrolled to show it; none when
/// the page has no movie icon.
std::optional<QPoint> movieIconInView(FormMain* f);

/// Polls the movie player while it is the modal window: shows the subtitle when the player appears,
/// takes the caption shown while subtitle line `line` is on, and closes the player with its Exit
/// button once it has the caption (with `pastTheLine`, once the movie has played past the line) or
/// `patienceMs` after the player appeared.
class MovieWatch {
public:
    MovieWatch(int line, bool pastTheLine, int patienceMs);

    void start() { m_poll.start(); }
    void stop() { m_poll.stop(); }

    /// Called with the player just before it is closed (a screenshot).
    std::function<void(Movies::MoviePlayerWindow*)> beforeClosing;

    QString window;   ///< the player's object name, once it appeared
    QString caption;  ///< what the subtitle showed while the line was on
    QString expected; ///< the line's English text
    int lineEndMs = 0;
    int reachedMs = -1; ///< the furthest the movie played, in ms

private:
    void poll();

    const int m_line;
    const bool m_pastTheLine;
    const int m_patienceMs;
    bool m_closing = false;
    QElapsedTimer m_since;
    QTimer m_poll;
};
