// Dressing the start screen with the whole-catalogue look (37 members, the largest of the
// extended looks) from the demo's extended library, against loading the same bitmaps alone. The
// look should cost little beyond its pictures.
#include "bench/StartScreenBench.h"
#include "shell/FormSelectBook.h"

namespace {

const StartScreenBench::Look kLook{QStringLiteral("setPicturesToControlsLindmoor3CorvaneAll"), "CorvaneAll.dll", 11};

void BM_LoadBitmapsAlone(benchmark::State& state)
{
    StartScreenBench::loadBitmapsAlone(state, kLook);
}
BENCHMARK(BM_LoadBitmapsAlone)->Unit(benchmark::kMillisecond);

void BM_CatalogueLookLoad(benchmark::State& state)
{
    StartScreenBench::prepare(kLook);
    for (auto _ : state) {
        FormSelectBook form;
        form.runLayout(kLook.procedure);
        benchmark::DoNotOptimize(form.ButtonPush.size());
    }
}
BENCHMARK(BM_CatalogueLookLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return StartScreenBench::run(argc, argv, kLook, "the demo's extended library is not built", "BM_CatalogueLookLoad");
}
