// Page audio speed and accuracy: the time from a press on a script line to the first sample handed
// to the output (archive extraction, decoding, segment start), against decoding the same sound alone
// in the same run; and how far the decoded MP3 puts a click from where it was recorded, which bounds
// how exactly a segment starts.
#include "audio/Decoder.h"
#include "audio/FakeAudioBackend.h"
#include "audio/MemoryEncoder.h"
#include "audio/PageAudio.h"
#include "bench/RatioReporter.h"
#include "content/ArchivePacker.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 30;
constexpr int kClickMs = 10000;

/// 30 s of a quiet tone with one loud click at 10 s, as MP3.
QByteArray clickMp3()
{
    Audio::PcmBuffer pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    pcm.samples.resize(qsizetype(kRate) * kSeconds);
    for (qsizetype i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = short(800 * std::sin(2 * M_PI * 300.0 * double(i) / kRate));
    // 22050 × 10000 / 1000 = sample 220,500. The click lasts 40 samples, about 1.8 ms, and at
    // 30000 stands far above the tone's peak of 800, so a search for the loudest sample can find
    // it.
    const qsizetype click = qsizetype(kRate) * kClickMs / 1000;
    for (qsizetype i = click; i < click + 40; ++i)
        pcm.samples[i] = short(i % 2 ? 30000 : -30000);
    return Audio::encodeInMemory(pcm, Audio::EncodedFormat::Mp3);
}

// Sets up the program state, a book folder with one sound both plain and packed, a page with a
// single script line, and a fake output in place of a sound device.
struct Fixture {
    QTemporaryDir dir;
    QString soundPath;
    std::unique_ptr<PageAudio> audio;
    // Not owned: the object belongs to the audio layer once setAudioBackend has taken it, and this
    // pointer only serves to read what was played.
    Audio::FakeAudioBackend* fake = nullptr;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ContentVersion = 2;
        s.UseMciSound = true;
        s.BookCode = "L1";
        s.CurrentUser = "default";
        s.MediaFolder = d + "media/";
        s.ProgramFolder = d + "program/";
        s.TempFolder = d + "tmp/";
        s.IndexFileName = "Index.IDX";
        s.JoinedFileName = "Joined.DLX";
        QDir().mkpath(s.TempFolder);
        const QString book = s.MediaFolder + "123.tzh/L1/";
        QDir().mkpath(book);
        soundPath = book + "L1U01A01.mp3";
        QFile f(soundPath);
        // Also stops when the encoder returned no bytes, since writing an empty array gives 0.
        if (!f.open(QIODevice::WriteOnly) || f.write(clickMp3()) <= 0)
            std::abort();
        // Closing flushes the file, so that JoinMedia finds it complete on disk.
        f.close();
        Packer::Options quiet;
        // Keeps the packer's notices out of the benchmark's output.
        quiet.notice = [](const QString&) {};
        // Packs the sound within its own folder. The plain MP3 is still needed afterwards, because
        // BM_DecodeOnly and printAccuracy read it through soundPath.
        if (!Packer::JoinMedia(book, {"L1U01A01.mp3"}, book, quiet).ok)
            std::abort();
        Services::PageSoundObject line;
        line.ObjectType = 12;
        line.Associate = 14;
        line.PicID = "L1U01A01.mp3";
        // The positions are strings of milliseconds: "10000" here and "12000" below. The line
        // begins exactly at the click, which lets printAccuracy compare the two.
        line.PicDown = QString::number(kClickMs);
        line.PicMove = QString::number(kClickMs + 2000);
        // The line is captured by copy, as the hook outlives this constructor.
        Services::hooks().pageAudio.pageObjects = [line] { return QList<Services::PageSoundObject>{line}; };
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty.
        fake = backend.get();
        Audio::setAudioBackend(std::move(backend));
        audio = std::make_unique<PageAudio>();
        audio->loadPageWindow();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DecodeOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Decodes the whole 30 seconds from the plain file, without the archive, as the baseline
        // for the press.
        const Audio::DecodeResult r = Audio::decodeFile(f.soundPath);
        if (r.status != 0)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(r.pcm.samples.constData());
    }
}

void BM_PressToFirstSample(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        int16_t flag = 0;
        // Presses the page's only line, index 0. The mode check below turns a press that did not
        // start playing into an error, so that a quick failure is not reported as a quick start.
        f.audio->PressSoundObject(0, 0, false, flag);
        if (f.audio->mmControls().MMControl1.Mode() != Audio::Mci::Playing)
            state.SkipWithError("the line did not start");
    }
}

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressToFirstSample)->Unit(benchmark::kMillisecond);

/// Where the decoded file puts the click, and where the player starts the line.
void printAccuracy()
{
    Fixture& f = fixture();
    const Audio::DecodeResult r = Audio::decodeFile(f.soundPath);
    int64_t loudest = 0;
    // The strict comparison keeps the first of equally loud samples. The widening to int comes
    // before abs, as -32768 has no positive counterpart in 16 bits.
    for (int64_t i = 0; i < r.pcm.samples.size(); ++i)
        if (std::abs(int(r.pcm.samples[i])) > std::abs(int(r.pcm.samples[loudest])))
            loudest = i;
    // Sample 220,500 at 22050 Hz gives 10000.00 ms; being one sample off shifts the result by
    // about 0.045 ms.
    const double clickMs = double(loudest) * 1000.0 / r.pcm.sampleRate;
    std::printf("click decoded at %.2f ms (recorded at %d ms): segment start error %.2f ms\n", clickMs, kClickMs,
                clickMs - kClickMs);
    int16_t flag = 0;
    f.audio->PressSoundObject(0, 0, false, flag);
    // The last entry belongs to the press just above, whatever the benchmarks played before. Its
    // frame is converted with the span's own sample rate.
    const auto& span = f.fake->played().last();
    std::printf("line start %d ms played from frame %lld = %.3f ms\n", kClickMs, (long long)span.firstFrame,
                double(span.firstFrame) * 1000.0 / span.sampleRate);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Encoding and packing happen here, before the timed runs.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PressToFirstSample", "BM_DecodeOnly", 22);
    // Runs after the benchmarks, so its own decoding and press do not enter their times.
    printAccuracy();
    benchmark::Shutdown();
    return 0;
}
