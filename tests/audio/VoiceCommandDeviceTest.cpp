// Voice commands through the real devices: the program's own voice plays to the sound server's
// output, and the recogniser listens on the input that records it.
#include "audio/TextToSpeech.h"
#include "audio/windows/FormVoiceCommand.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "TestEnv.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

TEST_F(QuendaTest, CloseWindowSpokenToTheSoundServerClosesAMessageBox)
{
    if (QMediaDevices::audioInputs().isEmpty() || QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no sound server";
    if (Audio::speechEngine().recognizers().isEmpty())
        GTEST_SKIP() << "the speech model (pocketsphinx-en-us) is not installed";
    auto probe = Audio::createTextToSpeech();
    ASSERT_NE(probe, nullptr);
    const int english = int(probe->voices().indexOf(QStringLiteral("English (America)")));
    ASSERT_GE(english, 0);
    Lock::SaveOptionValue(QStringLiteral("VoiceCB"), QStringLiteral(" %1").arg(english));
    programState().TempFolder = dir();
    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandOn = true;
    Audio::installVoiceCommands();

    auto* form = static_cast<FormVoiceCommand*>(Services::hooks().loadVoiceCommandForm());
    QSignalSpy heard(&form->Mysr, &SR::PhraseRecognized), rejected(&form->Mysr, &SR::PhraseFalseRecognized);
    std::unique_ptr<Audio::TextToSpeech> speaker;
    QTimer::singleShot(0, [&] {
        // The greeting is said while the microphone is off: it raises nothing.
        QTest::qWaitFor([&] { return programState().VoiceCommandFormId == 14; }, 10000);
        QTest::qWaitFor([&] { return form->Agent1->AudioOutputStatus() == 0 && !form->Mysr.DisableMic(); }, 10000);
        EXPECT_TRUE(heard.isEmpty());
        EXPECT_TRUE(rejected.isEmpty());
        // The recogniser learns the room's quiet from the first second of sound it is given.
        QTest::qWaitFor([&] { return form->Mysr.EventTextfiled.contains(QStringLiteral("StartStream")); }, 10000);
        QTest::qWait(1000);
        speaker = Audio::createTextToSpeech();
        speaker->setVoice(english);
        speaker->speak(QStringLiteral("Close window"), Audio::SpeakAsync);
    });
    // Like a learner, the test says the command again when it was not understood (this machine's
    // sound server may carry other sounds too), at most three times.
    int attempts = 1;
    QObject::connect(&form->Mysr, &SR::PhraseFalseRecognized, [&] {
        if (speaker && attempts < 3 && !speaker->speaking()) {
            ++attempts;
            QTimer::singleShot(500, [&] { speaker->speak(QStringLiteral("Close window"), Audio::SpeakAsync); });
        }
    });
    QTimer::singleShot(40000, [] { // no verdict: answer "Yes" so that the test fails plainly
        if (auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget()))
            box->MyButtons_Click(0);
    });
    EXPECT_EQ(Module1::ShowMessageForm(QStringLiteral("Do you want to go on?"), -3355), 2)
        << form->Mysr.EventTextfiled.toStdString();
    speaker.reset();
    Services::hooks().unloadVoiceCommandForm();
}
