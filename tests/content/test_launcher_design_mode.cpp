// An edition started from the developer launcher with its design switch on reads its content from
// the program folder: the real disc search is never asked, even with the edition's disc in a drive.
#include "TestEnv.h"

#include "content/MediaDisc.h"
#include "content/PathManager.h"
#include "core/EditionCatalogue.h"
#include "core/FormSelectProgram.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "platform/Drives.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace {

struct Ended {};

class LauncherDesignModeTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        Services::Hooks& h = Services::hooks();
        h.programFolder = [this] { return program(); };
        h.pathManager = Module1::PathManager;
        h.locateMediaDisc = Module1::LocateMediaDisc;
        h.loadResourceLibrary = [](const QString& path) -> intptr_t { return QFileInfo(path).isFile() ? 1 : 0; };
        h.freeResourceLibrary = [](intptr_t) {};
        h.showFormSelectBook = [this] { ++startScreens; };
        h.showFormSplash = [](bool) {};
        h.showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            prompts << text;
            return 2; // cancel: a disc prompt ends the run
        };
        h.endProcess = [](int) { throw Ended{}; };
        // The edition's disc is in the drive, so a disc search would find it.
        QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(font.open(QIODevice::ReadOnly));
        const QByteArray bytes = font.readAll();
        for (const QString& root : {QStringLiteral("prog/"), QStringLiteral("cd/")})
            for (const char* name : {"Quend.fon", "LIQUIDCR.TTF", "wingding.ttf", "DEH_F1.fon"})
                writeFile(root + "123.tzh/Fon/" + name, bytes);
        writeFile("cd/autorun.exe", "");
        writeFile("prog/Res/dll/Ferncastle.dll", "MZ");
        Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(
            QList<Platform::DriveInfo>{{dir() + "cd/", "Ferncastle1", Platform::DriveType::CdRom}}));
        Module1::SetProgramDefaults();
        Module1::SetSingleInstanceFolder(dir() + "lock");
    }
    void TearDown() override
    {
        Module1::SetSingleInstanceFolder(QString());
        QuendaTest::TearDown();
    }
    QString program() const { return dir() + "prog/"; }
    template <typename F> bool ends(F&& f)
    {
        try {
            f();
        } catch (const Ended&) {
            return true;
        }
        return false;
    }
    int startScreens = 0;
    QStringList prompts;
};

TEST_F(LauncherDesignModeTest, DesignSwitchTakesTheContentFromTheProgramFolder)
{
    FormSelectProgram launcher;
    launcher.show();
    const int ferncastle = 3; // edition 3, a disc edition by default
    ASSERT_EQ(Module1::GetEditionByIndex(ferncastle), 3);
    launcher.CheckDesign[ferncastle]->click();
    ASSERT_FALSE(ends([&] { launcher.CmdSelectProgram[ferncastle]->click(); }));
    const ProgramState& s = programState();
    EXPECT_EQ(s.EditionNumber, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(s.DesignMode);
    EXPECT_FALSE(s.CompileMode);
    EXPECT_EQ(s.MediaFolder, program()) << "not the disc in the drive";
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
    EXPECT_EQ(startScreens, 1);

    // The same edition compiled from the disc finds it in the drive.
    launcher.CheckDesign[ferncastle]->click();
    launcher.CheckCompile[ferncastle]->click();
    ASSERT_FALSE(ends([&] { launcher.CmdSelectProgram[ferncastle]->click(); }));
    EXPECT_FALSE(programState().DesignMode);
    EXPECT_TRUE(programState().CompileMode);
    EXPECT_EQ(programState().MediaFolder, dir() + "cd/");
    EXPECT_EQ(startScreens, 2);
}

} // namespace
