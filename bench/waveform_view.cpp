// The script-line editor's wave: from the editor opening on a 3-minute 44.1 kHz stereo sound to its
// wave drawn, against only reading the WAV file, and for the same sound as MP3 against only decoding
// it, in the same run.
#include "audio/Decoder.h"
#include "audio/FakeAudioBackend.h"
#include "audio/MemoryEncoder.h"
#include "audio/WavFile.h"
#include "authoring/FormSoundScript.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;

// The same signal in two files, so that the WAV and MP3 figures describe the same length of sound.
struct Sounds {
    QTemporaryDir dir;
    QString wav, mp3;
    Sounds()
    {
        Audio::PcmBuffer pcm;
        pcm.sampleRate = kRate;
        pcm.channels = 2;
        // The product is 15,876,000 samples, nearly 32 MB. The cast makes the multiplication use
        // Qt's size type instead of int.
        pcm.samples.resize(qsizetype(kRate) * kSeconds * 2);
        // i / 2 is a whole-number division giving the frame, so left and right carry the same 220
        // Hz tone. The second sine is a slow swell of about 28 seconds, which gives the drawn wave
        // a changing height.
        for (qsizetype i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = short(9000 * std::sin(2 * M_PI * 220.0 * double(i / 2) / kRate) * std::sin(double(i) / 400000));
        wav = dir.path() + "/long.wav";
        mp3 = dir.path() + "/long.mp3";
        if (!Audio::writeWavFile(wav, pcm))
            std::abort();
        QFile f(mp3);
        // An encoder that returns nothing makes write return 0, which also aborts.
        if (!f.open(QIODevice::WriteOnly) || f.write(Audio::encodeInMemory(pcm, Audio::EncodedFormat::Mp3)) <= 0)
            std::abort();
        programState().TempFolder = dir.path() + "/tmp/";
        QDir().mkpath(programState().TempFolder);
    }
};

Sounds& sounds()
{
    static Sounds s;
    return s;
}

// The baseline reads the raw bytes without interpreting them, so the ratio shows all that the
// editor adds to the file access.
void BM_ReadWav(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(sounds().wav);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_ReadWav)->Unit(benchmark::kMillisecond);

void BM_EditorWav(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the form that is given it, so it is destroyed after the form.
        PageObjectRecord line;
        Authoring::FormSoundScript w(line);
        if (!w.DrawWaveGraph(sounds().wav))
            state.SkipWithError("not drawn");
        // Nothing shows the form, so grab() is what makes it paint; without it the drawing on
        // screen would be missing from the time.
        benchmark::DoNotOptimize(w.grab().size());
    }
}
BENCHMARK(BM_EditorWav)->Unit(benchmark::kMillisecond);

// Decodes the whole file and draws nothing, as the baseline for BM_EditorMp3.
void BM_DecodeMp3(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Audio::decodeFile(sounds().mp3).pcm.samples.size());
}
BENCHMARK(BM_DecodeMp3)->Unit(benchmark::kMillisecond);

void BM_EditorMp3(benchmark::State& state)
{
    for (auto _ : state) {
        PageObjectRecord line;
        Authoring::FormSoundScript w(line);
        // Any text the form passes to message is dropped.
        w.message = [](const QString&) {};
        if (!w.DrawWaveGraph(sounds().mp3))
            state.SkipWithError("not drawn");
        benchmark::DoNotOptimize(w.grab().size());
    }
}
BENCHMARK(BM_EditorMp3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In place before any editor form is constructed.
    Audio::setAudioBackend(std::make_unique<Audio::FakeAudioBackend>());
    sounds(); // made before any timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // value_or prints 0.00 when a ratio is not available.
    std::printf("editor on the WAV  %8.2f x reading the file\n", reporter.ratio("BM_EditorWav", "BM_ReadWav").value_or(0.0));
    std::printf("editor on the MP3  %8.2f x decoding alone\n", reporter.ratio("BM_EditorMp3", "BM_DecodeMp3").value_or(0.0));
    Audio::setAudioBackend(nullptr);
    benchmark::Shutdown();
    return 0;
}
