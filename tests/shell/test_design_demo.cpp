// The demo edition with the launcher's "Design" switch: the start screen's Book 2 opens the loose
// design copy in the page window, the author places an object with the toolbox and saves, and the
// page's author file is stored and protected again.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "authoring/FormAuthoring.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

// Fixture that runs the page window, the authoring tools and the start screen against an installed
// copy of the demo. SetUp only installs them; the test itself brings up the start screen, so
// program state set in SetUp is already in place when the first window is built.
class DesignDemoWalk : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        // One design page file and the resource library stand for the whole demo build. Without
        // either, the test is skipped, not failed.
        if (!QFile::exists(edition + "Res/UNI/T2U01A01.Con") || !QFile::exists(resources + "Lindmoor32.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        // The installed program folder: the page files beside the program, the content as media.
        ASSERT_TRUE(useInstalledDemo(dir(), 2, "Lindmoor32.dll", false));
        ProgramState& s = programState();
        s.DesignMode = true; // the launcher's "Design" switch
        s.PageArchiveInverted = true;
        // The header places the edition's setup gives pack 2.
        s.CheckAnswerButtonPos = {700, 63};
        s.UnitNavigatorButtonPos = {531, 65};
        s.TranslateButtonPos = {642, 72};
        // The option is stored inverted: true turns page transitions off.
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        // Answers each message at once with 1, so no dialog waits for a user, and keeps the text
        // for the check at the end of the test.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        Services::hooks().plainMessageBox = [this](const QString& text) { shown.append(text); };
        FormMain::install();
        Authoring::install();
        Shell::installStartScreen();
    }
    void TearDown() override
    {
        Authoring::FormProperties::unload();
        delete FormMain::instance();
        Shell::destroyStartScreen();
        Page::resetAuthoringHooks();
        Authoring::resetUi();
        // TearDown also runs after a skipped SetUp, when no library may have been loaded. The
        // library is freed only after the windows are gone.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    QStringList shown;
};

} // namespace

TEST_F(DesignDemoWalk, BookTwoInDesignModePlacesAndSaves)
{
    Services::hooks().showFormSelectBook();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    start->ButtonPush_Click(2);
    QTest::qWait(20);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->Picture1->isVisible());
    EXPECT_TRUE(f->CmdSave->isVisible());

    f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
    ASSERT_EQ(programState().CurrentPageKey, "T2U01A01");
    // Path and count are taken before the edit, as the baseline for the checks after saving: with
    // n objects stored, model and file must both hold n + 1.
    const QString con = f->model.pageFilePath(PageFileCon);
    const int stored = int(f->model.PageObjects.size());
    ASSERT_GT(stored, 0) << "the design copy's objects";

    tools->CmdObject[0]->click(); // "Sound"
    // The tool has to be chosen first; press and release at the same point then place the object
    // without a drag.
    f->PictureMain_MouseDown(Page::LeftButton, 0, 300, 20);
    f->PictureMain_MouseUp(Page::LeftButton, 0, 300, 20);
    ASSERT_EQ(f->model.PageObjects.size(), stored + 1);
    f->CmdSave->click();
    QList<PageObjectRecord> file;
    // Reads the file back into a separate list, so the checks below see what reached the disk and
    // not the window's model.
    ASSERT_TRUE(Page::readPageFile(con, file));
    EXPECT_EQ(file.size(), stored + 1);
    EXPECT_EQ(trimField(file.last().PicID), "Sound");
    EXPECT_TRUE(Page::isReadOnlyFile(con));
    EXPECT_TRUE(f->CheckReadonly->isChecked());
    // A message raised anywhere on the way, even one already answered by the hook, fails the test
    // here with its text.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/design_walk.png");
}
