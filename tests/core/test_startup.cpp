/*
 * Runs the program's start-up, Module1::Main, on a made-up installation and checks what it leaves
 * in the shared ProgramState. SetUp provides the resource library, a labelled CD drive and the
 * fonts; a test then stores the options it is about and only afterwards calls Main, which reads
 * them. What the learner would be told or asked is read from the fixture's message and prompt
 * lists.
 */
#include "SetupFixture.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QProcess>

class StartupTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        addLibrary("Lindmoor32.dll");
        setCdDrives({"Lindmoor3d_Book2"});
        addFonts(dir() + "cd0/");
    }
};

TEST_F(StartupTest, MainLeavesTheBuildValues)
{
    // Both hooks write into one list, so the comparison below checks their order as well as that
    // each ran exactly once.
    QStringList calls;
    Services::hooks().showFormSelectBook = [&] { calls << "start screen"; };
    Services::hooks().loadCharTables = [&] { calls << "glyph tables"; };
    Module1::Main();
    const ProgramState& s = programState();
    EXPECT_EQ(s.EditionNumber, 10);
    EXPECT_EQ(s.PackNumber, 2);
    EXPECT_EQ(s.CurrentUser, "default");
    EXPECT_EQ(s.IndexFileName, "Index.idx");
    EXPECT_EQ(s.JoinedFileName, "joined.dlx");
    EXPECT_EQ(s.GlobalIndex.size(), 33);
    EXPECT_TRUE(s.SpeechAvailable);
    EXPECT_TRUE(s.KeepLastScriptFile);
    EXPECT_TRUE(s.TempFolder.endsWith('/'));
    EXPECT_EQ(s.ResourceDllName, "Lindmoor32.dll");
    EXPECT_FALSE(s.DicNotFoundText.isEmpty());
    EXPECT_FALSE(s.DicNotFoundDisplayText.isEmpty());
    EXPECT_GT(s.ScreenWidth, 0);
    EXPECT_TRUE(s.UseMciSound);
    EXPECT_EQ(calls, QStringList({"start screen", "glyph tables"}));
    EXPECT_EQ(s.MediaFolder, dir() + "cd0/");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('|').toStdString();
}

TEST_F(StartupTest, TextSizeAboveNormalIsWarnedAboutAtStart)
{
    const QString dpiWarning = "The program will not work properly in this mode.";
    // The test plays two parts, and this variable tells them apart. The return at the end of the
    // branch also keeps the child from starting a child of its own.
    if (qEnvironmentVariable("QT_FONT_DPI") == "120") {
        // The run below, in a program of its own whose text size is 120 dpi.
        Module1::Main();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(dpiWarning)) << messages.first().toStdString();
        EXPECT_EQ(programState().ResourceDllName, "Lindmoor32.dll") << "start-up goes on";
        return;
    }
    Module1::Main();
    EXPECT_TRUE(messages.filter(dpiWarning).isEmpty()) << "nothing is said at 96 dpi";

    // The screen's text size is fixed when the application starts: run this test again in a new
    // process with the text at 120 dpi.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_FONT_DPI", "120");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats this test's own name and has to change with it.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=StartupTest.TextSizeAboveNormalIsWarnedAboutAtStart"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough: a filter that matches no test ends with 0 too. This line
    // shows that the one test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST_F(StartupTest, SoundOptionIsReadUnderTheEditionsKey)
{
    // Stored under the edition's options key; an empty key (read before the setup) would miss it.
    auto& r = Platform::registry();
    r.createKey(Platform::RegRoot::CurrentUser, "SoftWare\\Lindmoor32");
    // The odd capitals check that the value is read in any case. A true "wmp" turns UseMciSound
    // off.
    r.setValue(Platform::RegRoot::CurrentUser, "SoftWare\\Lindmoor32", "wmp", "tRUE");
    Module1::Main();
    EXPECT_FALSE(programState().UseMciSound);
}

TEST_F(StartupTest, VoiceCommandsNeedALevelAboveEasy)
{
    struct Case { const char* level; const char* voice; bool on; };
    const Case cases[] = {{"1", "True", false}, {"2", "True", true}, {"3", "true", true},
                          {"3", "False", false}, {"", "True", false}};
    for (const Case& c : cases) {
        // The reset keeps one case's answer from reaching the next. It also clears the library
        // name, which is put back before the options are saved.
        resetProgramState();
        programState().ResourceDllName = "Lindmoor32.dll";
        Lock::SaveOptionValue("OptionRolePLay", c.level);
        Lock::SaveOptionValue("VoiceCommand", c.voice);
        Module1::Main();
        EXPECT_EQ(programState().VoiceCommandOn, c.on) << c.level << "/" << c.voice;
        EXPECT_EQ(programState().VoiceCommandForm, nullptr); // voice commands are never offered
    }
}
