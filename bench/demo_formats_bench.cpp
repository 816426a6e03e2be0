// Reading a source port's demo, header and footer, as the demo notice does, against reading
// the same file's first and last 4 KB with the C library alone. The demos are the ports' own
// recordings of the fuzz corpus, each lengthened to ten minutes of standing still so that its
// two ends are far apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/bench_table.h"
#include "gamedata/demo_formats.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExtraTics = 35 * 600;
// Both read the same 8 KB; the reader opens by the DOS name, which looks the name up in its
// folder (most of what it costs beyond the reads), and parses what it read.
constexpr double kGoal = 2.0;

struct Format {
    const char* what;  // the row
    const char* recording;
    const char* dosName;
};

const Format kFormats[] = {
    {"demo Boom 202 header and footer vs its first and last 4 KB", "PORT_D9.LMP", "BOOM.LMP"},
    {"demo MBF 203 header and footer vs its first and last 4 KB", "PORT_D11.LMP", "MBF.LMP"},
    {"demo PrBoom+ 210 header and footer vs its first and last 4 KB", "PORT_D13.LMP", "PRBOOM.LMP"},
    {"demo PrBoom+ 214 header and footer vs its first and last 4 KB", "PORT_D17.LMP",
     "PRBOOMP.LMP"},
    {"demo MBF21 221 (Woof's footer) vs its first and last 4 KB", "PORT_W21.LMP", "MBF21.LMP"},
    {"demo DSDA-Doom extended header vs its first and last 4 KB", "PORT_X21.LMP", "DSDA.LMP"},
    {"demo 1.9 with Woof's footer vs its first and last 4 KB", "PORT_WV.LMP", "VANILLA.LMP"},
};
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

// The recording with kExtraTics of no input after its header; false when it cannot be read.
bool Lengthen(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DemoInfo info;
    PortDemo port;
    if (b.empty() ||
        ReadPortDemo(b.data(), b.size(), b.data(), b.size(), b.size(), info, port) != 1) {
        return false;
    }
    DemoFooter footer;
    size_t footerStart;
    ReadDemoFooter(b.data(), b.size(), footer, footerStart);
    size_t perTic = static_cast<size_t>(info.ticBytes) * info.players;
    size_t headerEnd = footerStart - 1 - static_cast<size_t>(info.tics) * perTic;
    size_t extra = static_cast<size_t>(kExtraTics) * perTic;
    b.insert(b.begin() + static_cast<long>(headerEnd), extra, 0);
    if (port.extended) {
        PutBe32(b, 8, Be32(b, 8) + static_cast<uint32_t>(extra));
        PutBe32(b, 12, Be32(b, 12) + kExtraTics);
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return out.good();
}

bool EnterDemoDirectory() {
    static int ready = -1;
    if (ready >= 0) {
        return ready == 1;
    }
    fs::path dir = fs::temp_directory_path() / "fragdock-demo-formats-bench";
    fs::create_directories(dir);
    ready = 1;
    for (const Format& f : kFormats) {
        fs::path corpus = fs::path(FRAGDOCK_SOURCE_DIR) / "fuzz/corpus/demo_header_fuzz";
        if (!Lengthen(corpus / f.recording, dir / f.dosName)) {
            ready = 0;
        }
    }
    fs::current_path(dir);
    return ready == 1;
}

// What any reader of both ends must do, with the C library alone.
size_t BareEnds(const char* name) {
    static uint8_t head[kDemoEndBytes];
    static uint8_t tail[kDemoEndBytes];
    FILE* f = std::fopen(name, "rb");
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fseek(f, -static_cast<long>(sizeof tail), SEEK_END);
    got += std::fread(tail, 1, sizeof tail, f);
    std::fclose(f);
    benchmark::DoNotOptimize(head);
    benchmark::DoNotOptimize(tail);
    return got;
}

void ReadOnce(const char* name) {
    DemoInfo info;
    PortDemo port;
    if (ReadPortDemoFile(name, info, port) != 1 || info.tics <= kExtraTics) {
        std::abort();
    }
    benchmark::DoNotOptimize(info);
    benchmark::DoNotOptimize(port);
}

void BM_PortDemo(benchmark::State& state) {
    static bool reported[kFormatCount] = {};
    const Format& f = kFormats[state.range(0)];
    if (!EnterDemoDirectory()) {
        state.SkipWithError("the corpus recordings cannot be read");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double readNs = 0;
    double bareNs = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        ReadOnce(f.dosName);
        auto b = Clock::now();
        benchmark::DoNotOptimize(BareEnds(f.dosName));
        auto c = Clock::now();
        readNs += std::chrono::duration<double, std::nano>(b - a).count();
        bareNs += std::chrono::duration<double, std::nano>(c - b).count();
    }
    double ratio = readNs / bareNs;
    state.counters["vs_both_ends"] = ratio;
    state.SetLabel(f.dosName);
    if (!reported[state.range(0)] && state.iterations() >= 1000) {
        AddBenchRow(f.what, ratio, kGoal);
        reported[state.range(0)] = true;
    }
}

BENCHMARK(BM_PortDemo)->DenseRange(0, kFormatCount - 1)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
