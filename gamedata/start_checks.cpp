#include "gamedata/start_checks.h"

#include <cstdio>
#include <cstring>

#include "gamedata/wad_inspect.h"
#include "platform/le_bytes.h"
#include "platform/platform.h"
#include "settings/launch_settings.h"

namespace {

constexpr int kThingBytes = 10;
constexpr int kThingTypeOffset = 6;
constexpr int kDeathmatchType = 11;
constexpr int32_t kEntryChunk = 256;
constexpr int32_t kThingChunk = 512;  // things read at once
constexpr int kMaxListedLevels = 64;  // MAP01..MAP32 and E1M1..E4M9 fit
constexpr int kListWidth = 56;        // characters of the overridden-level list on one line

// Looks for `name` from directory index `first` on: the entry and its index, or -1.
int32_t FindEntry(const WadSource& src, const WadHeader& header, int32_t first, const char* name,
                  WadEntry& found) {
    WadEntry chunk[kEntryChunk];
    for (int32_t at = first; at < header.EntryCount; at += kEntryChunk) {
        int32_t got = ReadWadEntries(src, header, at, chunk, kEntryChunk);
        for (int32_t i = 0; i < got; ++i) {
            if (std::strcmp(chunk[i].Name, name) == 0) {
                found = chunk[i];
                return at + i;
            }
        }
        // A short chunk is the end of the directory or of the data. Stopping here also keeps an
        // absurd EntryCount from driving the loop on through reads that give nothing.
        if (got < kEntryChunk) {
            break;
        }
    }
    return -1;
}

// The level markers of the WAD at path, in directory order, without repeats.
int ListLevels(const char* path, char (*out)[kWadNameSize], int max) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    WadSource src = {file, nullptr, 0};
    WadHeader header;
    int count = 0;
    if (ReadWadHeader(src, header)) {
        WadEntry chunk[kEntryChunk];
        for (int32_t at = 0; at < header.EntryCount; at += kEntryChunk) {
            int32_t got = ReadWadEntries(src, header, at, chunk, kEntryChunk);
            // Once max names are stored, further markers are dropped, which keeps the writes
            // inside the caller's array.
            for (int32_t i = 0; i < got && count < max; ++i) {
                if (MarkerFormat(chunk[i].Name) == kNoLevelFormat) {
                    continue;
                }
                // A marker that occurs twice is stored once, so ReportOverriddenLevels cannot name
                // the same level twice.
                bool seen = false;
                for (int k = 0; k < count && !seen; ++k) {
                    seen = std::strcmp(out[k], chunk[i].Name) == 0;
                }
                if (!seen) {
                    std::memcpy(out[count++], chunk[i].Name, kWadNameSize);
                }
            }
            if (got < kEntryChunk) {
                break;
            }
        }
    }
    std::fclose(file);
    return count;
}

}  // namespace

// Two searches find the lump: the level's marker, then THINGS from the entry after it, so the
// THINGS of an earlier level are passed over. The record is cleared before anything can fail,
// which lets ConfirmLevelStarts use one record for several files.
int ReadLevelStarts(const WadSource& src, const char* level, LevelStarts& starts) {
    starts = {};
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        return 0;
    }
    WadEntry marker, things;
    int32_t at = FindEntry(src, header, 0, level, marker);
    if (at < 0 || FindEntry(src, header, at + 1, "THINGS", things) < 0) {
        return 0;
    }
    if (things.Size <= 0 || things.Offset < 0) {
        return 1;  // a level without things has no starts
    }
    // The division drops an incomplete thing at the end: 12005 bytes give 1200 things, read as
    // 512, 512 and 176.
    int32_t count = things.Size / kThingBytes;
    uint8_t chunk[kThingChunk * kThingBytes];
    for (int32_t first = 0; first < count; first += kThingChunk) {
        int32_t want = count - first < kThingChunk ? count - first : kThingChunk;
        // The sum is formed in 64 bits because a stored offset near the 32-bit limit would
        // overflow once the chunk's position is added.
        size_t got = ReadWadBytes(src, int64_t(things.Offset) + int64_t(first) * kThingBytes, chunk,
                                  size_t(want) * kThingBytes);
        int32_t whole = int32_t(got / kThingBytes);
        for (int32_t i = 0; i < whole; ++i) {
            int type = GetLe16(chunk + i * kThingBytes + kThingTypeOffset);
            // Deathmatch starts are counted, since their number matters. Player starts are only
            // flagged, so a second start for player 1 does not pass for one of player 2.
            if (type == kDeathmatchType) {
                ++starts.deathmatch;
            } else if (type >= 1 && type <= kMaxPlayers) {
                starts.player[type - 1] = true;
            }
        }
        // A lump cut off by the end of the file still gives a result, made of the whole things
        // read so far.
        if (whole < want) {
            break;
        }
    }
    return 1;
}

void StartsQuestion(const LevelStarts& starts, const char* level, bool deathmatch, int players,
                    char* line, int capacity) {
    line[0] = '\0';
    if (deathmatch) {
        // The number of players plays no part in deathmatch: 3 starts raise the question even for
        // two players.
        if (starts.deathmatch < kNeededDeathmatchStarts) {
            std::snprintf(line, size_t(capacity),
                          "%s has only %d deathmatch start%s; the game needs %d.", level,
                          starts.deathmatch, starts.deathmatch == 1 ? "" : "s",
                          kNeededDeathmatchStarts);
        }
        return;
    }
    // Player n needs the start of player n; the starts 1, 2, ... that exist in a row count.
    int inRow = 0;
    // With starts for players 1, 2 and 4 the count stops at 2. Three players then get the question
    // "MAP01 has only 2 player starts; the game needs 3.", although three starts exist.
    while (inRow < kMaxPlayers && starts.player[inRow]) {
        ++inRow;
    }
    if (inRow < players) {
        std::snprintf(line, size_t(capacity), "%s has only %d player start%s; the game needs %d.",
                      level, inRow, inRow == 1 ? "" : "s", players);
    }
}

int ReadLevelStartsFromFile(const char* path, const char* level, LevelStarts& starts) {
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    WadSource src = {file, nullptr, 0};
    int ok = ReadLevelStarts(src, level, starts);
    std::fclose(file);
    return ok;
}

int OverriddenLevels(const char* firstPath, const char* secondPath, char* list, int capacity) {
    list[0] = '\0';
    if (firstPath[0] == '\0') {
        return 0;
    }
    static char first[kMaxListedLevels][kWadNameSize];
    static char second[kMaxListedLevels][kWadNameSize];
    int firstCount = ListLevels(firstPath, first, kMaxListedLevels);
    int secondCount = ListLevels(secondPath, second, kMaxListedLevels);
    int listed = 0;
    for (int i = 0; i < secondCount; ++i) {
        bool shared = false;
        for (int k = 0; k < firstCount && !shared; ++k) {
            shared = std::strcmp(first[k], second[i]) == 0;
        }
        if (!shared) {
            continue;
        }
        size_t length = std::strlen(list);
        if (length + std::strlen(second[i]) + 2 > kListWidth) {
            std::snprintf(list + length, size_t(capacity) - length, " ...");
            break;
        }
        std::snprintf(list + length, size_t(capacity) - length, "%s%s", listed > 0 ? " " : "",
                      second[i]);
        ++listed;
    }
    return listed;
}
