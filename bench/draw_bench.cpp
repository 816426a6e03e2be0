// Drawing costs: a full-screen FillRect against clearing the four planes with memset
// (goal: ratio <= 2), and one 60-character line of SystemFont text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_table.h"
#include "bench/vs_memset.h"
#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {


void Prepare() {
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
}

// The measured runs of each alignment of the left edge.
RatioRuns fillRatios[8];

// Both are timed in the same loop so the ratio compares like with like. range(0) is the
// left edge: 0 fills whole rows, 1..7 make every row start with a masked byte.
void BM_FillRectVsMemset(benchmark::State& state) {
    Prepare();
    const int left = static_cast<int>(state.range(0));
    fillRatios[left].Add(TimeAgainstMemset(
        state, "fill", [left](int colour) { FillRect(left, 0, 639, 479, colour ^ 15); }));
}
BENCHMARK(BM_FillRectVsMemset)->DenseRange(0, 7)->Apply(RepeatedRuns<20000>);

void BM_DrawText60(benchmark::State& state) {
    Prepare();
    const char* line = "The quick brown fox jumps over the lazy dog: 0123456789 ABC.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawText(SystemFont, 3, 100, line, 15));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(line)));
}
BENCHMARK(BM_DrawText60);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double worstFillRatio = 0;
    for (const RatioRuns& runs : fillRatios) {
        worstFillRatio = runs.Median() > worstFillRatio ? runs.Median() : worstFillRatio;
    }
    if (worstFillRatio > 0) {
        std::printf("full-screen FillRect, worst alignment: %.2fx a memset (goal <= 2)\n",
                    worstFillRatio);
        AddBenchRow("full-screen FillRect, worst left-edge alignment / memset", worstFillRatio, 2);
    }
    benchmark::Shutdown();
    return 0;
}
