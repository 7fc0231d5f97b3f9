// The start screens of edition 2's unit board and of the Corvane packs drawn from the demo's
// libraries, and the logo timer the combined pack keeps still.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/EditionSetup.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "shell/BookOpeners.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class OwnAndCorvaneStartScreenTest : public ShellTest {
protected:
    void TearDown() override
    {
        Shell::destroyStartScreen();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    /// The start screen of the edition and pack over the demo library `library`, shown.
    FormSelectBook* open(int32_t edition, int16_t pack, const char* library)
    {
        const QString path = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/") + library;
        if (!QFile::exists(path))
            return nullptr;
        ProgramState& s = programState();
        s.EditionNumber = edition;
        s.PackNumber = pack;
        s.ProgramFolder = dir();
        s.CurrentUser = "default";
        s.UserChosen = true;
        s.ResourceDllName = library;
        s.ResourceDllHandle = Platform::loadResourceLibrary(path);
        EXPECT_NE(s.ResourceDllHandle, 0);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Lock::SaveOptionFlag("ShowHelpMovie", true);     // the tutorial question was answered before
        Lock::SaveOptionFlag("InternetOnStartup", true); // no start-up page
        Shell::installStartScreen();
        EXPECT_EQ(Module1::MissingStartScreenPictures(), QStringList()) << "the start-up check lets it start";
        Services::hooks().showFormSelectBook();
        QTest::qWait(10);
        return Shell::startScreen();
    }
    static void shot(QWidget* w, const char* name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/%1.png").arg(name));
    }
};

} // namespace

TEST_F(OwnAndCorvaneStartScreenTest, CombinedPackKeepsItsLogoStill)
{
    FormSelectBook* start = open(10, 11, "CorvaneAll.dll");
    if (!start)
        GTEST_SKIP() << "the demo edition is not built";
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsLindmoor3CorvaneAllPopup");
    EXPECT_FALSE(start->ButtonPush.contains(16));
    for (int i : {0, 3, 12, 15, 17, 18}) {
        ASSERT_TRUE(start->ButtonPush.contains(i)) << i;
        EXPECT_TRUE(start->ButtonPush[i]->isVisible()) << i;
        EXPECT_FALSE(start->ButtonPush[i]->size().isEmpty()) << i;
    }
    EXPECT_EQ(start->size(), QSize(1024, 768));
    EXPECT_EQ(start->TimerQuenda->interval(), 0);
    // Ten ticks of the start screen's second timer: the animation timer stays off and never fires,
    // although the event loop runs between the ticks.
    QSignalSpy fired(start->TimerQuenda, &QTimer::timeout);
    for (int i = 0; i < 10; ++i) {
        start->TimerInternet_Timer();
        QTest::qWait(20);
    }
    EXPECT_FALSE(start->TimerQuenda->isActive());
    EXPECT_EQ(fired.count(), 0);
    EXPECT_EQ(start->logoFrame(), 0);
    shot(start, "corvane_all_popup_start");
}

TEST_F(OwnAndCorvaneStartScreenTest, SingleBookPackTurnsItsLogo)
{
    FormSelectBook* start = open(10, 6, "CorvaneAll.dll");
    if (!start)
        GTEST_SKIP() << "the demo edition is not built";
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsLindmoor3Corvane");
    ASSERT_EQ(start->ButtonPush.size(), 12);
    for (Button* b : start->ButtonPush) {
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(b->size().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(start->ButtonPush[0]->toolTip(), "Part One");
    start->TimerInternet_Timer();
    EXPECT_TRUE(start->TimerQuenda->isActive());
    EXPECT_EQ(start->TimerQuenda->interval(), 50);
    QSignalSpy fired(start->TimerQuenda, &QTimer::timeout);
    EXPECT_TRUE(fired.wait(2000));
    EXPECT_TRUE(fired.wait(2000));
    EXPECT_GE(start->logoFrame(), 2);
    shot(start, "corvane_single_book_start");
}

// On a later start screen of the run (the start-up page already looked for) the screen's own timer
// starts the logo once, and a book stops it for good: no tick is left to turn it again behind the
// page window.
TEST_F(OwnAndCorvaneStartScreenTest, ABookStopsTheLogoForGoodOnALaterStartScreenOfTheRun)
{
    programState().InternetPageShown = true;
    FormSelectBook* start = open(10, 6, "CorvaneAll.dll");
    if (!start)
        GTEST_SKIP() << "the demo edition is not built";
    QSignalSpy turns(start->TimerQuenda, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.count() > 0; }, 30000)) << "the logo turns";
    Shell::StopLogoAnimation(); // what every book branch does before the page window opens
    EXPECT_FALSE(start->TimerQuenda->isActive());
    EXPECT_FALSE(start->TimerInternet->isActive()) << "no tick left to start the logo again";
}

