// The speaking windows on the real recogniser and the real devices: demo sentences that eSpeak NG
// says are played to the sound server's output after a few seconds of silence, and PocketSphinx
// listens on the input that records it, as a learner's microphone would be heard.
#include "audio/AudioDevice.h"
#include "audio/Decoder.h"
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "audio/SR.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

/// Every English line of the demo book's dialogues, from the lessons the demo is built from.
QStringList demoLines()
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue& unit : QJsonDocument::fromJson(f.readAll()).object().value("units").toArray())
        for (const QJsonValue& line : unit.toObject().value("dialogue").toArray())
            out << line.toObject().value("en").toString().trimmed();
    return out;
}

/// Demo lines of one sentence each that the recogniser hears as eSpeak NG says them. ("This is my
/// family." is not among them: the recogniser ends the utterance inside it; the benchmark's word
/// error rate counts it with every other line.)
const QStringList kSentences = {
    "Hello, my name is Sara.", "Who is this boy?",           "This is my brother, Reza.",
    "How old is he?",          "He is twelve years old.",    "What time do you get up?",
    "I get up at seven o'clock.", "How do you go to school?",
};

/// Seconds of sound in a WAV file; -1 when it cannot be read.
double lengthOf(const QString& wav)
{
    const Audio::DecodeResult r = Audio::decodeFile(wav);
    if (r.pcm.sampleRate <= 0 || r.pcm.channels <= 0)
        return -1;
    return double(r.pcm.samples.size()) / r.pcm.channels / r.pcm.sampleRate;
}

/// Seconds from the first to the last loud sample: the speech itself, without eSpeak's quiet ends.
double speechLengthOf(const QString& wav, double* lead = nullptr)
{
    const Audio::DecodeResult r = Audio::decodeFile(wav);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < r.pcm.samples.size(); ++i)
        if (std::abs(int(r.pcm.samples[i])) > 500) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0 || r.pcm.sampleRate <= 0)
        return -1;
    if (lead)
        *lead = double(first) / r.pcm.channels / r.pcm.sampleRate;
    return double(last - first + 1) / r.pcm.channels / r.pcm.sampleRate;
}

class SpeechRealDevice : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (QMediaDevices::audioInputs().isEmpty() || QMediaDevices::audioOutputs().isEmpty())
            GTEST_SKIP() << "no sound server";
        if (Audio::speechEngine().recognizers().isEmpty())
            GTEST_SKIP() << "the speech model (pocketsphinx-en-us) is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            GTEST_SKIP() << "espeak-ng is not installed";
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = QStringLiteral("Ali");
        s.ProgramFolder = dir() + QStringLiteral("program/");
        s.MediaFolder = dir() + QStringLiteral("media/");
        s.TempFolder = dir() + QStringLiteral("tmp/");
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(s.MediaFolder);
        QDir().mkpath(QFileInfo(Module1::PathManager(QStringLiteral("x.wav"), false, -1)).absolutePath());
        Services::hooks().showMessageForm = [](const QString&, int16_t, bool, int16_t, const QString&) {
            return int16_t(1);
        };
    }

    /// The sentence as eSpeak NG says it, in a WAV file of its own.
    QString spoken(const QString& text, int n)
    {
        const QString wav = programState().MediaFolder + QStringLiteral("S%1.wav").arg(n);
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", wav, text});
        return wav;
    }

    /// Plays the file to the sound server's output after the given silence, and keeps the events
    /// going until done() or the time-out.
    void playAfter(const QString& wav, int silenceMs, const std::function<bool()>& done, int timeoutMs)
    {
        QTest::qWait(silenceMs);
        Audio::MMControl player;
        player.FileName = wav;
        player.setCommand(QStringLiteral("Open"));
        player.setCommand(QStringLiteral("Play"));
        (void)QTest::qWaitFor(done, timeoutMs);
        player.setCommand(QStringLiteral("Close"));
    }

    /// Points the speaking windows at the sentence, its model being the spoken file as a whole.
    void prepare(const QString& sentence, const QString& wav, int n)
    {
        ProgramState& s = programState();
        s.SentenceToSay = sentence;
        s.ModelSoundFile = wav;
        s.CurrentSoundName = QStringLiteral("S%1.wav").arg(n);
        s.CurrentAudioFrom = 0;
        s.CurrentAudioTo = 0;
    }
};

} // namespace

