// Whole start-up roads of single editions: edition 10 pack 3 opens with its splash, which then
// opens the start screen; edition 24 run from a portable copy keeps its options in its own INI.
#include "SetupFixture.h"

#include "core/EditionSetup.h"
#include "core/windows/FormSplash.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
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

// The splash pack 3 shows before its start screen, from the demo's own library: a picture with
// words on it, not an empty grey window.
TEST_F(EditionRoadTest, PackThreeSplashOfTheDemoShowsItsPicture)
{
    const QString library = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Sunwick.dll");
    if (!QFile::exists(library))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 3;
    s.ScreenWidth = 1280;
    s.ResourceDllHandle = Platform::loadResourceLibrary(library);
    ASSERT_NE(s.ResourceDllHandle, 0);
    {
        FormSplash splash;
        splash.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
        const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        shown.save(QUENDA_BINARY_DIR "/screens/pack3_splash.png");
        EXPECT_EQ(shown.size(), QSize(640, 480));
        // Its words: many pixels differ from the picture's ground.
        const QRgb ground = shown.pixel(2, 2);
        int ink = 0;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2)
                ink += shown.pixel(x, y) != ground ? 1 : 0;
        EXPECT_GT(ink, 500) << "the splash shows nothing but its ground";
        splash.Timer1->stop();
        splash.Timer2->stop();
    }
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.ResourceDllHandle = 0;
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
