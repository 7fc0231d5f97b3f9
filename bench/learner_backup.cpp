// Learner data: the backup and restore of a folder of 300 files (200 MB) against plain copies of the
// same files, and an account login (a hash per matching record) against a plain read of the account
// file, in the same run. A login should stay under half a second.
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "platform/Registry.h"
#include "records/LearnerBackup.h"
#include "records/UserAccounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFiles = 300;
// 200 MB is 209,715,200 bytes. Divided by 300 in whole numbers it gives files of 699,050 bytes, so
// the folder holds 200 bytes less than this figure, which the throughput counts use.
constexpr qint64 kTotal = 200LL << 20;

// The constructor makes everything the benchmarks read: the source files, the program state, the
// registry and the accounts. The temporary folder lives as long as this object and takes all of it
// away at the end.
struct Fixture {
    QTemporaryDir dir;
    QString source, target, ndf, copies;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        source = d + "prog/Res/Ali";
        target = d + "prog/Res/Sara";
        ndf = d + "ali.ndf";
        copies = d + "copies";
        QDir().mkpath(source);
        QDir().mkpath(copies);
        const qint64 each = kTotal / kFiles;
        QByteArray bytes(each, Qt::Uninitialized);
        // The pattern starts 5, 18, 31 and goes through all 256 byte values before it repeats,
        // because 13 is odd. Every file gets the same bytes.
        for (qint64 i = 0; i < each; ++i)
            bytes[qsizetype(i)] = char(i * 13 + 5);
        for (int i = 0; i < kFiles; ++i) {
            // The number is padded to three digits, giving U000.var to U299.var.
            QFile f(source + QStringLiteral("/U%1.var").arg(i, 3, 10, QChar(u'0')));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::abort();
        }
        ProgramState& s = programState();
        s.ProgramFolder = d + "prog/";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = QStringLiteral("default");
        // The registry is pointed at files in the temporary folder before the accounts are added,
        // so the state and settings are in place for them.
        Platform::setRegistry(std::make_unique<Platform::Registry>(d + "user.ini", d + "machine.ini"));
        for (int i = 0; i < 50; ++i)
            Records::AddUserAccountRecord(10, QStringLiteral("Learner%1").arg(i), QStringLiteral("pw%1").arg(i));
    }
};

// Built on the first call. main() makes that call before the benchmarks run, which keeps the
// writing of 200 MB and 50 accounts out of the timings.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Backup(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        if (!Records::WriteBackup(f.source, f.ndf, true).ok)
            state.SkipWithError("backup failed");
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_BackupPlainCopy(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Opening with WriteOnly empties the file, so each round writes the full amount again. The
        // copy joins all the sources into one file, as a backup does, under a name that leaves the
        // real backup alone.
        QFile out(f.ndf + ".plain");
        if (!out.open(QIODevice::WriteOnly))
            state.SkipWithError("open failed");
        for (const QString& name : QDir(f.source).entryList(QDir::Files)) {
            QFile in(f.source + u'/' + name);
            in.open(QIODevice::ReadOnly);
            out.write(in.readAll());
        }
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_Restore(benchmark::State& state)
{
    Fixture& f = fixture();
    // Makes its own backup, so this benchmark also works when a filter leaves BM_Backup out. The
    // scan is done once, before timing, and its result serves every round.
    Records::WriteBackup(f.source, f.ndf, true);
    QFile in(f.ndf);
    in.open(QIODevice::ReadOnly);
    const Records::NdfScan scan = Records::ScanNdf(in);
    in.close();
    for (auto _ : state)
        if (!Records::RestoreBackup(f.ndf, scan, f.target, true).ok)
            state.SkipWithError("restore failed");
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_RestorePlainCopy(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // QFile::copy refuses to overwrite, so without this removal the rounds after the first
        // would copy nothing.
        QDir(f.copies).removeRecursively();
        QDir().mkpath(f.copies);
        for (const QString& name : QDir(f.source).entryList(QDir::Files))
            QFile::copy(f.source + u'/' + name, f.copies + u'/' + name);
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_Login(benchmark::State& state)
{
    fixture();
    // Learner49 is the last of the 50 accounts the fixture adds, with the password pw49, so
    // anything but a match is an error.
    for (auto _ : state)
        if (Records::Login(QStringLiteral("Learner49"), QStringLiteral("pw49")) != Records::LoginResult::Match)
            state.SkipWithError("login failed");
}

void BM_LoginPlainRead(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(Records::ReadAccountFile().records.size());
}

// Benchmarks run in the order they are registered, so each plain measure comes just before the one
// it is compared with.
BENCHMARK(BM_BackupPlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestorePlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Backup", "BM_BackupPlainCopy");
    reporter.printRatio("BM_Restore", "BM_RestorePlainCopy");
    reporter.printRatio("BM_Login", "BM_LoginPlainRead");
    // A filter can leave BM_Login out; then there is no entry and the line isn't printed.
    if (const auto t = reporter.times().find("BM_Login"); t != reporter.times().end())
        std::printf("BM_Login %.0f ms per login (goal: under 500 ms)\n", t->second);
    benchmark::Shutdown();
    return 0;
}
