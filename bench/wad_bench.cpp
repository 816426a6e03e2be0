// WAD inspection, the level names of the DEHACKED lump and a demo's header, each against a bare
// read of the same directory bytes, and drawing a level plan against clearing the whole
// screen. Uses the Freedoom data of Debian's freedoom package.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/bench_table.h"
#include "gamedata/demo_header.h"
#include "gamedata/level_names.h"
#include "gamedata/wad_inspect.h"
#include "platform/platform.h"
#include "screens/map_viewer.h"
#include "screens/wad_notices.h"
#include "settings/game_mode.h"
#include "toolkit/video.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kDosName = "FREEDM2.WAD";
constexpr const char* kDemoName = "DM2.LMP";  // a two-player recording of the real game
constexpr double kInspectGoal = 1.5;          // the directory read and a look at each name
// The directory is read anyway; the DEHACKED lump is 20 KB more, read and parsed by line.
constexpr double kNamesGoal = 4.0;
constexpr double kDemoGoal = 1.0;  // a demo of seconds costs no more than a directory

// A scratch game directory holding the WAD under a DOS name.
bool EnterGameDirectory() {
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!fs::exists(kFreedoom2)) {
        return false;
    }
    fs::path dir = fs::temp_directory_path() / "fragdock-wad-bench";
    fs::create_directories(dir);
    fs::path link = dir / kDosName;
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_symlink(kFreedoom2, link);
    fs::copy_file(fs::path(FRAGDOCK_SOURCE_DIR) / "tests/gamedata/data" / kDemoName,
                  dir / kDemoName, fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    ready = true;
    return true;
}

// What any reader must do: open, read the header, read the directory's bytes, close; with the
// C library alone, so the anchor costs nothing of the program's own file layer.
size_t BareDirectoryRead(std::vector<uint8_t>& buffer) {
    FILE* f = std::fopen(kDosName, "rb");
    uint8_t header[12];
    size_t got = std::fread(header, 1, sizeof header, f);
    int32_t count, offset;
    std::memcpy(&count, header + 4, 4);
    std::memcpy(&offset, header + 8, 4);
    buffer.resize(size_t(count) * 16);
    std::fseek(f, offset, SEEK_SET);
    got += std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    return got;
}

double SecondsPerCall(int calls, void (*body)()) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        body();
    }
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / calls;
}

void InspectOnce() {
    WadInspectionResult result = InspectWad(kDosName);
    if (!result.read) {
        std::abort();
    }
    benchmark::DoNotOptimize(result);
}

void BareReadOnce() {
    static std::vector<uint8_t> buffer;
    benchmark::DoNotOptimize(BareDirectoryRead(buffer));
}

void DrawMap01Once() {
    MapTables map = {};
    if (LoadMapLumps(kDosName, "MAP01", map) != 1) {
        std::abort();
    }
    const MapFit fit = FitMapToArea(map, 95, 70, 535, 390);
    DrawMapLines(map, fit, 95, 70, 535, 390);
    DrawMapThings(map, fit, 95, 70, 535, 390);
    FreeMapLumps(map);
}

// The names as the main screen reads them from a main WAD: its DEHACKED lump's strings.
void ReadNamesOnce() {
    static LevelNameTable originals;
    static LevelNameTable table;
    IsDoom2 = 1;
    FillOriginalNames(originals);
    FILE* f = DosOpen(kDosName, "rb");
    WadSource src = {f, nullptr, 0};
    std::memset(&table, 0, sizeof table);
    if (f == nullptr || ApplyWadLevelNames(src, originals, table) != 1 ||
        table.names[0][0] == '\0') {
        std::abort();
    }
    std::fclose(f);
}

// The demo notice's reading without the notice: open, read, parse the header and the tics.
void ReadDemoOnce() {
    static uint8_t bytes[1 << 16];
    FILE* f = DosOpen(kDemoName, "rb");
    size_t size = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    DemoInfo info;
    if (ReadDemoInfo(bytes, size, false, info) != 1) {
        std::abort();
    }
    benchmark::DoNotOptimize(info);
}

constexpr int kRounds = 15;
constexpr int kCallsPerRound = 100;

// A reader against the bare directory read, once into the summary table (the framework runs
// a benchmark more than once to find its iteration count).
void AgainstDirectoryRead(benchmark::State& state, void (*body)(), const char* what, double goal,
                          bool& reported) {
    if (!EnterGameDirectory()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    for (auto _ : state) {
        body();
    }
    // Rounds of the two in turns, the median round's ratio: the machine's pace drifts over a run
    // and moved two series timed one after the other apart.
    RatioRuns rounds;
    for (int round = 0; round < kRounds; ++round) {
        const bool bodyFirst = round % 2 == 0;
        const double first = SecondsPerCall(kCallsPerRound, bodyFirst ? body : BareReadOnce);
        const double second = SecondsPerCall(kCallsPerRound, bodyFirst ? BareReadOnce : body);
        rounds.Add(bodyFirst ? first / second : second / first);
    }
    const double ratio = rounds.Median();
    state.counters["vs_bare_read"] = ratio;
    if (!reported) {
        AddBenchRow(what, ratio, goal);
        reported = true;
    }
}

void BM_LevelNamesFreedoom2(benchmark::State& state) {
    static bool reported = false;
    AgainstDirectoryRead(state, ReadNamesOnce, "level names of freedoom2.wad vs its directory read",
                         kNamesGoal, reported);
}

void BM_DemoHeader(benchmark::State& state) {
    static bool reported = false;
    AgainstDirectoryRead(state, ReadDemoOnce, "demo header and length vs a WAD directory read",
                         kDemoGoal, reported);
}

void ClearScreenOnce() {
    for (auto& plane : Video().planes) {
        std::memset(plane, 0x55, sizeof plane);
    }
    benchmark::ClobberMemory();
}

void BM_InspectFreedoom2(benchmark::State& state) {
    static bool reported = false;
    AgainstDirectoryRead(state, InspectOnce,
                         "WAD inspection of freedoom2.wad vs its directory read", kInspectGoal,
                         reported);
}

void BM_BareDirectoryRead(benchmark::State& state) {
    if (!EnterGameDirectory()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    for (auto _ : state) {
        BareReadOnce();
    }
}

void BM_ShowMap01(benchmark::State& state) {
    if (!EnterGameDirectory()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    for (auto _ : state) {
        DrawMap01Once();
    }
    state.counters["vs_screen_memset"] =
        SecondsPerCall(100, DrawMap01Once) / SecondsPerCall(100, ClearScreenOnce);
}

void BM_ScreenMemset(benchmark::State& state) {
    for (auto _ : state) {
        ClearScreenOnce();
    }
}

BENCHMARK(BM_InspectFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDirectoryRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowMap01)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenMemset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelNamesFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
