// One keystroke in the full dictionary window on a 100,000-word list: both searches of the headword
// list, the twelve rows read afresh and the small dictionary's meaning of the typed text, against
// std::lower_bound over the same sorted words in memory, measured in the same run.
#include "bench/RatioReporter.h"
#include "content/IndexedStringFile.h"
#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWords = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString list;
    std::vector<std::string> words;

    Fixture()
    {
        const QString d = dir.path() + u'/';
        QList<QByteArray> texts;
        for (int i = 0; i < kWords; ++i) {
            // Words of four to nine letters, spread over the alphabet.
            uint32_t x = uint32_t(i) * 2654435761u;
            std::string w;
            const int length = 4 + int(x % 6);
            for (int k = 0; k < length; ++k) {
                w += char('A' + x % 26);
                x = x * 1103515245u + 12345u;
            }
            words.push_back(w + std::to_string(i % 10));
        }
        std::sort(words.begin(), words.end());
        for (const std::string& w : words)
            texts << QByteArray::fromStdString(w);
        list = d + "MWD4b.ind";
        if (!WordList::writeIndexedStringFile(list, texts))
            std::abort();
        // The small dictionary over the same words: 36-byte records and a few bytes of meaning each.
        QByteArray idx, dic;
        for (const std::string& w : words) {
            QByteArray record = QByteArray::fromStdString(w).leftJustified(32, ' ');
            char start[4];
            qToLittleEndian<int32_t>(int32_t(dic.size() + 1), start);
            idx += record + QByteArray(start, 4);
            dic += "\xc1\xc2\xc3\xc4\xc5";
        }
        QDir().mkpath(d + "Res/Far");
        write(d + "Res/Far/DataIdx.Far", idx);
        write(d + "Res/Far/DataDic.Far", dic);
        programState().ProgramFolder = d;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    std::string typed(int i) const
    {
        const std::string& w = words[size_t((i * 7919) % kWords)];
        return w.substr(0, 3 + size_t(i % 3)); // a prefix, as while typing
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Keystroke(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        const QByteArray w = QByteArray::fromStdString(f.typed(i++));
        bool movedDown = false, found = false;
        int32_t n = Module1::FindWordInIndexBytes(w, f.list, true, movedDown, 0, found);
        if (!found)
            n = Module1::FindWordInIndexBytes(w, f.list, true, movedDown, 1, found);
        for (int row = 1; row <= 12; ++row)
            benchmark::DoNotOptimize(QuendaDic::ReadIndexedString(n - 1 + row, f.list));
        benchmark::DoNotOptimize(Module1::GetFarsiMeaning(QString::fromLatin1(w)));
    }
}

void BM_LowerBoundInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        const std::string w = f.typed(i++);
        benchmark::DoNotOptimize(std::lower_bound(f.words.begin(), f.words.end(), w));
    }
}

BENCHMARK(BM_LowerBoundInMemory);
BENCHMARK(BM_Keystroke);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Keystroke", "BM_LowerBoundInMemory");
    benchmark::Shutdown();
    return 0;
}
