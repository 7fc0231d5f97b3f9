// Speech recognition: SR.Init on twelve phrases, and the time from the end of an utterance fed through
// the microphone to PhraseRecognized, each against decoding the same sound in one call in this run;
// and the word error rate of the recogniser on the demo's dialogue sentences as eSpeak NG says them,
// all of them loaded as its phrases.
#include "audio/Decoder.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SR.h"
#include "audio/SpeechEngine.h"
#include "audio/TextToSpeech.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// One string because SR takes the commands joined by slashes; the one-call decoder gets them
// split. "Next Unit" must stay among them, as it is what the fixture speaks and what both
// recognition benchmarks expect.
const QString kPhrases = QStringLiteral(
    "Close window/Play Audio/Stop Audio/Pause Audio/Next Unit/Previous Unit/Home Page/Backward/Forward/"
    "Dictionary/Check Answers/Progress Report");

// Holds one utterance at two rates: 44100 Hz for the fake microphone, 16000 Hz for decoding in one
// call.
struct Fixture {
    QTemporaryDir dir;
    QVector<int16_t> speech44, speech16;
    // Does not own the backend. The pointer stays usable because nothing in this program installs
    // another one.
    Audio::FakeAudioBackend* fake = nullptr;

    Fixture()
    {
        programState().TempFolder = dir.path() + u'/';
        const QString wav = dir.path() + QStringLiteral("/said.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", wav, "Next Unit"});
        const Audio::PcmBuffer pcm = Audio::decodeFile(wav).pcm;
        // Puts half a second of silence before the speech and a second and a half after it: at
        // 44100 Hz that is 22050 and 66150 zero samples.
        auto pad = [](QVector<int16_t> s, int rate) {
            QVector<int16_t> out(rate / 2, 0);
            out += s;
            out += QVector<int16_t>(rate * 3 / 2, 0);
            return out;
        };
        speech44 = pad(Audio::convertPcm(pcm, 44100, 1).samples, 44100);
        speech16 = pad(Audio::convertPcm(pcm, 16000, 1).samples, 16000);
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DecodeInOneCall(benchmark::State& state)
{
    // Split outside the loop, so that only the decoding is timed.
    const QStringList phrases = kPhrases.split(u'/');
    for (auto _ : state)
        if (Audio::decodeInOneCall(phrases, fixture().speech16) != QStringLiteral("Next Unit"))
            state.SkipWithError("not recognised");
}

void BM_SRInit(benchmark::State& state)
{
    for (auto _ : state) {
        // The commands and the switch are set before Init is called. Making and destroying the
        // object are part of the measured time.
        SR sr;
        sr.SRWordCommands = kPhrases;
        sr.VoiceCommand = true;
        if (!sr.Init(QString()))
            state.SkipWithError("Init failed");
    }
}

void BM_EndOfSpeechToRecognized(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Setting up the recogniser and feeding the speech are kept out of the measurement; the
        // clock runs only from ResumeTiming on.
        state.PauseTiming();
        SR sr;
        sr.SRWordCommands = kPhrases;
        sr.VoiceCommand = true;
        sr.Init(QString());
        QString heard;
        QObject::connect(&sr, &SR::PhraseRecognized, [&](const QString& p) { heard = p; });
        const int64_t start = f.fake->nowMs();
        f.fake->setMicrophone([&](int64_t frame, int) {
            return frame < f.speech44.size() ? f.speech44.at(frame) : int16_t(0);
        });
        // Everything up to the end of the speech is handed over untimed.
        while (f.fake->nowMs() - start < 1500) {
            // The fake clock moves in steps of 40 ms, so 38 steps carry it to 1520 ms, the first
            // value past the limit. Events are processed after each step so that queued work and
            // signals are delivered as they would be in a running program.
            f.fake->advance(40);
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        // Two clocks are at work: the fake one moves the sound on, while the timer measures real
        // time and gives up after 20 seconds. A timeout leaves heard empty, which the comparison
        // below reports as not recognised.
        while (heard.isEmpty() && timer.elapsed() < 20000) {
            // Once the whole padded sound has been handed over the fake clock stands still, and
            // the loop only waits for the result.
            if (f.fake->nowMs() - start < int64_t(f.speech44.size()) * 1000 / 44100)
                f.fake->advance(40);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (heard != QStringLiteral("Next Unit"))
            state.SkipWithError("not recognised");
    }
}

// Collects the English dialogue lines of every unit in file order. A file that cannot be opened or
// parsed gives an empty list, which the benchmark reports as an error.
QStringList demoSentences()
{
    QFile f(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue& unit : QJsonDocument::fromJson(f.readAll()).object().value("units").toArray())
        for (const QJsonValue& line : unit.toObject().value("dialogue").toArray())
            out << line.toObject().value("en").toString();
    return out;
}

/// The words of a text as the recogniser's dictionary writes them.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    for (const QString& w : text.toLower().split(u' ', Qt::SkipEmptyParts)) {
        QString key;
        for (QChar c : w)
            if (c.isLetterOrNumber() || c == u'\'')
                key += c;
        if (!key.isEmpty())
            words << key;
    }
    return words;
}

