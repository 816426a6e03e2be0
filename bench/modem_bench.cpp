// The modem database "fragdock.mdm": building it from a modem list of 3,000 modems, as a ratio
// to reading and parsing that list (goal <= 20): the build adds sorting, the notice and one
// write of the file. And the "Select" list opening over a built database of 1,000, 10,000
// and 100,000 modems, as a ratio to reading that file once with plain fopen and fread
// (goal <= 3), timed in the same loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "platform/platform.h"
#include "serial/modem.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kModems = 3000;
constexpr int kLargestSelect = 100000;
constexpr double kSelectGoal = 3;

// A folder of this run's own, removed at exit.
std::string gDir;

void RemoveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(gDir, ignored);
}

// A list of `modems` in a scattered name order, so the build has real sorting to do.
void WriteList(const char* path, int modems) {
    FILE* list = std::fopen(path, "wb");
    for (int i = 0; i < modems; ++i) {
        int n = int((int64_t(i) * 7919) % modems);
        std::fprintf(list, "%s modem %06d\r\nAT&F&C1&D2S0=0V1X4\r\n+++ATH0\r\n%d\r\n\r\n",
                     n % 3 == 0 ? "acme" : "Zoom", n, 2400 << (n % 5));
    }
    std::fclose(list);
}

void EnterScratchDir() {
    if (!gDir.empty()) {
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "fragdock-modem-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::abort();
    }
    gDir = pattern;
    std::atexit(RemoveDir);
    WriteList("modem.str", kModems);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    InitMouse();
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double gRatio = 0;

// Both timed in one loop, so the ratio compares like with like.
void BM_BuildModemDatabaseVsParsingTheList(benchmark::State& state) {
    EnterScratchDir();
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

// The anchor: the whole file read once into memory.
size_t ReadWhole(const char* path) {
    static std::vector<char> buffer;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    buffer.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    return got;
}

struct SelectTimes {
    double selectMs;
    double anchorMs;
};
std::map<int, SelectTimes> gSelect;

// "Select" in the modem dialog with the database built: the list of every modem's name
// opened and cancelled at once.
void BM_ModemSelectListOpens(benchmark::State& state) {
    EnterScratchDir();
    const int modems = int(state.range(0));
    const std::string dir = gDir + "/select" + std::to_string(modems);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    if (!std::filesystem::exists("fragdock.mdm")) {
        WriteList("modem.str", modems);
        if (OpenModemDatabase() != 1) {
            state.SkipWithError("the database was not built");
            return;
        }
        CloseModemDatabase();
    }
    std::vector<double> opening, anchor;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ReadWhole("fragdock.mdm"));
        const auto t1 = Clock::now();
        PlatformUseScript("key Esc\nkey F10\n");
        benchmark::DoNotOptimize(SelectModem());
        const auto t2 = Clock::now();
        PlatformUseScript(nullptr);
        anchor.push_back(Seconds(t1 - t0));
        opening.push_back(Seconds(t2 - t1));
    }
    std::filesystem::current_path(gDir);
    const SelectTimes t = {Median(opening) * 1000, Median(anchor) * 1000};
    gSelect[modems] = t;
    state.counters["open_ms"] = t.selectMs;
    state.counters["read_once_ms"] = t.anchorMs;
    state.counters["ratio"] = t.anchorMs > 0 ? t.selectMs / t.anchorMs : 0;
    state.SetLabel("goal <= 3");
}
BENCHMARK(BM_ModemSelectListOpens)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLargestSelect)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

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
    auto small = gSelect.find(10000);
    auto large = gSelect.find(kLargestSelect);
    if (large != gSelect.end() && large->second.anchorMs > 0) {
        const double ratio = large->second.selectMs / large->second.anchorMs;
        // Ten times the modems should cost at most about ten times as much; 15x allows for
        // the fixed cost of drawing the list being smaller at 10,000.
        const double growth = small != gSelect.end() && small->second.selectMs > 0
                                  ? large->second.selectMs / small->second.selectMs
                                  : 0;
        const bool linear = growth > 0 && growth <= 15;
        std::printf(
            "modem Select list, 100,000 modems: %.1f ms, %.2fx reading fragdock.mdm once "
            "(%.1f ms; goal <= %g); 10,000 -> 100,000 modems: %.1fx the time (%s)\n",
            large->second.selectMs, ratio, large->second.anchorMs, kSelectGoal, growth,
            linear ? "linear" : "NOT linear");
        char what[160];
        std::snprintf(what, sizeof what,
                      "modem Select list of 100,000 modems / reading fragdock.mdm once "
                      "(10k->100k %.1fx: %s)",
                      growth, linear ? "linear" : "NOT linear");
        AddBenchRow(what, ratio, kSelectGoal);
    }
    return 0;
}
