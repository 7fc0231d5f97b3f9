// Option reads and path resolution against their plain baselines (a map lookup, a stat of the same
// path), measured in the same run; the figures to watch are the ratios printed at the end.
#include "bench/RatioReporter.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Calls per iteration. A reported 1 ms per iteration therefore means 100 ns per call.
constexpr int kCount = 10000;
// A pointer rather than a static object, so that main can choose when the folder is removed.
QTemporaryDir* g_dir = nullptr;
QStringList g_options;
QStringList g_typedPaths;   // as a content file would name them (other case, backslashes)
// Encoded in advance, so the stat baseline contains no string conversion.
QList<QByteArray> g_realPaths;

void setUp()
{
    g_dir = new QTemporaryDir;
    const QString root = g_dir->path();
    // Set before the first SaveOptionValue, so the options are written to files in the temporary
    // folder.
    Platform::setRegistry(std::make_unique<Platform::Registry>(root + "/user.ini", root + "/machine.ini"));
    programState().ResourceDllName = "Lindmoor32.dll";
    for (int i = 0; i < 20; ++i) {
        g_options << QString("Option%1").arg(i);
        Lock::SaveOptionValue(g_options.last(), "True");
    }
    for (int i = 0; i < 50; ++i) {
        // For i = 7 this gives Res/Pic2/U07A01.jpg. The typed form becomes \RES\PIC2\U07A01.JPG
        // behind the root, which keeps its own case.
        const QString rel = QString("Res/Pic%1/U%2A01.jpg").arg(i % 5).arg(i, 2, 10, QChar('0'));
        // Sections 0 to 1 are the folder part, for example Res/Pic2.
        QDir().mkpath(root + "/" + rel.section('/', 0, 1));
        QFile f(root + "/" + rel);
        // Opening for writing is enough to create the file; it stays empty, as only its name and
        // presence matter to the benchmarks.
        f.open(QIODevice::WriteOnly);
        g_typedPaths << root + "\\" + rel.toUpper().replace('/', '\\');
        g_realPaths << QFile::encodeName(root + "/" + rel);
    }
}

void BM_MapLookup(benchmark::State& st)
{
    std::map<QString, QString> m;
    // Keys are stored in upper case and folded again at each look-up, so the baseline pays for the
    // case folding as well.
    for (const QString& o : g_options)
        m[o.toUpper()] = "True";
    for (auto _ : st)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(m.find(g_options[i % g_options.size()].toUpper()));
}

void BM_OptionRead(benchmark::State& st)
{
    // The 20 options are read in turn, 500 times each per iteration.
    for (auto _ : st)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(Lock::GetOptionFlag(g_options[i % g_options.size()]));
}

void BM_PlainStat(benchmark::State& st)
{
    struct stat s {};
    for (auto _ : st)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(::stat(g_realPaths[i % g_realPaths.size()].constData(), &s));
}

// Walks the typed paths in the same order as BM_PlainStat walks the real ones, so both touch the
// same 50 files.
void BM_ResolvePath(benchmark::State& st)
{
    for (auto _ : st)
        for (int i = 0; i < kCount; ++i)
            benchmark::DoNotOptimize(Platform::resolvePath(g_typedPaths[i % g_typedPaths.size()]));
}

BENCHMARK(BM_MapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolvePath)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto options = reporter.ratio("BM_OptionRead", "BM_MapLookup");
    const auto paths = reporter.ratio("BM_ResolvePath", "BM_PlainStat");
    // Prints only when both ratios exist; dereferencing an empty one would be undefined.
    if (options && paths) {
        std::printf("\n10,000 option reads: %.1f x a plain map lookup\n", *options);
        std::printf("10,000 path resolutions (other case): %.1f x a plain stat of the real path\n", *paths);
    }
    // The registry goes first, because its ini files lie in the folder that is deleted next.
    Platform::setRegistry(nullptr);
    delete g_dir;
    return 0;
}
