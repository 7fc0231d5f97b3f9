// Editions 22 to 31 have no launcher button: each setup is run as the launcher runs it, on a fresh
// home over the installed demo, and its extended start screen is drawn from the demo's extended
// library. The screens are kept in build/screens/ for a look at them.
#include "LauncherWalk.h"

#include "controls/Button.h"
#include "core/FormSelectProgram.h"
#include "core/ProgramState.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"

#include <QTest>
#include <QTimer>

namespace {

struct Case {
    int edition;
    QList<int> visible; ///< the members left visible (empty: not checked here)
    QList<int> enabledBooks;
    QList<int> disabledBooks;
    int exitButton;     ///< the title strip's exit button, the fixed point of the places
    QPoint exitAt;
};

} // namespace

TEST_F(LauncherWalk, EditionsWithoutAButtonShowTheirStartScreens)
{
    const Case cases[] = {
        {22, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3}, {}, 9, {983, 0}},
        {23, {}, {}, {}, 9, {983, 0}},
        {24, {}, {}, {}, 9, {987, 0}},
        {25, {}, {}, {}, 9, {983, 0}},
        {26, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, {0}, {1, 2, 3, 12}, 9, {983, 0}},
        {27, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3}, {}, 9, {983, 0}},
        {28, {}, {}, {}, 9, {}},
        {29, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}, {0, 1}, {}, 7, {986, 0}},
        {30, {0, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 8, 9, 10}, {4, 5, 6, 7}, 9, {983, 0}},
        {31, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3}, {}, 9, {983, 0}},
    };
    startLauncher();
    for (const Case& c : cases) {
        clearSaid();
        launcher()->startEdition(c.edition);
        QTest::qWait(100);
        clickSplash();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_TRUE(start && start->isVisible()) << c.edition << ": " << said().join(u'\n').toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
        const ProgramState& s = programState();
        EXPECT_FALSE(s.DesignMode) << c.edition;
        EXPECT_FALSE(start->cmdEnglish->isVisible()) << c.edition;
        shot(start, QStringLiteral("launcher_ed%1_start").arg(c.edition));
        for (const QString& line : said())
            EXPECT_FALSE(line.startsWith(u"File Not Found")) << c.edition << ": " << line.toStdString();
        if (c.visible.isEmpty()) {
            closeEdition();
            continue;
        }
        QList<int> visible;
        for (auto it = start->ButtonPush.begin(); it != start->ButtonPush.end(); ++it)
            if (it.value()->isVisible())
                visible << it.key();
        EXPECT_EQ(visible, c.visible) << c.edition;
        for (int i : c.enabledBooks)
            EXPECT_TRUE(start->ButtonPush[i]->isEnabled()) << c.edition << " member " << i;
        for (int i : c.disabledBooks)
            EXPECT_FALSE(start->ButtonPush[i]->isEnabled()) << c.edition << " member " << i;
        // Every visible member has its picture from the extended library and stands where the look
        // puts it, up to the shift that fits the window to the screen.
        const Skins::LayoutTable table =
            Skins::layoutTable("FormSelectBook", Skins::startScreenLayoutName(c.edition, s.PackNumber, false));
        const QPoint shift = start->ButtonPush[c.exitButton]->pos() - c.exitAt;
        for (const Skins::MemberSpec& m : table.members) {
            if (!m.control.isEmpty() || !visible.contains(m.index))
                continue;
            Button* b = start->ButtonPush[m.index];
            EXPECT_GT(b->width(), 2) << c.edition << " member " << m.index;
            EXPECT_EQ(b->pos() - shift, m.at) << c.edition << " member " << m.index;
        }
        EXPECT_GT(start->CmdSettings->width(), 2) << c.edition;
        if (c.edition == 29) {
            // The logo keeps still, also when the internet timer would start it.
            EXPECT_EQ(start->TimerQuenda->interval(), 0);
            start->TimerInternet_Timer();
            EXPECT_FALSE(start->TimerQuenda->isActive());
        }
        closeEdition();
    }
}
