// The screen benchmarks' yardstick: clearing the four planes with memset, timed in the same
// loop as the work so the ratio compares like with like.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/platform.h"

// Times `work(colour)` against a memset of the four planes; sets the counters
// "<name>_ns", "memset_ns" and "ratio" (work / memset) and returns the ratio.
template <class Work>
double TimeAgainstMemset(benchmark::State& state, const char* name, Work work) {
    using Clock = std::chrono::steady_clock;
    double workNs = 0;
    double memsetNs = 0;
    int colour = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int plane = 0; plane < 4; ++plane) {
            std::memset(Video().planes[plane], (colour >> plane) & 1 ? 0xFF : 0, kPlaneBytes);
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        work(colour);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        memsetNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        workNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        colour = (colour + 1) & 15;
    }
    state.counters[std::string(name) + "_ns"] = workNs / state.iterations();
    state.counters["memset_ns"] = memsetNs / state.iterations();
    const double ratio = memsetNs > 0 ? workNs / memsetNs : 0;
    state.counters["ratio"] = ratio;
    return ratio;
}
