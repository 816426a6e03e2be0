// Reading the levels' own names from freedoom2.wad's DEHACKED lump (what the main screen does
// at start-up and after an add-on WAD is picked), and reading a demo's header and length (the
// notice after picking a demo), each against a bare read of the same WAD's directory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/bench_table.h"
#include "gamedata/demo_header.h"
#include "gamedata/level_names.h"
#include "platform/platform.h"
#include "settings/game_mode.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
// The directory is read anyway; the DEHACKED lump is 20 KB more, read and parsed by line.
constexpr double kNamesGoal = 4.0;
constexpr double kDemoGoal = 1.0;   // a demo of seconds costs no more than a directory

// A scratch game directory with freedoom2.wad as DOOM2.WAD and a real recording.
bool EnterGameDirectory() {
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!fs::exists(kFreedoom2)) {
        return false;
    }
    fs::path dir = fs::temp_directory_path() / "fragdock-level-names-bench";
    fs::create_directories(dir);
    std::error_code ignored;
    fs::remove(dir / "DOOM2.WAD", ignored);
    fs::create_symlink(kFreedoom2, dir / "DOOM2.WAD");
    fs::copy_file(fs::path(FRAGDOCK_SOURCE_DIR) / "tests/gamedata/data/DM2.LMP", dir / "DM2.LMP",
                  fs::copy_options::overwrite_existing);
    fs::current_path(dir);
    IsDoom2 = 1;
    ready = true;
    return true;
}

// What any reader must do: open, read the header, read the directory's bytes, close.
void BareDirectoryRead() {
    static std::vector<uint8_t> buffer;
    FILE* f = DosOpen("DOOM2.WAD", "rb");
    uint8_t header[12];
    size_t got = std::fread(header, 1, sizeof header, f);
    int32_t count, offset;
    std::memcpy(&count, header + 4, 4);
    std::memcpy(&offset, header + 8, 4);
    buffer.resize(size_t(count) * 16);
    std::fseek(f, offset, SEEK_SET);
    got += std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
}

void ReadNames() {
    LoadLevelNames();
    if (WadLevelName("MAP01") == nullptr) {
        std::abort();
    }
}

// The notice's reading without the notice: open, read the file, parse the header and tics.
void ReadDemo() {
    static uint8_t bytes[1 << 16];
    FILE* f = DosOpen("DM2.LMP", "rb");
    size_t size = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    DemoInfo info;
    if (ReadDemoInfo(bytes, size, false, info) != 1) {
        std::abort();
    }
    benchmark::DoNotOptimize(info);
}

double SecondsPerCall(int calls, void (*body)()) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        body();
    }
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / calls;
}

void Measure(benchmark::State& state, void (*body)(), const char* what, double goal,
             bool& reported) {
    if (!EnterGameDirectory()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    for (auto _ : state) {
        body();
    }
    double ratio = SecondsPerCall(200, body) / SecondsPerCall(200, BareDirectoryRead);
    state.counters["vs_directory_read"] = ratio;
    // The framework runs this more than once to find its iteration count: one row.
    if (!reported) {
        AddBenchRow(what, ratio, goal);
        reported = true;
    }
}

void BM_LevelNamesFreedoom2(benchmark::State& state) {
    static bool reported = false;
    Measure(state, ReadNames, "level names of freedoom2.wad vs its directory read", kNamesGoal,
            reported);
}

void BM_DemoHeader(benchmark::State& state) {
    static bool reported = false;
    Measure(state, ReadDemo, "demo header and length vs a WAD directory read", kDemoGoal, reported);
}

BENCHMARK(BM_LevelNamesFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
