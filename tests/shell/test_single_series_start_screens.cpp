// The classic start screens of editions 3, 7, 12, 15, 20 and 21 drawn from the demo's classic
// library: the books each pack offers are the visible ones, each in its place.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>

namespace {

// Loads the demo's resource library and installs the start screen before the test. Without the
// built demo the test is skipped, and TearDown still runs after that skip.
class SingleSeriesStartScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(library()))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = dir();
        s.CurrentUser = "default";
        s.UserChosen = true;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(library());
        ASSERT_NE(s.ResourceDllHandle, 0);
        Shell::installStartScreen();
    }
    void TearDown() override
    {
        Shell::destroyStartScreen();
        // A skipped SetUp leaves no handle to free, hence the check. The screen is destroyed
        // first, while the library is still loaded.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    static QString library() { return QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll"); }
};

} // namespace

TEST_F(SingleSeriesStartScreenTest, EachPackShowsItsBooks)
{
    struct Case {
        int32_t edition;
        // The ProgramState field that takes this edition's value, or null where the case sets
        // none.
        int16_t ProgramState::*pack;
        int16_t value;
        QList<int> books;      // the book buttons of the look
        QList<int> visible;    // those left visible
        QPoint firstAt;        // where the first visible one stands
    };
    // Edition 7 with VerbenaPack 20, for example, has book buttons 0 to 3, of which just 1 may be
    // visible, and it must stand at 38, 461.
    const Case cases[] = {
        {3, nullptr, 0, {0, 1, 2, 3, 4, 13, 14, 15}, {0, 1, 2, 3, 4, 13, 14, 15}, {16, 28}},
        {7, &ProgramState::VerbenaPack, 20, {0, 1, 2, 3}, {1}, {38, 461}},
        {12, nullptr, 0, {0, 1, 2, 3, 12}, {0, 1, 2, 3, 12}, {130, 232}},
        {15, &ProgramState::AuralisPack, 2, {0, 1, 2, 3, 11, 12}, {2, 3}, {37, 346}},
        {20, nullptr, 0, {1, 2, 3}, {1, 2, 3}, {37, 347}},
        {21, &ProgramState::RidgewayPack, 300, {1, 2, 3, 11, 12, 13, 15, 16}, {12, 13, 16}, {37, 346}},
    };
    for (const Case& c : cases) {
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.PackNumber = 0;
        s.DesignMode = false;
        if (c.pack)
            s.*c.pack = c.value;
        // The screen at hand was made under the values before these, so it is destroyed and
        // installed again once the new edition and pack are set.
        Shell::destroyStartScreen();
        Shell::installStartScreen();
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        QList<int> visible;
        for (int i : c.books) {
            // This must stop the test on a failure, because the next line dereferences the button.
            ASSERT_TRUE(start->ButtonPush.contains(i)) << c.edition << " member " << i;
            if (start->ButtonPush[i]->isVisible())
                visible << i;
        }
        EXPECT_EQ(visible, c.visible) << c.edition;
        // Places are the look's, up to the shift that fits the window to the screen: the title-bar
        // exit button stands at 770, 0.
        const int exitButton = c.edition == 3 ? 11 : 9;
        // Subtracting the exit button's place cancels the shift. If the look is moved by 100, 50,
        // edition 7's book is at 138, 511 and the exit button at 870, 50: 138 - 870 + 770 = 38 and
        // 511 - 50 + 0 = 461.
        EXPECT_EQ(start->ButtonPush[c.visible.first()]->pos() - start->ButtonPush[exitButton]->pos() + QPoint(770, 0),
                  c.firstAt)
            << c.edition;
        EXPECT_GT(start->ButtonPush[c.visible.first()]->width(), 2) << "the book has its picture: " << c.edition;
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        start->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/start_edition_%1.png").arg(c.edition));
    }
}
