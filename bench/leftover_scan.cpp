// Start-up: the scan for what killed runs left behind (Module1::RemoveProgramLeftovers), which runs at
// every start before the first window, over a learners' folder of 50 learners with 200 files each
// and a few leftovers, against a plain listing of the same folders in the same run. The figures are
// with the folders in the system's cache, as at a start soon after the last one.
#include "bench/RatioReporter.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kLearners = 50;
constexpr int kFilesEach = 200;

// What a learner's folder holds: page answers, recordings, score documents and bookmarks.
const char* const kKinds[] = {"var", "Cav", "wav", "xml", "tag"};

struct Fixture {
    QTemporaryDir dir;
    QString res;
    QStringList leftovers;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        // The private temporary folders of ended runs are looked for here, not in the system's.
        qputenv("TMPDIR", QFile::encodeName(d + "tmp"));
        QDir().mkpath(d + "tmp");
        res = d + "prog/Res/";
        QDir().mkpath(res);
        const QByteArray bytes(16, 'x');
        const auto write = [&](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::abort();
        };
        write(res + "Users.inf");
        write(res + "UserAccount.inf");
        write(res + "UsersPass.inf");
        for (int l = 0; l < kLearners; ++l) {
            const QString folder = res + QStringLiteral("Learner%1/").arg(l);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesEach; ++i)
                write(folder + QStringLiteral("U%1.%2").arg(100 + i / 5).arg(QLatin1String(kKinds[i % 5])));
        }
        // A killed save beside the learner list, a template copy, a recording, and a page save of an
        // older version.
        leftovers = {res + "Users.inf~quenda.Ab3dEf", res + "Learner7/CorvaneAll.xml~quenda.part",
                     res + "Learner23/U140.wav~quenda.part", res + "Learner49/U101.var.zXqWeR"};
        ProgramState& s = programState();
        s.ProgramFolder = d + "prog/";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = QStringLiteral("default");
        Platform::setRegistry(std::make_unique<Platform::Registry>(d + "user.ini", d + "machine.ini"));
    }

    void leaveLeftovers() const
    {
        for (const QString& path : leftovers) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
        }
    }

    bool leftoversGone() const
    {
        for (const QString& path : leftovers)
            if (QFile::exists(path))
                return false;
        return true;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LeftoverScan(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.leaveLeftovers();
        state.ResumeTiming();
        Module1::RemoveProgramLeftovers();
        state.PauseTiming();
        if (!f.leftoversGone())
            state.SkipWithError("a leftover was kept");
        state.ResumeTiming();
    }
}

// The least any scan does: the names in the learners' folder and in each folder below it.
void BM_LeftoverScanPlainListing(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        qsizetype names = 0;
        const QDir res(f.res);
        names += res.entryList(QDir::Files).size();
        for (const QString& sub : res.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            names += QDir(f.res + sub).entryList(QDir::Files).size();
        benchmark::DoNotOptimize(names);
    }
}

BENCHMARK(BM_LeftoverScanPlainListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeftoverScan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LeftoverScan", "BM_LeftoverScanPlainListing");
    if (const auto t = reporter.times().find("BM_LeftoverScan"); t != reporter.times().end())
        std::printf("BM_LeftoverScan %.1f ms per start (%d learners, %d files each)\n", t->second, kLearners,
                    kFilesEach);
    benchmark::Shutdown();
    return 0;
}
