#pragma once
// What the start-screen benchmarks share: the look's demo library loaded once, the program state of
// edition 10 with the look's pack, the baseline of loading the look's bitmaps alone, and the run
// that prints the dressing's time as a ratio to that baseline.
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"
#include "skins/LayoutFamilies.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace StartScreenBench {

struct Look {
    QString procedure;
    const char* library; ///< file name in the build's demo/resources
    int16_t pack;        ///< the pack of edition 10 that shows the look
};

inline intptr_t library(const Look& look)
{
    static const intptr_t handle = Platform::loadResourceLibrary(
        QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/") + QString::fromLatin1(look.library));
    return handle;
}

inline void prepare(const Look& look)
{
    resetProgramState();
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = look.pack;
    s.ResourceDllHandle = library(look);
}

/// The baseline: every bitmap the look names, background first, loaded from the library.
inline void loadBitmapsAlone(benchmark::State& state, const Look& look)
{
    prepare(look);
    const Skins::LayoutTable table = Skins::layoutTable(QStringLiteral("FormSelectBook"), look.procedure);
    QStringList names{table.background};
    for (const Skins::MemberSpec& m : table.members)
        for (const Skins::PictureSpec& p : m.pictures)
            if (!p.none)
                names << p.name;
    QWidget owner;
    for (auto _ : state) {
        for (const QString& name : names) {
            QPixmap p = Module1::LoadPictureFromResDll(&owner, library(look), name, false);
            benchmark::DoNotOptimize(p.cacheKey());
        }
    }
}

/// Runs the program's benchmarks (none when the library is not built, saying `missing`) and prints
/// `measured` as a ratio to the baseline "BM_LoadBitmapsAlone".
inline int run(int argc, char** argv, const Look& look, const char* missing, const char* measured)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!library(look)) {
        std::fprintf(stderr, "%s\n", missing);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(measured, "BM_LoadBitmapsAlone");
    benchmark::Shutdown();
    return 0;
}

} // namespace StartScreenBench
