// Whole start-up roads of single editions: edition 10 pack 3 opens with its splash, which then
// opens the start screen; edition 24 run from a portable copy keeps its options in its own INI.
#include "SetupFixture.h"

#include "core/EditionSetup.h"
#include "core/windows/FormSplash.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

class EditionRoadTest : public SetupFixture {};

TEST_F(EditionRoadTest, PackThreeShowsItsSplashInPlaceOfTheStartScreen)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.LauncherStarted = true;
    s.ScreenWidth = 1280;
    setProperty("1010", "Pack", "3");
    setProperty("103", "Compile", "True");
    setCdDrives({"Sunwick"});
    addFonts(dir() + "cd0/");
    addLibrary("Sunwick.dll");
    Services::hooks().showFormSplash = Module1::ShowFormSplash; // the real window
    ASSERT_FALSE(ends(Module1::MainLindmoor3));
    EXPECT_EQ(s.PackNumber, 3);
    EXPECT_EQ(s.MediaFolder, dir() + "cd0/");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
    EXPECT_FALSE(events.contains("start screen")) << "the splash comes first";

    FormSplash* splash = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FormSplash*>(w); f && f->isVisible())
            splash = f;
    ASSERT_NE(splash, nullptr) << "the splash is open and the setup did not wait for it";
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_EQ(events.count("start screen"), 1) << "closing the splash opens the start screen";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EditionRoadTest, EditionTwentyFourFromAPortableCopyKeepsItsOptionsInItsOwnIni)
{
    ProgramState& s = programState();
    s.EditionNumber = 24;
    s.ScreenWidth = 1280;
    writeFile("prog/usb.ext", "");
    addLibrary("Velmora.dll");
    addFonts(program());
    writeFile("prog/Res/INI/Velmora.ini", "[Options]\r\n");
    s.ResourceDllName = "Velmora.dll"; // the options key of the edition
    Lock::SaveOptionFlag("ShowHelpMovie", true); // in the registry, before the setup
    ASSERT_FALSE(ends(Module1::SetupProcedureFor(24)));
    EXPECT_TRUE(s.PortableMode);
    EXPECT_FALSE(s.CompileMode);
    EXPECT_EQ(s.MediaFolder, program());
    EXPECT_EQ(s.PortableIniPath, program() + "Res/INI/Velmora.ini");
    EXPECT_EQ(s.UpdatePath, "/UpdateApps/VelmoraAllUSB");
    EXPECT_TRUE(prompts.isEmpty()) << "no disc is asked for: " << prompts.join('|').toStdString();

    // Options now live in the INI file beside the program, not in the registry.
    EXPECT_FALSE(Lock::GetOptionFlag("ShowHelpMovie")) << "the registry's options are not read";
    Lock::SaveOptionFlag("Transition", true);
    EXPECT_TRUE(Lock::GetOptionFlag("Transition"));
    QFile ini(s.PortableIniPath);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(ini.readAll()).contains("Transition=True", Qt::CaseInsensitive));
    s.PortableMode = false;
    EXPECT_FALSE(Lock::GetOptionFlag("Transition")) << "nothing was written to the registry";
    EXPECT_TRUE(Lock::GetOptionFlag("ShowHelpMovie"));
}

} // namespace