TEST_F(OwnAndCorvaneStartScreenTest, EditionTwoUnitBoard)
{
    programState().GavottePack = 100;
    FormSelectBook* start = open(2, 0, "Gavotte.dll");
    if (!start)
        GTEST_SKIP() << "the demo edition is not built";
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsGavotte");
    ASSERT_EQ(start->ButtonPush.size(), 33);
    // Each column steps member 0's height (40) plus 7.
    EXPECT_EQ(start->ButtonPush[0]->pos(), QPoint(21, 127));
    EXPECT_EQ(start->ButtonPush[1]->pos(), QPoint(21, 174));
    EXPECT_EQ(start->ButtonPush[17]->pos(), QPoint(300, 127 + 8 * 47));
    EXPECT_EQ(start->ButtonPush[26]->pos(), QPoint(581, 127 + 8 * 47));
    for (Button* b : start->ButtonPush) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_FALSE(b->size().isEmpty()) << b->objectName().toStdString();
    }
    // The activation gives the unit buttons their hover and pressed pictures.
    start->Form_Activate();
    EXPECT_FALSE(start->ButtonPush[5]->PictureMove().isNull());
    EXPECT_FALSE(start->ButtonPush[26]->PictureDown().isNull());
    EXPECT_TRUE(start->cmdEnglish->isVisible()) << "pack 100 keeps it";
    shot(start, "gavotte_units_start");

    // Any other pack value: the design look, member 0 alone and unpictured.
    Shell::destroyStartScreen();
    programState().GavottePack = 300;
    Shell::installStartScreen();
    Services::hooks().showFormSelectBook();
    FormSelectBook* bare = Shell::startScreen();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ButtonPush.size(), 1);
    EXPECT_FALSE(bare->ButtonPush[0]->isVisible());
}

TEST_F(OwnAndCorvaneStartScreenTest, WholeCatalogueLookFromTheExtendedLibrary)
{
    // No pack chooses it; called, it builds its 37 buttons like the others.
    FormSelectBook* start = open(10, 11, "CorvaneAll.dll");
    if (!start)
        GTEST_SKIP() << "the demo edition is not built";
    Shell::destroyStartScreen();
    FormSelectBook form;
    form.runLayout("setPicturesToControlsLindmoor3CorvaneAll");
    ASSERT_EQ(form.ButtonPush.size(), 37);
    for (Button* b : form.ButtonPush) {
        EXPECT_TRUE(b->isVisibleTo(&form)) << b->objectName().toStdString();
        EXPECT_FALSE(b->size().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(form.ButtonPush[31]->pos(), QPoint(700, 175));
    EXPECT_EQ(form.ButtonPush[27]->toolTip(), "Book1");
    form.show();
    QTest::qWait(10);
    shot(&form, "corvane_whole_catalogue");
}

TEST_F(OwnAndCorvaneStartScreenTest, PlacesComputedFromButtonsWithoutPictures)
{
    // A library without the looks' bitmaps: every member has no visible size, so edition 12's
    // extra books stand at their neighbours' own left edges and the unit board's rows only 7 apart.
    ProgramState& s = programState();
    s.ResourceDllHandle = 0;
    s.EditionNumber = 12;
    {
        FormSelectBook f;
        f.runLayout(QStringLiteral("setPicturesToControlsBrambleton"));
        ASSERT_TRUE(f.ButtonPush.contains(12));
        EXPECT_EQ(f.ButtonPush[1]->size(), QSize(0, 0));
        EXPECT_EQ(f.ButtonPush[1]->pos(), QPoint(40, 232));
        EXPECT_EQ(f.ButtonPush[0]->pos(), QPoint(40, 232));
        EXPECT_EQ(f.ButtonPush[12]->pos(), QPoint(40, 322));
    }
    s.EditionNumber = 2;
    s.GavottePack = 100;
    FormSelectBook f;
    f.runLayout(QStringLiteral("setPicturesToControlsGavotte"));
    ASSERT_TRUE(f.ButtonPush.contains(26));
    EXPECT_EQ(f.ButtonPush[0]->size(), QSize(0, 0));
    EXPECT_EQ(f.ButtonPush[1]->pos(), QPoint(21, 134));
    EXPECT_EQ(f.ButtonPush[8]->pos(), QPoint(21, 127 + 7 * 8));
    EXPECT_EQ(f.ButtonPush[17]->pos(), QPoint(300, 127 + 7 * 8));
    EXPECT_EQ(f.ButtonPush[26]->pos(), QPoint(581, 127 + 7 * 8));
}
