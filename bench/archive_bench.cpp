// Opening a 100 MB add-on archive the first time (unpacked into the cache) and the second time
// (hashed and found there), each against libzip's own listing of the same archive; the second
// opening also against one plain read of the archive's bytes, what hashing them must cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "platform/archive.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWads = 4;                       // a megawad, its music, two more
constexpr size_t kWadBytes = 50u << 20;        // each; they pack to about half
constexpr uint64_t kArchiveBytes = 90u << 20;  // at least this, or the archive is made again
constexpr double kFirstGoal = 60000;           // inflating and writing 200 MB vs its directory
constexpr double kSecondGoal = 3000;           // hashing 100 MB vs its directory
constexpr double kSecondVsReadGoal = 2.0;      // hashing costs no more than the read it follows

fs::path Scratch() {
    return fs::temp_directory_path() / "fragdock-archive-bench";
}

fs::path ArchivePath() {
    return Scratch() / "megawad.zip";
}

// Bytes that pack as a WAD's do: runs of a texture's repeating rows between noise.
std::vector<uint8_t> WadBytes(uint32_t seed) {
    std::vector<uint8_t> bytes(kWadBytes);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t at = 0; at < bytes.size(); at += 4096) {
        const bool noise = (at / 4096) % 2 == 0;
        for (size_t i = at; i < at + 4096 && i < bytes.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes[i] = noise ? uint8_t(x) : uint8_t((i % 64) * 3 + seed);
        }
    }
    return bytes;
}

// The archive, made with libzip itself once and kept in the scratch folder for later runs.
bool MakeArchive() {
    fs::create_directories(Scratch());
    std::error_code ec;
    const uintmax_t had = fs::file_size(ArchivePath(), ec);
    if (!ec && had >= kArchiveBytes) {
        return true;
    }
    const std::string partial = ArchivePath().string() + ".new";
    fs::remove(partial, ec);
    int error = 0;
    zip_t* z = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (z == nullptr) {
        return false;
    }
    std::vector<std::vector<uint8_t>> wads;
    for (int i = 0; i < kWads; ++i) {
        wads.push_back(WadBytes(uint32_t(i + 1)));
        zip_source_t* src = zip_source_buffer(z, wads.back().data(), wads.back().size(), 0);
        const std::string name = "MegaWad/PART" + std::to_string(i + 1) + ".WAD";
        if (src == nullptr || zip_file_add(z, name.c_str(), src, 0) < 0) {
            zip_discard(z);
            return false;
        }
    }
    static const char kText[] = "Title : Megawad\nAuthor : nobody\n";
    zip_source_t* text = zip_source_buffer(z, kText, sizeof kText - 1, 0);
    if (text == nullptr || zip_file_add(z, "megawad.txt", text, 0) < 0 || zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    fs::rename(partial, ArchivePath(), ec);
    const uintmax_t made = fs::file_size(ArchivePath(), ec);
    return !ec && made >= kArchiveBytes;
}

bool Ready() {
    static const bool ready = [] {
        if (!MakeArchive()) {
            return false;
        }
        setenv("XDG_CACHE_HOME", (Scratch() / "cache").c_str(), 1);
        return true;
    }();
    return ready;
}

void RemoveCache() {
    std::error_code ignored;
    fs::remove_all(Scratch() / "cache", ignored);
}

// libzip's own listing: the directory read, each entry's name and sizes.
void ListOnce() {
    int error = 0;
    zip_t* z = zip_open(ArchivePath().c_str(), ZIP_RDONLY, &error);
    if (z == nullptr) {
        std::abort();
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) {
            std::abort();
        }
        total += st.size;
        benchmark::DoNotOptimize(st.name);
    }
    benchmark::DoNotOptimize(total);
    zip_discard(z);
}

// The archive's bytes read once through the page cache, in the blocks the opening reads.
void ReadOnce() {
    static std::vector<uint8_t> block(1 << 20);
    const int fd = open(ArchivePath().c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t total = 0;
    for (ssize_t got; (got = read(fd, block.data(), block.size())) > 0;) {
        total += uint64_t(got);
        benchmark::DoNotOptimize(block.data());
    }
    close(fd);
    benchmark::DoNotOptimize(total);
}

void OpenOnce(bool expectUnpacked) {
    static ArchiveContents contents;
    if (ArchiveOpen(ArchivePath().c_str(), &contents) != ArchiveStatus::Ok ||
        contents.unpacked != expectUnpacked || contents.fileCount != kWads + 1) {
        std::abort();
    }
}

double Seconds(void (*body)()) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count();
}

double ListSeconds() {
    constexpr int kCalls = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        ListOnce();
    }
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / kCalls;
}

void BM_ListArchive(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 100 MB archive could not be made");
        return;
    }
    for (auto _ : state) {
        ListOnce();
    }
}

// Each iteration starts from an empty cache; only the opening is timed.
void BM_FirstOpen(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 100 MB archive could not be made");
        return;
    }
    static RatioRuns runs;
    for (auto _ : state) {
        RemoveCache();
        const double open = Seconds([] { OpenOnce(true); });
        state.SetIterationTime(open);
        runs.Add(open / ListSeconds());
    }
    state.counters["vs_listing"] = runs.Median();
    runs.AddRow("first opening of a 100 MB archive vs libzip's listing", kFirstGoal);
}

void BM_SecondOpen(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 100 MB archive could not be made");
        return;
    }
    static RatioRuns vsListing;
    static RatioRuns vsRead;
    RemoveCache();
    OpenOnce(true);
    for (auto _ : state) {
        const double open = Seconds([] { OpenOnce(false); });
        state.SetIterationTime(open);
        vsListing.Add(open / ListSeconds());
        vsRead.Add(open / Seconds(ReadOnce));
    }
    RemoveCache();  // 200 MB; the archive stays for the next run
    state.counters["vs_listing"] = vsListing.Median();
    state.counters["vs_read"] = vsRead.Median();
    vsListing.AddRow("second opening (cached) of a 100 MB archive vs libzip's listing",
                     kSecondGoal);
    vsRead.AddRow("second opening (cached) of a 100 MB archive vs one read of it",
                  kSecondVsReadGoal);
}

BENCHMARK(BM_ListArchive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
