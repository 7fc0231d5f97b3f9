// The sound devices live in a program module opened on the first sound. When it is missing (a damaged
// installation) every sound fails at once with the installation message, the learner is told once,
// and nothing waits for a playback that never comes. The real module's road (a sound played and
// recorded back on the test sound server) is RealDeviceTest in DeviceTest.cpp.
#include "AudioFixtures.h"
#include "ChildRun.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/TextToSpeech.h"
#include "audio/WavFile.h"
#include "core/Services.h"
#include "platform/ProgramModule.h"

#include <QSignalSpy>
#include <QTest>

using namespace Audio::Mci;

namespace {

constexpr char kAbsent[] = "qtaudio-absent";

class SoundModuleTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!qEnvironmentVariableIsEmpty("QUENDA_AUDIO_SILENT"))
            GTEST_SKIP() << "silent outputs keep time without any device or module";
        Audio::setAudioBackend(Audio::makeQtAudioBackend(kAbsent));
        sound = writeFile("tone.wav", Fixtures::wavBytes(Fixtures::tone(22050, 1, 2000)));
        QString why;
        EXPECT_EQ(Platform::programModuleEntry(kAbsent, "quendaSoundDevices", &why), nullptr);
        EXPECT_TRUE(why.contains("libquenda-qtaudio-absent.so")) << why.toStdString();
        expected = Platform::missingModuleMessage(why);
    }
    void TearDown() override
    {
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    QString sound;
    QString expected;
};

TEST_F(SoundModuleTest, EverySoundFailsWithTheInstallationMessageAndTheLearnerIsToldOnce)
{
    Audio::MMControl player;
    player.FileName = sound;
    player.setUpdateInterval(50);
    player.setCommand("open");
    ASSERT_EQ(player.Error(), 0) << player.ErrorMessage().toStdString();
    QSignalSpy done(&player, &Audio::MMControl::Done);
    player.setFrom(500);
    player.setCommand("Play");
    EXPECT_NE(player.Error(), 0);
    EXPECT_EQ(player.ErrorMessage(), expected);
    EXPECT_EQ(player.Mode(), Stopped);
    EXPECT_EQ(player.Position(), 0) << "a failed play leaves the position where it was";
    // a waiting play returns at once rather than holding the window for the sound's length
    player.Wait = true;
    player.setCommand("Play");
    EXPECT_EQ(player.ErrorMessage(), expected);
    EXPECT_EQ(player.Mode(), Stopped);

    Audio::writeWavFile(dir() + "take.wav", Audio::PcmBuffer{22050, 1, {}});
    Audio::MMControl recorder;
    recorder.FileName = dir() + "take.wav";
    recorder.setCommand("open");
    recorder.setCommand("Record");
    EXPECT_NE(recorder.Error(), 0);
    EXPECT_EQ(recorder.ErrorMessage(), expected);
    EXPECT_EQ(recorder.Mode(), Stopped);

    Audio::MediaPlayer media;
    media.setURL(sound);
    EXPECT_EQ(media.openState(), 13);
    EXPECT_NE(media.playState(), 3) << "nothing plays";

    QTest::qWait(300);
    EXPECT_EQ(done.size(), 0);
    EXPECT_EQ(messages, QStringList{expected}) << "told once a run, not at every sound";
}

TEST_F(SoundModuleTest, SpeechEndsAtOnceWhenNothingCanSound)
{
    auto voice = Audio::createTextToSpeech();
    if (!voice)
        GTEST_SKIP() << "no text-to-speech engine";
    int started = 0, ended = 0;
    QObject::connect(voice.get(), &Audio::TextToSpeech::startStream, [&] { ++started; });
    QObject::connect(voice.get(), &Audio::TextToSpeech::endStream, [&] { ++ended; });
    voice->speak(QStringLiteral("Hello there, how are you today?"), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1) << "the stream a learner's window waits on has ended";
    EXPECT_FALSE(voice->speaking());
}

// With no sound server to reach, nothing can sound: the learner is told once a run, not only the
// standard error, and the sounds still keep their time.
TEST(NoSoundServerTest, TheLearnerIsToldOnce)
{
    if (!qEnvironmentVariableIsEmpty("QUENDA_AUDIO_SILENT"))
        GTEST_SKIP() << "silent outputs keep time without any device";
    if (!inChildRun()) {
        runCurrentTestInChild({}, {{"PULSE_SERVER", "unix:/nonexistent/quenda-test/native"},
                                   {"XDG_RUNTIME_DIR", "/nonexistent/quenda-test"},
                                   {"PULSE_CONFIG_PATH", "/nonexistent/quenda-test"}});
        return;
    }
    QStringList messages;
    Services::hooks().plainMessageBox = [&](const QString& text) { messages << text; };
    Audio::setAudioBackend(nullptr);
    QTemporaryDir folder;
    const QString sound = folder.filePath("tone.wav");
    ASSERT_TRUE(Audio::writeWavFile(sound, Fixtures::tone(22050, 1, 300)));
    for (int i = 0; i < 2; ++i) {
        Audio::MMControl player;
        player.FileName = sound;
        player.setCommand("open");
        ASSERT_EQ(player.Error(), 0) << player.ErrorMessage().toStdString();
        QSignalSpy done(&player, &Audio::MMControl::Done);
        player.setCommand("Play");
        EXPECT_TRUE(done.wait(3000)) << "the sound keeps its time and ends";
    }
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.first().contains("No sound can be played")) << messages.first().toStdString();
}

} // namespace
