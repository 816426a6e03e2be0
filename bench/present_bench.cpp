// Presenting a frame: turning the four planes into 32-bit pixels, against copying a finished
// 32-bit frame (goal: at most 2 times the copy) and against the write floor, filling that frame
// with one value (the conversion writes the frame once and reads a quarter of its size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_table.h"
#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// Times FrameToArgb and a memcpy of as many 32-bit pixels, first each alone for its throughput,
// then both in turn in one loop for their ratio. FillScreen runs before each timed conversion
// loop, so the planes hold random bits. Only the combined benchmark sets presentRatio, from which
// main makes the summary row.
constexpr size_t kPixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;

void FillScreen() {
    PlatformSetMode(0x12);
    // The fixed seed gives every run the same picture to convert.
    std::mt19937 random(7);
    for (auto& plane : Video().planes) {
        for (uint8_t& b : plane) {
            b = static_cast<uint8_t>(random());
        }
    }
}

void BM_PlanarToArgb(benchmark::State& state) {
    FillScreen();
    std::vector<uint32_t> out(kPixels);
    int w = 0, h = 0;
    for (auto _ : state) {
        FrameToArgb(out.data(), &w, &h);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the pixels as read, so it cannot drop writes that nothing here
        // uses.
        benchmark::ClobberMemory();
    }
    // Counts the bytes written, not the plane bytes read, so the throughput compares directly with
    // BM_MemcpyArgb.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_PlanarToArgb);

// A one-gadget change: the window converts only the 20 rows it touches.
void BM_GadgetRowsToArgb(benchmark::State& state) {
    FillScreen();
    std::vector<uint32_t> out(kPixels);
    for (auto _ : state) {
        FrameRowsToArgb(out.data(), 100, 120);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameWidth * 20 * 4);
}
BENCHMARK(BM_GadgetRowsToArgb);

void BM_MemcpyArgb(benchmark::State& state) {
    std::vector<uint32_t> in(kPixels, 0x12345678), out(kPixels);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kPixels * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_MemcpyArgb);

double presentRatio = 0;  // to the copy, of the last, measured run
double fillRatio = 0;     // to the fill, of the same run

// All three side by side in one run, so the ratios are printed with the numbers they came from.
void BM_PresentVsMemcpy(benchmark::State& state) {
    FillScreen();
    std::vector<uint32_t> in(kPixels, 0x12345678), out(kPixels);
    using Clock = std::chrono::steady_clock;
    Clock::duration convert{}, copy{}, fill{};
    int w = 0, h = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FrameToArgb(out.data(), &w, &h);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(out.data(), in.data(), kPixels * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        std::memset(out.data(), 0x5a, kPixels * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        convert += t1 - t0;
        copy += t2 - t1;
        fill += t3 - t2;
    }
    const double ratio = static_cast<double>(convert.count()) / static_cast<double>(copy.count());
    fillRatio = static_cast<double>(convert.count()) / static_cast<double>(fill.count());
    state.counters["ratio"] = ratio;
    state.counters["vs_memset"] = fillRatio;
    state.SetLabel("convert/memcpy = " + std::to_string(ratio) +
                   " (goal <= 2), convert/memset = " + std::to_string(fillRatio));
    presentRatio = ratio;
}
BENCHMARK(BM_PresentVsMemcpy);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (presentRatio > 0) {
        AddBenchRow("present: planes to the RGBA frame / memcpy of that frame", presentRatio, 2);
        AddBenchRow("present: planes to the RGBA frame / memset of that frame (write floor)",
                    fillRatio, 2);
    }
    benchmark::Shutdown();
    return 0;
}
