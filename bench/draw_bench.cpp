// Drawing costs: a full-screen FillRect against clearing the four planes with memset
// (goal: ratio <= 2), and one 60-character line of SystemFont text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

using Clock = std::chrono::steady_clock;

void Prepare() {
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
}

// Both are timed in the same loop so the ratio compares like with like. range(0) is the
// left edge: 0 fills whole rows, 1 makes every row start with a masked byte.
void BM_FillRectVsMemset(benchmark::State& state) {
    Prepare();
    const int left = static_cast<int>(state.range(0));
    double fillNs = 0;
    double memsetNs = 0;
    int colour = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int plane = 0; plane < 4; ++plane) {
            std::memset(Video().planes[plane], (colour >> plane) & 1 ? 0xFF : 0, kPlaneBytes);
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        FillRect(left, 0, 639, 479, colour ^ 15);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        memsetNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fillNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        colour = (colour + 1) & 15;
    }
    state.counters["fill_ns"] = fillNs / state.iterations();
    state.counters["memset_ns"] = memsetNs / state.iterations();
    state.counters["ratio"] = memsetNs > 0 ? fillNs / memsetNs : 0;
}
BENCHMARK(BM_FillRectVsMemset)->Arg(0)->Arg(1);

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

BENCHMARK_MAIN();
