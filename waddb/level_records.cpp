// "fragdock.wls": a heading line, then a line per level of a WAD, fields separated by tabs:
//   KEY  LEVEL  finished  best-time  last-time  kills  of  items  of  secrets  of
// (times in hundredths of a second), lines ending in CR LF.
#include "waddb/level_records.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/dos_text.h"
#include "platform/platform.h"

namespace {

constexpr const char* kHeading = "FRAGDOCK LEVEL RECORDS 1";
constexpr int kLineSize = 160;  // longer lines are none of ours
constexpr int kFieldCount = 11;

// Share of the total, in parts of a million: a level with nothing to count is all done.
int64_t Share(int32_t count, int32_t total) {
    return total <= 0 ? 1000000 : static_cast<int64_t>(count) * 1000000 / total;
}

void TakeBetter(int32_t* count, int32_t* total, int32_t newCount, int32_t newTotal) {
    int64_t was = Share(*count, *total), now = Share(newCount, newTotal);
    if (now > was || (now == was && newCount > *count)) {
        *count = newCount;
        *total = newTotal;
    }
}

// One line of the file, without its line end, into key and record; false for anything else.
bool ParseLine(char* line, char* key, LevelRecord* r) {
    char* fields[kFieldCount];
    int n = 0;
    for (char* p = line; n < kFieldCount; ++n) {
        fields[n] = p;
        char* tab = std::strchr(p, '\t');
        if (tab == nullptr) {
            ++n;
            break;
        }
        *tab = 0;
        p = tab + 1;
        if (n == kFieldCount - 1) {
            return false;  // a field too many
        }
    }
    if (n != kFieldCount || std::strlen(fields[0]) == 0 ||
        std::strlen(fields[0]) > static_cast<size_t>(kWadKeyLength) ||
        std::strlen(fields[1]) == 0 ||
        std::strlen(fields[1]) >= static_cast<size_t>(kLevelNameSize)) {
        return false;
    }
    int32_t values[kFieldCount - 2];
    for (int i = 2; i < kFieldCount; ++i) {
        char* end = nullptr;
        long v = std::strtol(fields[i], &end, 10);
        if (end == fields[i] || *end != 0 || v < 0 || v > 1000000000L) {
            return false;
        }
        values[i - 2] = static_cast<int32_t>(v);
    }
    std::strcpy(key, fields[0]);
    *r = {};
    std::strcpy(r->level, fields[1]);
    r->finished = values[0];
    r->bestTimeCs = values[1];
    r->lastTimeCs = values[2];
    r->kills = values[3];
    r->totalKills = values[4];
    r->items = values[5];
    r->totalItems = values[6];
    r->secrets = values[7];
    r->totalSecrets = values[8];
    return true;
}

// The next line of f into line (kLineSize bytes, line end removed); a longer line is read
// through and given as empty. False at the end of the file.
bool NextLine(FILE* f, char* line) {
    bool tooLong = false;
    if (!ReadLineThrough(f, line, kLineSize, &tooLong)) {
        return false;
    }
    if (tooLong) {
        line[0] = '\0';
    }
    return true;
}

void WriteRecordLine(FILE* f, const char* key, const LevelRecord& r) {
    std::fprintf(f, "%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\r\n", key, r.level, r.finished,
                 r.bestTimeCs, r.lastTimeCs, r.kills, r.totalKills, r.items, r.totalItems,
                 r.secrets, r.totalSecrets);
}

// The whole of a port's file, cut at kMostStatsBytes; empty when there is none.
size_t ReadStatsFile(const char* name, char* buffer) {
    FILE* f = DosOpen(name, "rb");
    if (f == nullptr) {
        return 0;
    }
    size_t got = std::fread(buffer, 1, kMostStatsBytes, f);
    DosClose(f);
    return got;
}

}  // namespace

void MergeLevelStat(LevelRecord* records, int* count, int capacity, const LevelStat& stat) {
    LevelRecord* r = nullptr;
    for (int i = 0; i < *count; ++i) {
        if (std::strcmp(records[i].level, stat.level) == 0) {
            r = &records[i];
        }
    }
    if (r == nullptr) {
        if (*count >= capacity) {
            return;
        }
        r = &records[(*count)++];
        *r = {};
        std::memcpy(r->level, stat.level, sizeof r->level);
        r->level[kLevelNameSize - 1] = 0;
        r->bestTimeCs = stat.timeCs;
        r->kills = stat.kills;
        r->totalKills = stat.totalKills;
        r->items = stat.items;
        r->totalItems = stat.totalItems;
        r->secrets = stat.secrets;
        r->totalSecrets = stat.totalSecrets;
    }
    if (r->finished < 1000000000) {
        ++r->finished;
    }
    if (stat.timeCs < r->bestTimeCs) {
        r->bestTimeCs = stat.timeCs;
    }
    r->lastTimeCs = stat.timeCs;
    TakeBetter(&r->kills, &r->totalKills, stat.kills, stat.totalKills);
    TakeBetter(&r->items, &r->totalItems, stat.items, stat.totalItems);
    TakeBetter(&r->secrets, &r->totalSecrets, stat.secrets, stat.totalSecrets);
}

