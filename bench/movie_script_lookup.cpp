// A word look-up in the movie script word list over 20,000 pairs: the table's prepared search on
// the folded copy, and the window's findaword (search and moving the grid to the row), against a
// QHash of the same pairs in the same run. Movie role play asks once per word of a subtitle line.
#include "bench/RatioReporter.h"
#include "movies/FormMovieScriptDic.h"
#include "movies/MovieScriptTable.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;

QString word1(int i)
{
    return QStringLiteral("Word%1").arg(i);
}

QString& databasePath()
{
    static QString path;
    return path;
}

/// The words looked up: spread over the table, in another letter case than stored.
QStringList probes()
{
    QStringList p;
    for (int i = 0; i < 64; ++i)
        p << word1((i * 7919) % kRows).toUpper();
    return p;
}

void BM_QHashLookup(benchmark::State& state)
{
    QHash<QString, QString> pairs;
    for (int i = 0; i < kRows; ++i)
        pairs.insert(Movies::MovieScriptTable::fold(word1(i)), QStringLiteral("replacement %1").arg(i));
    const QStringList p = probes();
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pairs.value(Movies::MovieScriptTable::fold(p[k++ % p.size()])));
}
BENCHMARK(BM_QHashLookup)->Unit(benchmark::kMicrosecond);

void BM_TableFind(benchmark::State& state)
{
    Movies::MovieScriptTable table;
    if (!table.open(databasePath())) {
        state.SkipWithError("the word list did not open");
        return;
    }
    const QStringList p = probes();
    int k = 0;
    QString word2;
    for (auto _ : state) {
        table.find(p[k++ % p.size()], &word2);
        benchmark::DoNotOptimize(word2);
    }
}
BENCHMARK(BM_TableFind)->Unit(benchmark::kMicrosecond);

void BM_WindowFindaword(benchmark::State& state)
{
    Movies::FormMovieScriptDic window;
    window.openTable(databasePath());
    const QStringList p = probes();
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(window.findaword(p[k++ % p.size()]));
}
BENCHMARK(BM_WindowFindaword)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    databasePath() = dir.path() + QStringLiteral("/MovieScriptDic.mdb");
    {
        Movies::MovieScriptTable table;
        if (!table.open(databasePath()))
            return 1;
        table.database()->transaction();
        for (int i = 0; i < kRows; ++i)
            table.append(word1(i), QStringLiteral("replacement %1").arg(i));
        table.database()->commit();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TableFind", "BM_QHashLookup");
    reporter.printRatio("BM_WindowFindaword", "BM_QHashLookup");
    return 0;
}
