// Edition 10's packs that the launcher's buttons offer (1 and 2) on a fresh home: the first book
// opened from the start screen in the page window's standard look, its 800-pixel layout drawn from
// the classic library, every control on the window's background.
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QLabel>
#include <QTest>

TEST_F(LauncherWalk, EditionTenStandardPacksOpenTheirFirstBook)
{
    startLauncher();
    for (int pack : {1, 2}) {
        SCOPED_TRACE(pack);
        clearSaid();
        choosePack(1010, pack);
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
        EXPECT_EQ(programState().PackNumber, pack);
        ASSERT_TRUE(start->ButtonPush.contains(0));
        click(start->ButtonPush[0]);
        QTest::qWait(300);
        FormMain* page = FormMain::instance();
        ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        shot(page, QStringLiteral("launcher_ed10_pack%1_book").arg(pack));
        EXPECT_EQ(programState().BookCode, "T0");
        if (pack == 2) {
            // The demo's own pack finds its book in the installed folder; pack 1's folder is the
            // launcher road's business (its page window draws the same look without a page).
            EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
            EXPECT_EQ(programState().CurrentPageKey, "T0UAAL01");
        }
        EXPECT_EQ(programState().LayoutMode, 0);
        EXPECT_EQ(page->PictureBackground->size(), QSize(800, 600));
        EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
        closeEdition();
    }
}
