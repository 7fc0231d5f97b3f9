// The pronunciation window on a demo sentence: from opening it to the model converted, cut, trimmed,
// drawn and measured and the chart filled, against converting the sentence's sound alone, in the
// same run. The sentence is spoken by eSpeak NG as the demo's are (a tone when it is missing) and
// kept as MP3 inside a longer page sound, as the demo's dialogue pages hold it.
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/Decoder.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "audio/MemoryEncoder.h"
#include "audio/OggClass.h"
#include "audio/WavFile.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

const char* const kSentence = "Hi Sara, I'm Ali. Nice to meet you.";

// Gives the sentence as mono sound at 22050 Hz whichever way it was made; Page relies on that rate
// when it pads and computes positions.
Audio::PcmBuffer spoken(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/said.wav");
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), wav,
                                          QString::fromLatin1(kSentence)});
    // A program that does not start, takes over 30 seconds, exits with an error or leaves a file
    // that decodes to nothing leads to the tone below.
    if (p.waitForFinished(30000) && p.exitCode() == 0) {
        const Audio::DecodeResult d = Audio::decodeFile(wav);
        if (d.status == Audio::DecodeStatus::Ok && !d.pcm.isEmpty())
            return Audio::convertPcm(d.pcm, 22050, 1);
    }
    std::fprintf(stderr, "espeak-ng missing: a tone stands for the sentence\n");
    Audio::PcmBuffer t;
    t.sampleRate = 22050;
    t.channels = 1;
    // Two seconds, 44100 samples. The first sine is half a wave over the whole length, so the tone
    // rises from zero and falls back to it; the second gives about 439 Hz.
    t.samples.resize(22050 * 2);
    for (qsizetype i = 0; i < t.samples.size(); ++i)
        t.samples[i] = short(9000 * std::sin(M_PI * double(i) / double(t.samples.size())) * std::sin(double(i) / 8));
    return t;
}

struct Page {
    QTemporaryDir dir;
    QString sound;
    int32_t from = 0, to = 0;
    Page()
    {
        // The page's sound: a second of another line, the sentence, a second of another line.
        const Audio::PcmBuffer said = spoken(dir.path());
        // Copied for its rate and channel count; the samples are replaced on the next lines.
        Audio::PcmBuffer page = said;
        const qsizetype pad = 22050;
        page.samples = QVector<int16_t>(pad, 0) + said.samples + QVector<int16_t>(pad, 0);
        // One pass fills both pads: the first second runs forwards, the last is written backwards
        // from the final sample. Their pitches differ, about 390 and 319 Hz.
        for (qsizetype i = 0; i < pad; ++i) {
            page.samples[i] = short(6000 * std::sin(double(i) / 9));
            page.samples[page.samples.size() - 1 - i] = short(6000 * std::sin(double(i) / 11));
        }
        // Positions are in milliseconds. The pad of 22050 samples lasts exactly 1000 ms, so the
        // two-second tone would run from 1000 to 3000.
        from = 1000;
        to = 1000 + int32_t(said.durationMs());
        // An empty result means no MP3 could be made; the same page sound is then kept as a WAV
        // file, and the extension follows the format actually written.
        QByteArray bytes = Audio::encodeInMemory(page, Audio::EncodedFormat::Mp3);
        sound = dir.path() + (bytes.isEmpty() ? QStringLiteral("/1T1U01L01.wav") : QStringLiteral("/1T1U01L01.mp3"));
        if (bytes.isEmpty()) {
            Audio::writeWavFile(sound, page);
        } else {
            QFile f(sound);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::abort();
        }
        ProgramState& s = programState();
        s.TempFolder = dir.path() + QStringLiteral("/tmp/");
        s.ProgramFolder = dir.path() + QStringLiteral("/program/");
        s.MediaFolder = dir.path() + QStringLiteral("/media/");
        s.CurrentUser = QStringLiteral("default");
        s.EditionNumber = 10;
        s.PackNumber = 2;
        QDir().mkpath(s.TempFolder);
        // These fields tell the window which file to open and which stretch of it is the sentence,
        // so they can be filled only once the sound and its limits are known.
        s.ModelSoundFile = sound;
        s.CurrentSoundName = QFileInfo(sound).fileName();
        s.CurrentAudioFrom = from;
        s.CurrentAudioTo = to;
        s.SentenceToSay = QString::fromLatin1(kSentence);
    }
};

Page& page()
{
    static Page p;
    return p;
}

void BM_ConvertOnly(benchmark::State& state)
{
    // TempFolder is read before this function calls page(), so the path is right only because main
    // has already made the page.
    const QString target = programState().TempFolder + QStringLiteral("converted.wav");
    for (auto _ : state) {
        OGGClass converter;
        if (converter.ConvertMP3ToWav(page().sound, target) != 0)
            state.SkipWithError("not converted");
    }
}
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond);

void BM_OpenWindow(benchmark::State& state)
{
    for (auto _ : state) {
        // The window is built anew in each iteration, and its constructor must already have set
        // ModelTiming, since nothing else is called before the check.
        FormSentencePronounce3 w;
        if (w.ModelTiming <= 0)
            state.SkipWithError("no model drawn");
        w.MakeGraph(w.ModelSegmentFile, 1, QString());
        if (w.chartRows() <= 0)
            state.SkipWithError("no chart");
        // grab() renders the widget into a pixmap, which forces the painting although the window
        // is never shown.
        benchmark::DoNotOptimize(w.grab().size());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both fakes are installed before the first window is constructed, and are reset after the
    // last one while the application object still exists.
    Audio::setAudioBackend(std::make_unique<Audio::FakeAudioBackend>());
    Audio::setSpeechEngine(std::make_unique<Audio::FakeSpeechEngine>());
    page(); // made before any timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio the reporter cannot give is printed as 0.00.
    std::printf("opening the pronunciation window  %8.2f x converting the sound alone\n",
                reporter.ratio("BM_OpenWindow", "BM_ConvertOnly").value_or(0.0));
    Audio::setSpeechEngine(nullptr);
    Audio::setAudioBackend(nullptr);
    benchmark::Shutdown();
    return 0;
}
