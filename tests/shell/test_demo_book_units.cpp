// The demo's books in the installed program, walked unit by unit as a learner walks them: from the
// book's first unit the next-unit button opens a page in every unit up to the book's last one, and
// there it stays, as the page window does at a book's last unit; no page is missing on the way.
#include "ShellTestSupport.h"
#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "platform/Registry.h"
#include "shell/FormSelectBook.h"

#include <functional>
#include <optional>

namespace {

class DemoBookUnitsTest : public InstalledDemoShellTest {
protected:
    // Presses the start screen's button, then the next-unit button from the page the window opens
    // until nothing more opens: every unit from `first` to `last` opens its first lesson page.
    void walk(int button, int first, int last)
    {
        ProgramState& s = programState();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        messages.clear();
        start->show();
        QTest::mouseClick(start->ButtonPush[button], Qt::LeftButton);
        ASSERT_TRUE(eventsUntil([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
        FormMain* f = FormMain::instance();
        EXPECT_EQ(s.LastUnitNumber, last) << "the program's unit count of the book";
        QStringList opened;
        for (int guard = 0; guard < 20; ++guard) {
            f->ButtonUnitnavigator_Click(2);
            if (!opened.isEmpty() && s.CurrentPageKey == opened.last())
                break;
            opened << s.CurrentPageKey;
        }
        QStringList expected;
        for (int unit = first; unit <= last; ++unit)
            expected << s.BookCode + QStringLiteral("U%1L01").arg(unit, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(opened.join(' ').toStdString(), expected.join(' ').toStdString());
        EXPECT_EQ(s.UnitCode.toStdString(), QStringLiteral("U%1").arg(last, 2, 10, QLatin1Char('0')).toStdString());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        f->hide();
    }
};

TEST_F(DemoBookUnitsTest, NextUnitWalksToTheBooksLastUnitAndStaysThere)
{
    Module1::Main(); // pack 2, as plain quenda starts
    Lock::SaveOptionFlag("Transition", true); // no page-turn effect: only which pages open counts here
    for (int book = 0; book < 4; ++book) {
        SCOPED_TRACE(book);
        walk(book, 1, 16);
    }
}

// The demo's own start (pack 6): the four buttons open the four parts of one book, units 1 to 4, 5 to
// 8, 9 to 12 and 13 to 16.
TEST_F(DemoBookUnitsTest, EachPartOfTheCorvanePackStopsAtItsLastUnit)
{
    Module1::MainDemo();
    Lock::SaveOptionFlag("Transition", true);
    Services::hooks().showFormUser = [] {}; // the learner list is not under test
    for (int part = 0; part < 4; ++part) {
        SCOPED_TRACE(part);
        walk(part, 4 * part + 1, 4 * part + 4);
    }
}

} // namespace
