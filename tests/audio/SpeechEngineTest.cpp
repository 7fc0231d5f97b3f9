// The PocketSphinx engine on sentences that eSpeak NG speaks during the test, fed through the fake
// microphone so that the decoder hears exactly those sounds.
#include "audio/Decoder.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SR.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "OpenLibraries.h"
#include "TestEnv.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <random>

namespace {

const QStringList kUnitOne = {
    "Hello, my name is Sara.", "Hi Sara, I'm Ali. Nice to meet you.", "Nice to meet you too. Where are you from?",
    "I'm from Tehran. And you?", "I'm from Shiraz.",
};

class SpeechEngineReal : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (Audio::speechEngine().recognizers().isEmpty())
            GTEST_SKIP() << "the speech model (pocketsphinx-en-us) is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            GTEST_SKIP() << "espeak-ng is not installed";
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        fake->setMicrophone([this](int64_t frame, int) {
            const int64_t i = frame - soundStart;
            return (i >= 0 && i < sound.size()) ? sound.at(i) : int16_t(0);
        });
        programState().TempFolder = dir();
        programState().EditionNumber = 10;
    }
    void TearDown() override
    {
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    QVector<int16_t> spoken(const QString& text)
    {
        const QString wav = dir() + QStringLiteral("said.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", wav, text});
        const Audio::DecodeResult r = Audio::decodeFile(wav);
        return Audio::convertPcm(r.pcm, 44100, 1).samples;
    }

    /// Plays the sound into the microphone after half a second of silence, follows it with silence
    /// and waits for the recogniser's verdict. "" when none came.
    QString hear(SR& sr, const QVector<int16_t>& samples, bool* right, int timeoutMs = 30000)
    {
        QTest::qWait(50); // anything still on its way belongs to the sound before
        QSignalSpy yes(&sr, &SR::PhraseRecognized), no(&sr, &SR::PhraseFalseRecognized);
        soundStart = fake->nowMs() * 441 / 10 + 22050;
        sound = samples;
        const int64_t until = fake->nowMs() + 500 + samples.size() * 1000 / 44100 + 1500;
        while (fake->nowMs() < until) {
            fake->advance(40);
            QCoreApplication::processEvents();
        }
        // The sound has been handed over; the decoder works through it on its own thread.
        QTest::qWaitFor([&] { return !yes.isEmpty() || !no.isEmpty(); }, timeoutMs);
        *right = !yes.isEmpty();
        if (!yes.isEmpty())
            return yes.at(0).at(0).toString();
        return no.isEmpty() ? QStringLiteral("<nothing>") : no.at(0).at(0).toString();
    }

    Audio::FakeAudioBackend* fake = nullptr;
    QVector<int16_t> sound;
    int64_t soundStart = 0;
};

} // namespace

TEST_F(SpeechEngineReal, UnitLinesAreHeardAsTheirOwnTextAmongTheList)
{
    SR sr;
    sr.VoiceCommand = true;
    sr.SRWordCommands = kUnitOne.join(u'/');
    // PocketSphinx is opened by the first recogniser that listens, not when the program starts.
    EXPECT_FALSE(sharedLibraryOpen(QStringLiteral("libpocketsphinx.so")));
    ASSERT_TRUE(sr.Init(QString()));
    ASSERT_EQ(sr.recognizer()->phrases().size(), kUnitOne.size()); // names outside the dictionary too
    EXPECT_TRUE(sharedLibraryOpen(QStringLiteral("libpocketsphinx.so")));
    for (const QString& line : {kUnitOne.at(0), kUnitOne.at(4)}) {
        SCOPED_TRACE(line.toStdString());
        bool right = false;
        EXPECT_EQ(hear(sr, spoken(line), &right), line);
        EXPECT_TRUE(right);
    }
}

TEST_F(SpeechEngineReal, OffListSpeechAndNoiseAreFalseAndMutedHearsNothing)
{
    SR sr;
    sr.VoiceCommand = true;
    sr.SRWordCommands = QStringLiteral("Close window/Play Audio/Next Unit");
    ASSERT_TRUE(sr.Init(QString()));
    bool right = true;
    hear(sr, spoken(QStringLiteral("The weather in the mountains is very cold in the winter months.")), &right);
    EXPECT_FALSE(right) << sr.EventTextfiled.toStdString();

    std::mt19937 random(7);
    std::normal_distribution<double> hiss(0, 3000);
    QVector<int16_t> noise(44100);
    for (int16_t& s : noise)
        s = int16_t(std::clamp(hiss(random), -32000.0, 32000.0));
    right = true;
    hear(sr, noise, &right);
    EXPECT_FALSE(right);

    sr.setDisableMic(true);
    EXPECT_EQ(hear(sr, spoken(QStringLiteral("Close window")), &right, 2000), QStringLiteral("<nothing>"));
    sr.setDisableMic(false);
    EXPECT_EQ(hear(sr, spoken(QStringLiteral("Close window")), &right), QStringLiteral("Close window"));
    EXPECT_TRUE(right);
}
