// One subtitle tick of the newer movie player over 5,000 lines showing a Farsi caption (search,
// boxes, shaping for the display font, label), against the bare line search in the same run. The
// goal: a tick well within its 10 ms interval.
#include "bench/RatioReporter.h"
#include "controls/FarsiShaper.h"
#include "core/ProgramState.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/SubtitleSync.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

QList<Movies::SubtitleLineRecord> lines()
{
    QList<Movies::SubtitleLineRecord> l{Movies::SubtitleLineRecord{}};
    for (int i = 0; i < 5000; ++i)
        l << Movies::SubtitleLineRecord{1000 + 2000 * i, 2500 + 2000 * i, QStringLiteral("Mina: line %1").arg(i),
                                        QString::fromUtf8("او مادرم است. او معلم است و کتاب می‌خواند."), {}};
    return l;
}

// the line the benchmark shows: the last one, so the search walks every line
constexpr int kPosition = 1000 + 2000 * 4999 + 700;

void BM_BareSearch(benchmark::State& state)
{
    const auto l = lines();
    for (auto _ : state)
        benchmark::DoNotOptimize(Movies::findSubtitleLine(l, kPosition, 0));
}
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMicrosecond);

void BM_TickFarsiCaption(benchmark::State& state)
{
    ProgramState& s = programState();
    s.ContentVersion = 2;
    Movies::setMediaEngineFactory([](QObject* parent) { return std::make_unique<Movies::FakeMediaEngine>(parent); });
    Movies::FakeMediaEngine::openEverything = true;
    Movies::FakeMediaEngine::nextDurationMs = kPosition + 5000;
    s.MovieFile = QStringLiteral("/bench/movie.avi");
    Movies::MoviePlayerWindow& w = Movies::FormPlayMovieWMP2();
    if (!w.Form_Load()) {
        state.SkipWithError("the player did not load");
        return;
    }
    w.SubtitleLines = lines();
    w.setCheckEnglish(1);
    w.engine()->play();
    auto* fake = static_cast<Movies::FakeMediaEngine*>(w.engine());
    int step = 0;
    for (auto _ : state) {
        // alternate between two positions of the line so the caption is laid out afresh each tick
        fake->setPositionMs(kPosition + (step++ % 2));
        w.TextBoxTranslate->clear();
        w.TimerMovie_Timer();
    }
    Movies::resetMoviePlayers();
}
BENCHMARK(BM_TickFarsiCaption)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUENDA_AUDIO_SILENT", "1");
    QApplication app(argc, argv);
    // A glyph table so the caption is shaped as for the display font.
    Module3::FarsiGlyphTableRecord record;
    const QString tables = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/bin/CharMicrosoft.bin");
    QFile f(tables);
    if (f.open(QIODevice::ReadOnly) && Module3::ParseCharTables(f.readAll(), record))
        Module3::SetCharTables(record);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TickFarsiCaption", "BM_BareSearch");
    return 0;
}
