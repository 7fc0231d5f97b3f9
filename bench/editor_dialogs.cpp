// Opening the link-icon dialog (38 icons, three bitmaps each) and the sound dialog on a book folder
// of 5,000 sounds, each against the work it cannot avoid, measured in the same run: loading those
// bitmaps from the resource library, and listing that folder.
#include "authoring/CaptionedDialogs.h"
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* g_folder = nullptr;

void BM_LoadIconBitmaps(benchmark::State& state)
{
    // The name list is made once outside the loop, which leaves just the bitmap loads in the
    // measured time.
    const QStringList names = Authoring::hyperlinkIconNames(10);
    for (auto _ : state) {
        for (const QString& n : names) {
            if (n.isEmpty())
                continue;
            // Three loads for each name that isn't empty: a name such as Info1 asks for Info1,
            // Info1Down and Info1Move.
            for (const QString& suffix : {QString(), QStringLiteral("Down"), QStringLiteral("Move")})
                benchmark::DoNotOptimize(
                    Module1::LoadPictureFromResDll(nullptr, programState().ResourceDllHandle, n + suffix, false));
        }
    }
}
BENCHMARK(BM_LoadIconBitmaps)->Unit(benchmark::kMillisecond);

void BM_OpenHyperlinkIcon(benchmark::State& state)
{
    // The record is filled once and serves every round, while the dialog is built and destroyed
    // inside the loop, so both ends of its life are timed.
    PageObjectRecord r;
    r.ObjectType = OTHyperlinkIcon;
    r.PicID = QStringLiteral("Info1");
    for (auto _ : state) {
        Authoring::FormHyperlinkIcon d(r);
        benchmark::DoNotOptimize(d.ButtonMyIcon.size());
    }
}
BENCHMARK(BM_OpenHyperlinkIcon)->Unit(benchmark::kMillisecond);

void BM_ListSoundFolder(benchmark::State& state)
{
    // Worked out before timing starts, from the program folder that main() has already set. The
    // loop then measures the directory listing alone.
    const QString folder = Authoring::bookMediaFolder(programState().ProgramFolder);
    for (auto _ : state) {
        QStringList names = QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_ListSoundFolder)->Unit(benchmark::kMillisecond);

void BM_OpenSound(benchmark::State& state)
{
    PageObjectRecord r;
    r.ObjectType = OTSound;
    // The last of the files main() makes, which are numbered 0 to 4999, so the record names a
    // sound that is in the folder.
    r.Text = QStringLiteral("S4999.wav");
    for (auto _ : state) {
        Authoring::FormSound d(r);
        benchmark::DoNotOptimize(d.FileSoundFileName);
    }
}
BENCHMARK(BM_OpenSound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    ProgramState& s = programState();
    // The closing slash matters: paths are made by plain joining, as with the book folder below,
    // and without it 123.tzh would run into the temporary folder's own name.
    s.ProgramFolder = folder.path() + u'/';
    s.BookCode = QStringLiteral("T2");
    s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll"));
    const QString book = s.ProgramFolder + QStringLiteral("123.tzh/T2/");
    QDir().mkpath(book);
    // Opening for writing is enough to create each file, and the QFile closes it at the end of the
    // turn. The sounds stay empty, since the listing looks at names and not at contents.
    for (int i = 0; i < 5000; ++i) {
        QFile f(book + QStringLiteral("S%1.wav").arg(i));
        f.open(QIODevice::WriteOnly);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_OpenHyperlinkIcon", "BM_LoadIconBitmaps");
    reporter.printRatio("BM_OpenSound", "BM_ListSoundFolder");
    benchmark::Shutdown();
    return 0;
}