// Each demo sentence after 2 to 5 seconds of silence: the say-the-sentence window hears it, lights
// the words heard so far as a prefix of the sentence before the end, and keeps a recording of the
// sentence itself (its half second of padding included), not of the silence before it.
TEST_F(SpeechRealDevice, DemoSentencesAreHeardLitAndKeptWithoutTheSilenceBeforeThem)
{
    const QStringList sentences = kSentences;
    for (const QString& sentence : sentences)
        ASSERT_TRUE(demoLines().contains(sentence)) << sentence.toStdString();
    for (int n = 0; n < sentences.size(); ++n) {
        const QString& sentence = sentences.at(n);
        SCOPED_TRACE(sentence.toStdString());
        const int silenceMs = 2000 + 1000 * (n % 4);
        const QString wav = spoken(sentence, n);
        const double speech = speechLengthOf(wav);
        ASSERT_GT(speech, 0.5);
        prepare(sentence, wav, n);
        QStringList lit;
        bool recognised = false, litBeforeTheEnd = false;
        int misses = 0;
        QString recording, log;
        QTimer::singleShot(0, [&] {
            FormSR2* w = FormSR2::current();
            ASSERT_NE(w, nullptr);
            SR* sr = w->recogniser();
            recording = sr->RecordedWaveFileName;
            QFile::remove(recording);
            // After the window's own handler: what it selected for this partial result.
            QObject::connect(sr, &SR::Hypothesis, w, [&, w] {
                lit << w->TextSentence->textCursor().selectedText();
            });
            QObject::connect(sr, &SR::PhraseRecognized, w, [&] {
                recognised = true;
                litBeforeTheEnd = !lit.isEmpty();
            });
            // Like a learner, the sentence is said again when it was not understood (the shared
            // sound server of a busy machine may lose some of it), at most three times.
            QObject::connect(sr, &SR::PhraseFalseRecognized, w, [&] { ++misses; });
            for (int attempt = 0; attempt < 3 && FormSR2::current() == w; ++attempt) {
                const int before = misses;
                playAfter(wav, silenceMs, [&] { return FormSR2::current() != w || misses > before; },
                          int(speech * 1000) + 8000);
            }
            if (FormSR2::current() == w) {
                log = sr->EventTextfiled;
                w->MyButtons_Click(2);
            }
        });
        FormSR2::showModal(nullptr);
        EXPECT_TRUE(recognised) << misses << " misses\n" << log.toStdString();
        // Partial results light the words heard so far, as the sentence writes them.
        EXPECT_TRUE(litBeforeTheEnd);
        bool aPrefix = false;
        for (const QString& l : std::as_const(lit)) {
            if (l.isEmpty())
                continue;
            EXPECT_TRUE(sentence.startsWith(l)) << l.toStdString();
            const QChar after = l.size() < sentence.size() ? sentence.at(l.size()) : QChar(u' ');
            EXPECT_FALSE(after.isLetterOrNumber()) << "whole words: " << l.toStdString();
            aPrefix = aPrefix || l.size() < sentence.size();
        }
        EXPECT_TRUE(aPrefix) << "some words lit before the whole sentence: " << lit.join(u'|').toStdString();
        // The window pads what it keeps with half a second of silence at either end.
        const double kept = lengthOf(recording) - 1.0;
        EXPECT_GT(kept, speech * 0.8) << recording.toStdString();
        double lead = 0;
        const double heard = speechLengthOf(recording, &lead);
        EXPECT_LE(kept, speech + 1.0) << "spoken " << speech << " s after " << silenceMs << " ms of silence; kept "
                                      << heard << " s of speech after " << lead << " s";
        EXPECT_LT(lead, 0.5 + 0.5) << "the speech starts the recording";
    }
}

// The pronunciation attempt is timed on the sentence said, whatever the learner waited before it.
TEST_F(SpeechRealDevice, TheTimingScoreDoesNotDependOnTheSilenceBeforeTheAttempt)
{
    const QString sentence = kSentences.at(4);
    const QString wav = spoken(sentence, 20);
    prepare(sentence, wav, 20);
    FormSentencePronounce3 w;
    int misses = 0;
    QObject::connect(w.recogniser(), &SR::PhraseFalseRecognized, &w, [&] { ++misses; });
    QList<double> timing;
    // The longer wait first: the recogniser learns the room's quiet from the first second it hears.
    for (int silenceMs : {5000, 1000}) {
        SCOPED_TRACE(silenceMs);
        const qsizetype before = w.PronounceScoreHistory.size();
        for (int attempt = 0; attempt < 3 && w.PronounceScoreHistory.size() == before; ++attempt) {
            const int missed = misses;
            playAfter(wav, silenceMs, [&] { return w.PronounceScoreHistory.size() > before || misses > missed; },
                      12000);
        }
        ASSERT_GT(w.PronounceScoreHistory.size(), before) << w.recogniser()->EventTextfiled.toStdString();
        timing << w.TimingGauge;
    }
    EXPECT_GT(timing[0], 50);
    EXPECT_NEAR(timing[0], timing[1], 5);
    w.MyButtons_Click(3);
}
