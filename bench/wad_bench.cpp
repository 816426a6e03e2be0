// WAD inspection against a bare read of the same directory bytes, and drawing a level plan
// against clearing the whole screen. Uses the Freedoom data of Debian's freedoom package.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gamedata/map_viewer.h"
#include "gamedata/wad_inspect.h"
#include "platform/platform.h"
#include "toolkit/video.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kDosName = "FREEDM2.WAD";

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
    fs::current_path(dir);
    ready = true;
    return true;
}

// What any reader must do: open, read the header, read the directory's bytes, close.
size_t BareDirectoryRead(std::vector<uint8_t>& buffer) {
    FILE* f = DosOpen(kDosName, "rb");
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
    if (InspectWad(kDosName) != 1) {
        std::abort();
    }
    benchmark::DoNotOptimize(WadInspection);
}

void BareReadOnce() {
    static std::vector<uint8_t> buffer;
    benchmark::DoNotOptimize(BareDirectoryRead(buffer));
}

void DrawMap01Once() {
    if (LoadMapLumps(kDosName, "MAP01") != 1) {
        std::abort();
    }
    FitMapToArea(95, 70, 535, 390);
    DrawMapLines(95, 390);
    DrawMapThings(95, 390);
    FreeMapLumps();
}

void ClearScreenOnce() {
    for (auto& plane : Video().planes) {
        std::memset(plane, 0x55, sizeof plane);
    }
    benchmark::ClobberMemory();
}

void BM_InspectFreedoom2(benchmark::State& state) {
    if (!EnterGameDirectory()) {
        state.SkipWithError("freedoom2.wad is not installed");
        return;
    }
    for (auto _ : state) {
        InspectOnce();
    }
    double ratio = SecondsPerCall(200, InspectOnce) / SecondsPerCall(200, BareReadOnce);
    state.counters["vs_bare_read"] = ratio;
    state.SetLabel(ratio <= 1.5 ? "goal <= 1.5x met" : "goal <= 1.5x MISSED");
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

}  // namespace

BENCHMARK_MAIN();