/// Substitutions, deletions and insertions that turn `said` into `heard`.
int wordErrors(const QStringList& said, const QStringList& heard)
{
    // One row of the edit distance table is enough. After round i, row[j] is the cost of turning
    // the first i said words into the first j heard ones; the starting row is j insertions. "nice
    // to meet you" heard as "nice to you" ends with the row 4, 3, 2, 1, so the result is 1. With
    // nothing heard, each said word counts as a deletion.
    QVector<int> row(heard.size() + 1);
    for (int j = 0; j <= heard.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= said.size(); ++i) {
        // Keeps the value of the previous row at j - 1, which the update of row[j - 1] has
        // overwritten by the time it is needed.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= heard.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[heard.size()];
}

// Filled by the benchmark and read by main for the closing summary; words stays 0 if the benchmark
// did not get as far as a sentence.
struct WordErrorRate {
    int words = 0, errors = 0, sentences = 0;
} g_wer;

void BM_DemoSentencesWordErrorRate(benchmark::State& state)
{
    Fixture& f = fixture();
    const QStringList sentences = demoSentences();
    if (sentences.isEmpty()) {
        state.SkipWithError("no demo lessons");
        return;
    }
    // All sentences are spoken and decoded before the loop, so the synthesiser's time is not
    // measured. They share one WAV name, so each must be decoded before the next is written.
    QList<QVector<int16_t>> sounds;
    for (const QString& sentence : sentences) {
        const QString wav = f.dir.path() + QStringLiteral("/sentence.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", wav, sentence});
        sounds << Audio::convertPcm(Audio::decodeFile(wav).pcm, 44100, 1).samples;
    }
    for (auto _ : state) {
        std::unique_ptr<Audio::SpeechRecognizer> rc = Audio::speechEngine().create(0);
        if (!rc || !rc->loadPhrases(sentences)) {
            state.SkipWithError("the recogniser cannot be made");
            return;
        }
        QString heard;
        bool done = false;
        // Serves both signals: a rejected sentence also ends the wait, and whatever text came with
        // it is scored.
        const auto take = [&](const QString& text) {
            heard = text;
            done = true;
        };
        QObject::connect(rc.get(), &Audio::SpeechRecognizer::recognized, take);
        QObject::connect(rc.get(), &Audio::SpeechRecognizer::falseRecognized, take);
        rc->setListening(true);
        rc->startCapture();
        // Started afresh in each iteration, so that repeated runs do not add up.
        g_wer = {};
        for (int k = 0; k < sentences.size(); ++k) {
            // Each sentence after a second of silence, followed by two seconds of it.
            const int64_t start = f.fake->nowMs() * 441 / 10 + 44100;
            const QVector<int16_t>& sound = sounds[k];
            // The sound is captured by reference, so its list must outlive the microphone
            // function; that function is replaced after the last sentence, before the list goes
            // out of scope.
            f.fake->setMicrophone([&sound, start](int64_t frame, int) {
                const int64_t i = frame - start;
                return i >= 0 && i < sound.size() ? sound.at(i) : int16_t(0);
            });
            heard.clear();
            done = false;
            // A sound of 66150 samples lasts 1500 ms, so the clock would be moved on by 4500 ms in
            // all.
            const int64_t until = f.fake->nowMs() + 1000 + sound.size() * 1000 / 44100 + 2000;
            while (f.fake->nowMs() < until) {
                f.fake->advance(40);
                QCoreApplication::processEvents();
            }
            QElapsedTimer timer;
            timer.start();
            // The sound has been fed by now; this gives the recogniser up to 20 seconds of real
            // time to finish. After a timeout heard is still empty and all words of the sentence
            // count as errors.
            while (!done && timer.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QStringList said = wordsOf(sentences[k]);
            g_wer.words += int(said.size());
            g_wer.errors += wordErrors(said, wordsOf(heard));
            ++g_wer.sentences;
        }
        f.fake->setMicrophone({});
    }
    // Insertions count as errors too, so the rate can pass 100. Without any words it is set to 0
    // to avoid a division by zero.
    state.counters["WER_%"] = g_wer.words ? 100.0 * g_wer.errors / g_wer.words : 0;
}

// The word error rate first, on a fresh clock and microphone.
BENCHMARK(BM_DemoSentencesWordErrorRate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecodeInOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SRInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOfSpeechToRecognized)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Made before the run, since it installs the backend and speaks the test phrase.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SRInit", "BM_DecodeInOneCall", 28);
    reporter.printRatio("BM_EndOfSpeechToRecognized", "BM_DecodeInOneCall", 28);
    if (g_wer.words > 0)
        std::printf("Word error rate on %d demo sentences (%d words) spoken by eSpeak NG: %.1f%%\n", g_wer.sentences,
                    g_wer.words, 100.0 * g_wer.errors / g_wer.words);
    benchmark::Shutdown();
    return 0;
}
