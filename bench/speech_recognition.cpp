// Speech recognition: SR.Init on twelve phrases, and the time from the end of an utterance fed through
// the microphone to PhraseRecognized, each against decoding the same sound in one call in this run.
#include "audio/Decoder.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SR.h"
#include "audio/TextToSpeech.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kPhrases = QStringLiteral(
    "Close window/Play Audio/Stop Audio/Pause Audio/Next Unit/Previous Unit/Home Page/Backward/Forward/"
    "Dictionary/Check Answers/Progress Report");

struct Fixture {
    QTemporaryDir dir;
    QVector<int16_t> speech44, speech16;
    Audio::FakeAudioBackend* fake = nullptr;

    Fixture()
    {
        programState().TempFolder = dir.path() + u'/';
        const QString wav = dir.path() + QStringLiteral("/said.wav");
        QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", wav, "Next Unit"});
        const Audio::PcmBuffer pcm = Audio::decodeFile(wav).pcm;
        auto pad = [](QVector<int16_t> s, int rate) {
            QVector<int16_t> out(rate / 2, 0);
            out += s;
            out += QVector<int16_t>(rate * 3 / 2, 0);
            return out;
        };
        speech44 = pad(Audio::convertPcm(pcm, 44100, 1).samples, 44100);
        speech16 = pad(Audio::convertPcm(pcm, 16000, 1).samples, 16000);
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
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
    const QStringList phrases = kPhrases.split(u'/');
    for (auto _ : state)
        if (Audio::decodeInOneCall(phrases, fixture().speech16) != QStringLiteral("Next Unit"))
            state.SkipWithError("not recognised");
}

void BM_SRInit(benchmark::State& state)
{
    for (auto _ : state) {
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
            f.fake->advance(40);
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        while (heard.isEmpty() && timer.elapsed() < 20000) {
            if (f.fake->nowMs() - start < int64_t(f.speech44.size()) * 1000 / 44100)
                f.fake->advance(40);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (heard != QStringLiteral("Next Unit"))
            state.SkipWithError("not recognised");
    }
}

BENCHMARK(BM_DecodeInOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SRInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOfSpeechToRecognized)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SRInit", "BM_DecodeInOneCall", 28);
    reporter.printRatio("BM_EndOfSpeechToRecognized", "BM_DecodeInOneCall", 28);
    benchmark::Shutdown();
    return 0;
}
