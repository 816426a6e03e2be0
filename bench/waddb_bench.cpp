// The WAD database's costs: building a database by insertion, an insertion and removal in
// front of 10,000 records against moving those records once (what an insertion in place
// costs at least), the jump by first letter through 1,000 to 100,000 records against reading
// the file once, and one redraw of the browser's twenty rows from a file of 10,000 records,
// their long names looked up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "platform/platform.h"
#include "toolkit/font.h"
#include "waddb/record_file.h"
#include "waddb/shown_name.h"
#include "waddb/wad_browser.h"
#include "waddb/wad_database.h"
#include "waddb/wad_record.h"

namespace {

void EnterScratchDir() {
    static bool done = false;
    if (!done) {
        auto dir = std::filesystem::temp_directory_path() / "fragdock-waddb-bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        done = true;
    }
}

// Keys in a scattered order so that insertions land all over the file.
void KeyOf(int i, char* key) {
    std::snprintf(key, kWadKeySize, "K%07d", (i * 7919) % 10000000);
}

void SampleRecord(int i, uint8_t* data) {
    WadRecord r{};
    KeyOf(i, r.name);
    r.timesPlayed = 3;
    r.playingTime = 8100 + i;
    r.rating = 7;
    r.difficulty = 5;
    r.flags = kWadSinglePlayer | kWadExMyLevels;
    r.lastDay = 5;
    r.lastMonth = 3;
    r.lastYear = 95;
    std::snprintf(r.description, sizeof r.description, "Sample WAD number %d", i);
    EncodeWadRecord(r, data);
}

void BM_Insert1000(benchmark::State& state) {
    EnterScratchDir();
    uint8_t data[kWadRecordSize];
    char key[kWadKeySize];
    for (auto _ : state) {
        RecordFile* f = RecordFile::Create("BENCH.WDB", kWadKeyLength, kWadRecordSize);
        for (int i = 0; i < 1000; ++i) {
            KeyOf(i, key);
            SampleRecord(i, data);
            RecordFile::Insert(f, key, data);
        }
        RecordFile::Close(f);
    }
    state.counters["per_record"] = benchmark::Counter(
        1000 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Insert1000)->Unit(benchmark::kMillisecond);

// Moves the records of `path` up by one slot and back, 64 KB a read and a write, with no
// journal: the floor of an insertion and a removal done in place.
void MoveInPlace(const char* path, long recordsEnd, int recordSize) {
    FILE* f = std::fopen(path, "rb+");
    std::setvbuf(f, nullptr, _IONBF, 0);
    // Page-aligned, as the record file's own buffer: copies from a buffer at another offset in
    // its page take about twice as long.
    const long step = 64 * 1024 / recordSize * recordSize;
    uint8_t* block = static_cast<uint8_t*>(std::aligned_alloc(4096, 64 * 1024));
    for (long end = recordsEnd; end > 16; end -= step) {
        const long from = std::max(16L, end - step);
        std::fseek(f, from, SEEK_SET);
        size_t got = std::fread(block, 1, size_t(end - from), f);
        std::fseek(f, from + recordSize, SEEK_SET);
        std::fwrite(block, 1, got, f);
    }
    for (long from = 16; from < recordsEnd; from += step) {
        const long end = std::min(recordsEnd, from + step);
        std::fseek(f, from + recordSize, SEEK_SET);
        size_t got = std::fread(block, 1, size_t(end - from), f);
        std::fseek(f, from, SEEK_SET);
        std::fwrite(block, 1, got, f);
    }
    std::fclose(f);
    std::free(block);
}

double gInsertRatio = 0;

// Both timed in one loop, so the ratio compares like with like.
void BM_InsertAndRemoveIn10000VsMovingThem(benchmark::State& state) {
    EnterScratchDir();
    constexpr int kRecords = 10000;
    std::vector<uint8_t> records(size_t(kRecords) * (kWadKeySize + kWadRecordSize));
    for (int i = 0; i < kRecords; ++i) {
        uint8_t* r = &records[size_t(i) * (kWadKeySize + kWadRecordSize)];
        std::snprintf(reinterpret_cast<char*>(r), kWadKeySize, "W%07d", i);
        SampleRecord(i, r + kWadKeySize);
    }
    RecordFile::Close(
        RecordFile::Build("MOVE.WDB", kWadKeyLength, kWadRecordSize, records.data(), kRecords));
    RecordFile::Close(
        RecordFile::Build("JOURNAL.WDB", kWadKeyLength, kWadRecordSize, records.data(), kRecords));
    const long recordsEnd = 16 + long(kRecords) * (kWadKeySize + kWadRecordSize);
    uint8_t data[kWadRecordSize];
    SampleRecord(0, data);
    char key[kWadKeySize] = "A";
    using Clock = std::chrono::steady_clock;
    double changeNs = 0, moveNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // As the program does it: the database open for one piece of work.
        RecordFile* f = RecordFile::Open("JOURNAL.WDB", kWadKeyLength, kWadRecordSize);
        RecordFile::Insert(f, key, data);
        RecordFile::Remove(f, key);
        RecordFile::Close(f);
        const auto t1 = Clock::now();
        MoveInPlace("MOVE.WDB", recordsEnd, kWadKeySize + kWadRecordSize);
        const auto t2 = Clock::now();
        changeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        moveNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["change_ms"] = changeNs / state.iterations() / 1e6;
    state.counters["move_ms"] = moveNs / state.iterations() / 1e6;
    gInsertRatio = moveNs > 0 ? changeNs / moveNs : 0;
    state.counters["ratio"] = gInsertRatio;
}
BENCHMARK(BM_InsertAndRemoveIn10000VsMovingThem)->Unit(benchmark::kMillisecond);

// Reads the whole file once in 64 KB reads: the anchor of a search through every record.
void ReadFileOnce(const char* path) {
    FILE* f = std::fopen(path, "rb");
    static std::vector<uint8_t> buffer(64 * 1024);
    while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
    }
    std::fclose(f);
}

double gJumpRatio[3] = {};
constexpr int kJumpSizes[3] = {1000, 10000, 100000};

// The jump by first letter to the one name that starts with Z, the last record: every
// record is looked at, against reading the file once; both timed in one loop.
void BM_JumpByLetterVsReadingTheFile(benchmark::State& state) {
    EnterScratchDir();
    const int records = int(state.range(0));
    std::vector<uint8_t> all(size_t(records) * (kWadKeySize + kWadRecordSize));
    for (int i = 0; i < records; ++i) {
        uint8_t* r = &all[size_t(i) * (kWadKeySize + kWadRecordSize)];
        std::snprintf(reinterpret_cast<char*>(r), kWadKeySize, "%c%07d",
                      i < records - 1 ? 'M' : 'Z', i);
        SampleRecord(i, r + kWadKeySize);
        std::memcpy(r + kWadKeySize, r, kWadKeySize);  // the name field is the key
    }
    RecordFile::Close(
        RecordFile::Build(kWadDatabaseFile, kWadKeyLength, kWadRecordSize, all.data(), records));
    OpenWadDatabase();
    using Clock = std::chrono::steady_clock;
    double jumpNs = 0, readNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(FindFirstLetter('Z'));
        const auto t1 = Clock::now();
        ReadFileOnce(kWadDatabaseFile);
        const auto t2 = Clock::now();
        jumpNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        readNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    CloseWadDatabase();
    state.counters["jump_ms"] = jumpNs / state.iterations() / 1e6;
    state.counters["read_ms"] = readNs / state.iterations() / 1e6;
    const double ratio = readNs > 0 ? jumpNs / readNs : 0;
    state.counters["ratio"] = ratio;
    for (int k = 0; k < 3; ++k) {
        if (kJumpSizes[k] == records) {
            gJumpRatio[k] = ratio;
        }
    }
}
BENCHMARK(BM_JumpByLetterVsReadingTheFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The rows of the last page: twenty record reads, their shown names (the files of long names
// that the DOS view reaches through aliases), row texts and text drawing.
void BM_Redraw20RowsOf10000(benchmark::State& state) {
    EnterScratchDir();
    RecordFile* f = RecordFile::Create("BIG.WDB", kWadKeyLength, kWadRecordSize);
    uint8_t data[kWadRecordSize];
    char key[kWadKeySize];
    // Appended in key order, so building the file is not what is measured.
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(key, sizeof key, "W%07d", i);
        SampleRecord(i, data);
        if (i >= 10000 - kBrowserRows) {
            char host[64];
            std::snprintf(host, sizeof host, "Long level set %d.wad", i);
            std::fclose(std::fopen(host, "wb"));
            WadRecord r;
            DecodeWadRecord(data, r);
            const std::string absolute = (std::filesystem::current_path() / host).string();
            HostToDosPath(absolute.c_str(), r.path, sizeof r.path);
            EncodeWadRecord(r, data);
        }
        RecordFile::WriteAt(f, i, key, data);
    }
    RecordFile::Close(f);
    f = RecordFile::Open("BIG.WDB", kWadKeyLength, kWadRecordSize);
    InitSystemFont();
    SetTabStops(kBrowserTabStopCount, kBrowserTabStops);
    char row[256];
    for (auto _ : state) {
        for (int k = 0; k < kBrowserRows; ++k) {
            RecordFile::ReadAt(f, 10000 - kBrowserRows + k, key, data);
            WadRecord r;
            DecodeWadRecord(data, r);
            char name[kShownNameSize];
            BuildRowText(r, row, sizeof row, RecordShownName(r, name, sizeof name));
            DrawTextClipped(SystemFont, 21, 74 + 16 * k, row, 0, 562);
            DrawTextClipped(SystemFont, 20, 73 + 16 * k, row, 15, 562);
        }
    }
    state.counters["per_row"] =
        benchmark::Counter(kBrowserRows * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    RecordFile::Close(f);
}
BENCHMARK(BM_Redraw20RowsOf10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gInsertRatio > 0) {
        std::printf(
            "insert and remove in front of 10,000 records, kill-safe: %.2fx moving them "
            "in place (goal <= 3)\n",
            gInsertRatio);
        AddBenchRow("WAD database: insert + remove in front of 10,000 records / moving them",
                    gInsertRatio, 3);
    }
    const char* names[3] = {
        "WAD database: jump by first letter, 1,000 records / reading the file",
        "WAD database: jump by first letter, 10,000 records / reading the file",
        "WAD database: jump by first letter, 100,000 records / reading the file"};
    for (int k = 0; k < 3; ++k) {
        if (gJumpRatio[k] > 0) {
            std::printf(
                "jump by first letter over %d records: %.2fx reading the file (goal <= 3)\n",
                kJumpSizes[k], gJumpRatio[k]);
            AddBenchRow(names[k], gJumpRatio[k], 3);
        }
    }
    return 0;
}
