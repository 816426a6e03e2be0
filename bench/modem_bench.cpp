// Building the modem database "fragdock.mdm" from a modem list of 3,000 modems, as a ratio
// to reading and parsing that list (goal <= 20): the build adds sorting, the notice and one
// write of the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_table.h"
#include "platform/platform.h"
#include "serial/modem.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

constexpr int kModems = 3000;

// A folder of this run's own, removed at exit.
std::string gDir;

void RemoveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(gDir, ignored);
}

// The list in a scattered name order, so the build has real sorting to do.
void EnterListDir() {
    if (!gDir.empty()) {
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "fragdock-modem-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::abort();
    }
    gDir = pattern;
    std::atexit(RemoveDir);
    FILE* list = std::fopen("modem.str", "wb");
    for (int i = 0; i < kModems; ++i) {
        int n = (i * 7919) % kModems;
        std::fprintf(list, "%s modem %04d\r\nAT&F&C1&D2S0=0V1X4\r\n+++ATH0\r\n%d\r\n\r\n",
                     n % 3 == 0 ? "acme" : "Zoom", n, 2400 << (n % 5));
    }
    std::fclose(list);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
}

double gRatio = 0;

// Both timed in one loop, so the ratio compares like with like.
void BM_BuildModemDatabaseVsParsingTheList(benchmark::State& state) {
    EnterListDir();
    using Clock = std::chrono::steady_clock;
    double parseNs = 0, buildNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FILE* list = DosOpen("modem.str", "rb");
        int32_t count = 0;
        uint8_t* records = ReadModemList(list, &count);
        std::fclose(list);
        std::free(records);
        const auto t1 = Clock::now();
        DosRemove("fragdock.mdm");
        if (OpenModemDatabase() != 1) {
            state.SkipWithError("the database was not built");
            break;
        }
        CloseModemDatabase();
        const auto t2 = Clock::now();
        if (count != kModems) {
            state.SkipWithError("the list did not parse whole");
            break;
        }
        parseNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        buildNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["parse_ms"] = parseNs / state.iterations() / 1e6;
    state.counters["build_ms"] = buildNs / state.iterations() / 1e6;
    gRatio = parseNs > 0 ? buildNs / parseNs : 0;
    state.counters["ratio"] = gRatio;
}
BENCHMARK(BM_BuildModemDatabaseVsParsingTheList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gRatio > 0) {
        std::printf(
            "building fragdock.mdm from 3,000 modems: %.2fx parsing modem.str (goal <= 20)\n",
            gRatio);
        AddBenchRow("Building fragdock.mdm from a modem.str of 3,000 modems / parsing it", gRatio,
                    20);
    }
    return 0;
}