int LoadLevelRecords(const char* key, LevelRecord* out, int capacity) {
    FILE* f = DosOpen(kLevelRecordsFile, "rb");
    if (f == nullptr) {
        return 0;
    }
    int count = 0;
    char line[kLineSize];
    char lineKey[kWadKeySize];
    LevelRecord r;
    while (count < capacity && NextLine(f, line)) {
        if (ParseLine(line, lineKey, &r) && std::strcmp(lineKey, key) == 0) {
            out[count++] = r;
        }
    }
    DosClose(f);
    return count;
}

namespace {

// Rewrites the file whole: other WADs' lines go through as they are, the damaged ones dropped;
// `key`'s records get `stats` added, or go when `drop` is set.
bool Rewrite(const char* key, const LevelStat* stats, int count, bool drop) {
    if (std::strlen(key) == 0 || std::strlen(key) > static_cast<size_t>(kWadKeyLength) ||
        std::strpbrk(key, "\t\r\n") != nullptr) {
        return false;
    }
    std::unique_ptr<LevelRecord[]> records(new LevelRecord[kMostLevelRecords]);
    int kept = 0;
    FILE* out = DosOpenReplace(kLevelRecordsFile, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "%s\r\n", kHeading);
    if (FILE* in = DosOpen(kLevelRecordsFile, "rb")) {
        char line[kLineSize], copy[kLineSize];
        char lineKey[kWadKeySize];
        LevelRecord r;
        while (NextLine(in, line)) {
            std::memcpy(copy, line, sizeof line);
            if (!ParseLine(line, lineKey, &r)) {
                continue;
            }
            if (std::strcmp(lineKey, key) != 0) {
                std::fprintf(out, "%s\r\n", copy);
            } else if (kept < kMostLevelRecords) {
                records[kept++] = r;
            }
        }
        DosClose(in);
    }
    if (drop) {
        kept = 0;
    }
    for (int i = 0; i < count; ++i) {
        MergeLevelStat(records.get(), &kept, kMostLevelRecords, stats[i]);
    }
    for (int i = 0; i < kept; ++i) {
        WriteRecordLine(out, key, records[i]);
    }
    return DosClose(out) == 0;
}

}  // namespace

bool AddLevelStats(const char* key, const LevelStat* stats, int count) {
    return Rewrite(key, stats, count, false);
}

void RemoveLevelRecords(const char* key) {
    if (FILE* f = DosOpen(kLevelRecordsFile, "rb")) {
        DosClose(f);
        Rewrite(key, nullptr, 0, true);
    }
}

int AccountLevelStatFiles(const char* key, bool doom2) {
    std::unique_ptr<char[]> text(new char[kMostStatsBytes]);
    std::unique_ptr<LevelStat[]> stats(new LevelStat[kMostLevelRecords]);
    int count = 0;
    // A port writes one of the two; Woof could write both, so the first that has levels counts.
    const char* const files[] = {kLevelstatFile, kStatdumpFile};
    for (const char* name : files) {
        if (count == 0) {
            size_t size = ReadStatsFile(name, text.get());
            count = ReadLevelStats(text.get(), size, doom2, stats.get(), kMostLevelRecords);
        }
    }
    if (count > 0 && !AddLevelStats(key, stats.get(), count)) {
        return 0;  // the files stay for the next start
    }
    RemoveLevelStatFiles();
    return count;
}

void RemoveLevelStatFiles() {
    DosRemove(kLevelstatFile);
    DosRemove(kStatdumpFile);
}

void FormatLevelTime(char* out, size_t capacity, int32_t cs) {
    int32_t seconds = cs / 100;
    if (seconds >= 3600) {
        std::snprintf(out, capacity, "%d:%02d:%02d.%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, cs % 100);
    } else {
        std::snprintf(out, capacity, "%d:%02d.%02d", seconds / 60, seconds % 60, cs % 100);
    }
}

bool WriteLevelTable(FILE* f, const LevelRecord* records, int count) {
    constexpr const char* kRow = "%-5s %4s %9s %9s %7s %7s %7s\r\n";
    std::fprintf(f, kRow, "Level", "Runs", "Best", "Last", "Kills", "Items", "Secrets");
    std::fprintf(f, "\r\n");
    for (int i = 0; i < count; ++i) {
        const LevelRecord& r = records[i];
        char runs[16], best[24], last[24], kills[24], items[24], secrets[24];
        std::snprintf(runs, sizeof runs, "%d", r.finished);
        FormatLevelTime(best, sizeof best, r.bestTimeCs);
        FormatLevelTime(last, sizeof last, r.lastTimeCs);
        std::snprintf(kills, sizeof kills, "%d/%d", r.kills, r.totalKills);
        std::snprintf(items, sizeof items, "%d/%d", r.items, r.totalItems);
        std::snprintf(secrets, sizeof secrets, "%d/%d", r.secrets, r.totalSecrets);
        std::fprintf(f, kRow, r.level, runs, best, last, kills, items, secrets);
    }
    return std::fflush(f) == 0;
}
