// The WAD database's costs: building a database by insertion, and one redraw of the
// browser's twenty rows, each row read from a file of 10,000 records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "toolkit/font.h"
#include "waddb/record_file.h"
#include "waddb/wad_browser.h"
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

// The rows of the last page: twenty record reads, row texts and text drawing.
void BM_Redraw20RowsOf10000(benchmark::State& state) {
    EnterScratchDir();
    RecordFile* f = RecordFile::Create("BIG.WDB", kWadKeyLength, kWadRecordSize);
    uint8_t data[kWadRecordSize];
    char key[kWadKeySize];
    // Appended in key order, so building the file is not what is measured.
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(key, sizeof key, "W%07d", i);
        SampleRecord(i, data);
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
            BuildRowText(r, row, sizeof row);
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

BENCHMARK_MAIN();
