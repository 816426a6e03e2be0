// The file requester's pattern over a folder of 118 names: the field full of stars before a
// character no name holds, as a ratio to the start-up pattern "*.WAD" (goal <= 4). Trying
// every place each star may stop took 1.8 s for this folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/bench_table.h"
#include "requesters/file_requester.h"

namespace {

constexpr int kNames = 118;

// 8.3 names of every length, WADs among them.
struct Folder {
    char names[kNames][13];
    Folder() {
        static const char* const kExtensions[] = {"WAD", "LMP", "TXT", "", "DEH"};
        for (int i = 0; i < kNames; ++i) {
            char stem[9] = "ABCDEFGH";
            stem[1 + i % 8] = '\0';
            const char* ext = kExtensions[i % 5];
            std::snprintf(names[i], sizeof names[i], "%s%s%s", stem, ext[0] != '\0' ? "." : "",
                          ext);
        }
    }
};

const Folder folder;

int MatchFolder(const char* pattern) {
    int matched = 0;
    for (const auto& name : folder.names) {
        matched += MatchPattern(pattern, name);
    }
    return matched;
}

double gRatio = 0;

// Both timed in one loop, so the ratio compares like with like.
void BM_StarsVsPlainPattern(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double starsNs = 0, plainNs = 0;
    int matched = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        matched += MatchFolder("*************X");
        const auto t1 = Clock::now();
        matched += MatchFolder("*.WAD");
        const auto t2 = Clock::now();
        starsNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(matched);
    state.counters["stars_us"] = starsNs / state.iterations() / 1e3;
    state.counters["plain_us"] = plainNs / state.iterations() / 1e3;
    gRatio = plainNs > 0 ? starsNs / plainNs : 0;
    state.counters["ratio"] = gRatio;
}
BENCHMARK(BM_StarsVsPlainPattern)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gRatio > 0) {
        std::printf("13 stars over 118 names: %.2fx \"*.WAD\" (goal <= 4)\n", gRatio);
        AddBenchRow("File pattern of 13 stars over 118 names / \"*.WAD\"", gRatio, 4);
    }
    return 0;
}
