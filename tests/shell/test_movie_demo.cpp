// The demo's Book 2 from the start screen to the unit-2 dialogue page, where a click on the movie
// icon plays the movie in the older player and a Shift-click in the newer one, on the program's own
// media engine, with the subtitle following the movie.
#include "MovieWatch.h"
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

// Walks the built demo edition from the start screen through a page link to a movie icon, and
// presses the icon once plain and once with Shift. SetUp lays out the demo, loads its settings and
// installs the main, start and movie windows; the test then reaches them through the program's
// hooks and instances. A MovieWatch around each press records which player opened and what
// subtitle it showed. TearDown takes the players down before the windows.
class MovieDemoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        // A skip here passes over the test body, but TearDown still runs, so it has to cope with
        // windows that were not installed.
        if (!QFile::exists(edition + "123.tzh/AVI/T2U02.avi") || !QFile::exists(resources + "Help.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        useInstalledDemo(dir(), 2, "Lindmoor32.dll", true);
        ProgramState& s = programState();
        s.ContentVersion = 2;
        s.PageArchiveInverted = true;
        Lock::SaveOptionFlag("Transition", false);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        FormMain::install();
        Shell::installStartScreen();
        Movies::installMovieWindows();
    }
    void TearDown() override
    {
        Movies::resetMoviePlayers();
        delete FormMain::instance();
        Shell::destroyStartScreen();
        // Zero when no library was loaded, as after a skip; then there is nothing to free.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    QStringList shown;
};

TEST_F(MovieDemoTest, TheMovieIconPlaysTheUnitsMovieInBothPlayers)
{
    Services::hooks().showFormSelectBook();
    ASSERT_NE(Shell::startScreen(), nullptr);
    Shell::startScreen()->ButtonPush_Click(2);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    // The link names the page and ends in "_GO": "T2U02L01_GO" leads to page key "T2U02L01".
    f->WebBrowser1_BeforeNavigate2(QUrl("T2U02L01_GO"));
    ASSERT_EQ(programState().CurrentPageKey, "T2U02L01");
    const std::optional<QPoint> at = movieIconInView(f);
    ASSERT_TRUE(at) << "a movie icon on unit 2's page";

    for (int shift : {0, Page::ShiftKey}) {
        MovieWatch watch(1, false, 8000); // the first line
        watch.beforeClosing = [](Movies::MoviePlayerWindow* w) {
            // The player's object name goes into the file name, so the two rounds leave two
            // pictures.
            w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/movie_from_page_%1.png").arg(w->objectName()));
        };
        // Started before the press, so that it is already watching when the player opens.
        watch.start();
        f->PictureMain_MouseDown(Page::LeftButton, shift, at->x(), at->y());
        f->PictureMain_MouseUp(Page::LeftButton, shift, at->x(), at->y());
        watch.stop();
        EXPECT_EQ(watch.window, shift ? "FormPlayMovieWMP2" : "FormPlayMovieWMP");
        // Without this, an empty caption would equal an empty expectation and the round would pass
        // with no subtitle at all.
        EXPECT_FALSE(watch.expected.isEmpty());
        EXPECT_EQ(watch.caption, watch.expected);
    }
    EXPECT_EQ(programState().MovieFile, programState().MediaFolder + "123.tzh/AVI/T2U02.avi");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

} // namespace
