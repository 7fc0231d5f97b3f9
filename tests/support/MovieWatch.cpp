/*
 * Scrolls a page to its movie icon, and follows the open player from a timer. Each poll notes
 * position and caption until the goal or the time limit is reached, then closes the player; one
 * object serves one player, as m_closing is never cleared.
 */
#include "MovieWatch.h"

#include "controls/PictureScrollBar.h"
#include "movies/MediaEngine.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

std::optional<QPoint> movieIconInView(FormMain* f)
{
    // With several movies on the page, the last in the list is taken.
    PageObjectRecord movie;
    for (const PageObjectRecord& o : f->model.PageObjects)
        if (o.ObjectType == OTMovie)
            movie = o;
    if (movie.ObjectType != OTMovie)
        return std::nullopt;
    const QPoint centre((movie.Left + movie.Right) / 2, (movie.Top + movie.Bottom) / 2);
    // The inner max keeps clamp's upper bound from falling below its lower one.
    f->VScroll1->setValue(std::clamp(centre.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
    return centre - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
}

MovieWatch::MovieWatch(int line, bool pastTheLine, int patienceMs)
    : m_line(line), m_pastTheLine(pastTheLine), m_patienceMs(patienceMs)
{
    m_poll.setInterval(20);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
}

void MovieWatch::poll()
{
    auto* w = qobject_cast<Movies::MoviePlayerWindow*>(QApplication::activeModalWidget());
    if (!w || !w->engine() || !w->isVisible() || m_closing)
        return;
    if (window.isEmpty()) {
        window = w->objectName();
        w->Cmdhide_Click(); // the learner shows the subtitle
        m_since.start();
    }
    const auto& line = w->SubtitleLines.value(m_line);
    expected = line.English;
    lineEndMs = line.EndMs;
    const int ms = int(w->engine()->currentPosition() * 1000);
    reachedMs = std::max(reachedMs, ms);
    // For a line from 2000 to 5000 ms the caption is read only between 2300 and 4900; an empty one
    // is tried again.
    if (ms > line.StartMs + 300 && ms < line.EndMs - 100 && caption.isEmpty())
        caption = w->TextBoxTranslate->text();
    const bool done = m_pastTheLine ? ms > line.EndMs : !caption.isEmpty();
    if (done || m_since.elapsed() > m_patienceMs) {
        // Set first, so that a poll firing during the callback or the click does not close again.
        m_closing = true;
        if (beforeClosing)
            beforeClosing(w);
        w->MyButtons_Click(3);
    }
}
