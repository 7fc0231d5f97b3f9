/*
 * Walks an open book by clicking the page window's own buttons, from unit to unit, then tab by tab
 * and page by page, and checks the objects on each page reached. The keys in `reach.seen` are
 * shared by all walks, so a page met again is neither checked nor counted. The current page key in
 * the program state tells which page a click led to and when the units have run out.
 */
#include "PageReach.h"

#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"

#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

void checkPage(FormMain* f, PageReach& reach, int& pages)
{
    const QString key = programState().CurrentPageKey;
    SCOPED_TRACE(key.toStdString());
    if (reach.seen.contains(key))
        return;
    reach.seen.insert(key);
    ++pages;
    // The furthest scroll position plus the visible size: a maximum of 200 with an area 800 wide
    // reaches 1000.
    const QRect area(0, 0, f->HScroll1->Max() + f->PictureMain->width(), f->VScroll1->Max() + f->PictureMain->height());
    for (const PageObjectRecord& o : f->model.PageObjects) {
        // Right and Bottom lie just outside the object, while this QRect constructor includes its
        // corners: Left 10 and Right 20 cover 10 to 19. An object without extent comes out empty
        // and is skipped, before the movie check too.
        const QRect r(QPoint(o.Left, o.Top), QPoint(o.Right - 1, o.Bottom - 1));
        if (r.isEmpty())
            continue;
        // A movie icon links a movie the installation carries, so its press plays it.
        if (o.ObjectType == OTMovie) {
            ++reach.movies;
            const QString movie = Module1::PathManager(trimField(o.Text), true, 0);
            EXPECT_TRUE(!movie.isEmpty() && QFile::exists(movie))
                << "the movie icon at " << o.Left << "," << o.Top << " links \"" << trimField(o.Text).toStdString() << "\"";
        }
        EXPECT_TRUE(area.contains(r)) << "object of type " << int(o.ObjectType) << " at " << o.Left << "," << o.Top
                                      << " to " << o.Right << "," << o.Bottom << " beyond the reach " << area.width()
                                      << "x" << area.height();
    }
}

} // namespace

int checkEveryPageOfTheBook(FormMain* f, PageReach& reach)
{
    int pages = 0;
    QString lastUnit;
    // The limit of 100 ends the walk even if the unit key keeps changing.
    for (int unit = 1; unit <= 100; ++unit) {
        f->ButtonUnitnavigator[2]->Click();
        const QString thisUnit = programState().CurrentPageKey.left(5);
        // The first five characters of the key stand for the unit. When a click leaves them
        // unchanged, there was no further unit to go to.
        if (thisUnit == lastUnit)
            break; // the book's last unit
        lastUnit = thisUnit;
        // The captions are gathered first and each button is looked up again by caption, so no
        // iterator into `CmdTab` is kept across a click.
        QStringList tabs;
        for (auto it = f->CmdTab.begin(); it != f->CmdTab.end(); ++it)
            if (it.value()->isVisible())
                tabs << it.value()->Caption();
        for (const QString& tab : tabs) {
            for (auto it = f->CmdTab.begin(); it != f->CmdTab.end(); ++it)
                if (it.value()->isVisible() && it.value()->Caption() == tab) {
                    it.value()->Click();
                    break;
                }
            if (f->WebBrowser1->isVisible())
                continue; // an HTML part has no objects
            checkPage(f, reach, pages);
            // The page the tab opened is already checked, so a button leading back to it adds
            // nothing. The first absent or hidden button ends the row.
            for (int n = 1; n < 10; ++n) {
                Button* b = f->CmdPageNumber.value(n);
                if (!b || !b->isVisible())
                    break;
                b->Click();
                checkPage(f, reach, pages);
            }
        }
    }
    return pages;
}

bool checkTheOpenedBook(PageReach& reach)
{
    // qWait() keeps processing events, which gives the window time to come up after the press.
    QTest::qWait(300);
    FormMain* f = FormMain::instance();
    if (!f || !f->isVisible())
        return false;
    // Counted even when all the book's pages were seen before and `pages` does not grow.
    ++reach.books;
    reach.pages += checkEveryPageOfTheBook(f, reach);
    return true;
}
