// Packed-archive speed: a look-up in a 10,000-record index and the extraction of a 5 MB member from
// a 500 MB archive, each against plain file reads of the same bytes measured in the same run.
#include "bench/RatioReporter.h"
#include "content/ArchiveFormat.h"
#include "content/JoinedArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One lazily built fixture supplies the files for both benchmark pairs: a large index for
// look-ups, and a three-record index with a big sparse data file for extraction. Each archive call
// is timed next to a hand-written loop of plain file calls on the same files. The reporter
// collects both times, and main prints the ratios once all runs are over.
constexpr int kRecords = 10000;
constexpr int64_t kArchiveSize = 500LL << 20;
constexpr int64_t kMemberSize = 5LL << 20;
// Plain seeks use this 0-based offset, while index records store 1-based starts, hence the + 1
// wherever a record is encoded.
constexpr int64_t kMemberStart = 250LL << 20; // 0-based
constexpr int32_t kSplit = 1234567;

// The temporary directory owns every file here and deletes them when the static fixture is
// destroyed at program exit.
struct Fixture {
    QTemporaryDir dir;
    QString bigIndex, bigData, smallIndex, smallData, target;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        bigIndex = d + "Index.IDX";
        bigData = d + "Joined.DLX";
        smallIndex = d + "Small.IDX";
        smallData = d + "Small.DLX";
        target = d + "Temp134~10.tmp";

        // 10,000 records over a small data file: only the index matters for look-ups.
        QByteArray index;
        // Counting from 100000 keeps every number six digits long, so the names' byte order equals
        // their numeric order and record i sits at position i, which the plain bisection relies
        // on.
        for (int i = 0; i < kRecords; ++i)
            index += Archive::encodeRecord(QByteArray("N") + QByteArray::number(100000 + i), i + 1,
                                           Archive::encodeSplitLength(0), Archive::RecordForm::Short);
        write(bigIndex, index);
        write(bigData, QByteArray(kRecords, 'x'));

        // 500 MB data file, sparse except for the 5 MB member in its middle.
        QByteArray member(kMemberSize, Qt::Uninitialized);
        // The pattern runs 3, 10, 17 and so on, wrapping at a byte, so the member holds real data,
        // unlike the sparse area around it.
        for (int64_t i = 0; i < kMemberSize; ++i)
            member[qsizetype(i)] = char(i * 7 + 3);
        QFile data(smallData);
        if (!data.open(QIODevice::WriteOnly) || !data.resize(kArchiveSize) || !data.seek(kMemberStart)
            || data.write(member) != member.size())
            std::abort();
        data.close();
        QByteArray small;
        small += Archive::encodeRecord("BEFORE", 1, Archive::encodeSplitLength(0), Archive::RecordForm::Short);
        // No length is passed in: MEMBER starts at 262,144,001 and ZZZ at 267,386,881, and the
        // difference is exactly the member's 5,242,880 bytes.
        small += Archive::encodeRecord("MEMBER", int32_t(kMemberStart + 1), Archive::encodeSplitLength(kSplit),
                                       Archive::RecordForm::Short);
        small += Archive::encodeRecord("ZZZ", int32_t(kMemberStart + kMemberSize + 1), Archive::encodeSplitLength(0),
                                       Archive::RecordForm::Short);
        write(smallIndex, small);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Lookup(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        int32_t start = 0, split = 0, length = 0;
        // 7919 shares no factor with 10,000, so successive look-ups jump about the index: i = 1
        // asks for record 7919, i = 2 for 5838.
        const QString name = QStringLiteral("n%1").arg(100000 + (i * 7919) % kRecords);
        benchmark::DoNotOptimize(Archive::findEntry(name, f.bigIndex, Archive::RecordForm::Short, start, split, length));
        ++i;
    }
}

// The same bytes with plain reads: open the index and read the records a bisection touches.
void BM_LookupPlainReads(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = QFile::encodeName(f.bigIndex);
    int i = 0;
    for (auto _ : state) {
        const int wanted = (i * 7919) % kRecords;
        // Opening and closing inside the loop charges their cost to each look-up.
        const int fd = ::open(path.constData(), O_RDONLY);
        char record[20];
        int low = 0, high = kRecords;
        // Keeps low <= wanted < high. For 7919 the probes 5000 and 7500 raise low, then 8750
        // lowers high.
        while (high - low > 1) {
            const int mid = (low + high) / 2;
            benchmark::DoNotOptimize(::pread(fd, record, sizeof record, off_t(mid) * 20));
            (wanted < mid ? high : low) = mid;
        }
        // The loop never probes record 0, so the record finally settled on is read here.
        benchmark::DoNotOptimize(::pread(fd, record, sizeof record, off_t(low) * 20));
        ::close(fd);
        ++i;
    }
}

void BM_Extract(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Archive::ExtractRequest r;
        r.name = QStringLiteral("member");
        r.target = f.target;
        r.indexPath = f.smallIndex;
        r.dataPath = f.smallData;
        // An empty result means failure; the reporter stores no time for a run with an error, so
        // no ratio is printed.
        if (Archive::extract(r).isEmpty())
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(state.iterations() * kMemberSize);
}

// The same bytes with plain reads and one plain write of the target.
void BM_ExtractPlainCopy(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile::remove(f.target); // as the extractor does
        QFile in(f.smallData), out(f.target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || !in.seek(kMemberStart))
            state.SkipWithError("open failed");
        out.write(in.read(kMemberSize));
    }
    state.SetBytesProcessed(state.iterations() * kMemberSize);
}

BENCHMARK(BM_LookupPlainReads);
BENCHMARK(BM_Lookup);
// Both extraction benchmarks need the same unit, because the ratio divides the reported times
// without converting them.
BENCHMARK(BM_ExtractPlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Building the files here keeps their cost ahead of every benchmark.
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Lookup", "BM_LookupPlainReads");
    reporter.printRatio("BM_Extract", "BM_ExtractPlainCopy");
    benchmark::Shutdown();
    return 0;
}
