// Dressing the start screen of edition 10 pack 10 (22 members, the largest classic look) from the
// demo's resource library, against loading the same bitmaps alone. The look should cost little
// beyond its pictures.
#include "bench/StartScreenBench.h"
#include "shell/FormSelectBook.h"

namespace {

const StartScreenBench::Look kLook{QStringLiteral("setPicturesToControlsLindmoor3Omnibound"), "Lindmoor32.dll", 10};

void BM_LoadBitmapsAlone(benchmark::State& state)
{
    StartScreenBench::loadBitmapsAlone(state, kLook);
}
BENCHMARK(BM_LoadBitmapsAlone)->Unit(benchmark::kMillisecond);

void BM_StartScreenLoad(benchmark::State& state)
{
    StartScreenBench::prepare(kLook);
    for (auto _ : state) {
        FormSelectBook form;
        form.Form_Load();
        benchmark::DoNotOptimize(form.ButtonPush.size());
    }
}
BENCHMARK(BM_StartScreenLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return StartScreenBench::run(argc, argv, kLook, "the demo's resource library is not built", "BM_StartScreenLoad");
}
