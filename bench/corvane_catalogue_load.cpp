// Dressing the start screen with the whole-catalogue look (37 members, the largest of the
// extended looks) from the demo's extended library, against loading the same bitmaps alone. The
// look should cost little beyond its pictures.
#include "bench/RatioReporter.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks take this one name, the first to list the look's pictures and the second to
// apply the look, so they deal with the same set.
const QString kLook = QStringLiteral("setPicturesToControlsLindmoor3CorvaneAll");

intptr_t library()
{
    // Loaded on the first call and kept for the whole run. A zero handle is kept as well, which is
    // why main() tests it before a benchmark starts.
    static const intptr_t handle =
        Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/CorvaneAll.dll"));
    return handle;
}

// The reset has to come first, or it would undo the edition, pack and library handle set after it.
void prepare()
{
    resetProgramState();
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 11;
    s.ResourceDllHandle = library();
}

void BM_LoadBitmapsAlone(benchmark::State& state)
{
    prepare();
    // The names are gathered before the timed loop, so the table look-up isn't counted as loading.
    // Entries marked none carry no picture to load and are left out.
    const Skins::LayoutTable table = Skins::layoutTable(QStringLiteral("FormSelectBook"), kLook);
    QStringList names{table.background};
    for (const Skins::MemberSpec& m : table.members)
        for (const Skins::PictureSpec& p : m.pictures)
            if (!p.none)
                names << p.name;
    QWidget owner;
    for (auto _ : state) {
        for (const QString& name : names) {
            QPixmap p = Module1::LoadPictureFromResDll(&owner, library(), name, false);
            benchmark::DoNotOptimize(p.cacheKey());
        }
    }
}
BENCHMARK(BM_LoadBitmapsAlone)->Unit(benchmark::kMillisecond);

void BM_CatalogueLookLoad(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        // The form is built and destroyed inside the loop, so its own cost counts towards the
        // look.
        FormSelectBook form;
        form.runLayout(kLook);
        benchmark::DoNotOptimize(form.ButtonPush.size());
    }
}
BENCHMARK(BM_CatalogueLookLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing library ends the run with 0, so it is reported but doesn't count as a failure.
    if (!library()) {
        std::fprintf(stderr, "the demo's extended library is not built\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CatalogueLookLoad", "BM_LoadBitmapsAlone");
    benchmark::Shutdown();
    return 0;
}
