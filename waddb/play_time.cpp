// The RunInfo file and the accounting of a game run to the WAD database.
#include "waddb/play_time.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "gamedata/addon_text.h"
#include "gamedata/wad_inspect.h"
#include "platform/le_bytes.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "screens/wad_notices.h"
#include "settings/game_mode.h"
#include "waddb/level_records.h"
#include "waddb/record_editor.h"
#include "waddb/wad_database.h"

namespace {

// WriteRunInfo leaves a fixed-layout file with a WAD path and the current time; ProcessRunInfo
// later turns the time since then into playing time for that WAD. The path is reduced to an
// upper-case key, and whether the database holds that key decides between updating the stored
// record in place and building a new one through the editor. ProcessRunInfo opens the shared
// WadDatabase itself and closes it before it removes the file. Each earlier return leaves the file
// on disk.
constexpr char kMagic[8] = {'F', 'R', 'A', 'G', 'I', 'N', 'F', 'O'};

// When Fragdock came back from the game.
struct ReturnState {
    bool noted;    // NoteReturnTime has run
    int32_t time;  // what it took
};
ReturnState returned;

// A WAD new to the database: the record editor says what it is, for the first game.
int OfferNewRecord(WadRecord& record) {
    const char* name = DosLastName(record.path);
    char played[96];
    FormatPlayingTime(played, sizeof played, record.playingTime);
    char line1[kRecordPathSize + 64];
    char line2[sizeof played + 64];
    std::snprintf(line1, sizeof line1, "A new record for %s, the add-on just played.", name);
    std::snprintf(line2, sizeof line2, "Its first game: %s.", played);
    return EditWadRecordWithNote(record, "New WAD record", line1, line2, "Save", "Forget it");
}

// Today's date as the record keeps it.
void SetLastPlayed(WadRecord& r, int32_t now) {
    std::time_t t = now;
    std::tm* local = std::localtime(&t);
    // localtime gives null for a time it cannot convert; the date fields then keep what they held.
    if (local == nullptr) {
        return;
    }
    r.lastDay = static_cast<uint8_t>(local->tm_mday);
    r.lastMonth = static_cast<uint8_t>(local->tm_mon + 1);
    // tm_year counts from 1900 and the record has one byte for it, so 2024 is stored as 124.
    r.lastYear = static_cast<uint8_t>(local->tm_year & 0xFF);
}

// Seeks to the end and takes the offset there; -1 means the file could not be opened or measured.
int32_t FileSizeOf(const char* path) {
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        return -1;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
    }
    std::fclose(f);
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

}  // namespace

void NoteReturnTime() {
    returned = {true, PlatformTimeSeconds()};
}

int WriteRunInfo(const WadRecord& record) {
    // What an earlier game left is no statistics of this one.
    RemoveLevelStatFiles();
    FILE* f = DosOpen(kRunInfoFile, "wb");
    if (f == nullptr) {
        return 0;
    }
    uint8_t bytes[kRunInfoSize];
    std::memcpy(bytes, kMagic, 8);
    std::memcpy(bytes + 8, record.path, kRecordPathSize);
    PutLe32(bytes + 88, static_cast<uint32_t>(PlatformTimeSeconds()));
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    return 1;
}

int ProcessRunInfo(void (*redrawScreen)()) {
    // A noted return serves this accounting only.
    const int32_t now = returned.noted ? returned.time : PlatformTimeSeconds();
    returned.noted = false;
    FILE* f = DosOpen(kRunInfoFile, "rb");
    if (f == nullptr) {
        return 0;
    }
    uint8_t bytes[kRunInfoSize] = {};
    size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    if (got < 8 || std::memcmp(bytes, kMagic, 8) != 0) {
        return 0;
    }
    // A file cut short reads as zeros beyond its end.
    WadRecord record{};
    std::memcpy(record.path, bytes + 8, kRecordPathSize);
    record.path[kRecordPathSize - 1] = 0;
    uint32_t start = GetLe32(bytes + 88);
    if (record.path[0] == 0) {
        return 0;
    }

    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - start);
    // A start in the future is a clock that was changed: such a run has no time to add, and
    // taking it would lower the total.
    if (elapsed < 0) {
        elapsed = 0;
    }
    if (elapsed > kLongRunSeconds &&
        MessageRequester(Ask("Warning", "Continue", "Cancel"),
                         {"According to the information in the Fragdock quarters,",
                          "you have been playing the same WAD for over 4 hours!",
                          "If this is true, click 'Continue'. Otherwise click 'Cancel'."}) ==
            Answer::kDismissed) {
        // The answer stands: kept, the file would bring the question back at every start.
        DosRemove(kRunInfoFile);
        RemoveLevelStatFiles();
        return 0;
    }
    if (!OpenWadDatabase()) {
        return 0;
    }

    char key[kWadKeySize];
    WadKeyFromPath(key, record.path);
    for (char* p = key; *p != 0; ++p) {
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    if (RecordFile::Find(WadDatabase, key)) {
        // A known WAD: its stored path, size and level stay; the statistics grow.
        char storedKey[kWadKeySize];
        uint8_t data[kWadRecordSize];
        RecordFile::ReadNext(WadDatabase, storedKey, data);
        DecodeWadRecord(data, record);
        record.playingTime = static_cast<int32_t>(static_cast<uint32_t>(record.playingTime) +
                                                  static_cast<uint32_t>(elapsed));
        record.timesPlayed = static_cast<int16_t>(record.timesPlayed + 1);
        SetLastPlayed(record, now);
        EncodeWadRecord(record, data);
        --WadDatabase->position;
        RecordFile::WriteAt(WadDatabase, WadDatabase->position, storedKey, data);
        AccountLevelStatFiles(key, IsDoom2 != 0);
    } else {
        record.playingTime = elapsed;
        record.timesPlayed = 1;
        std::memcpy(record.name, key, sizeof key);
        record.fileSize = FileSizeOf(record.path);
        // A WAD from an archive is described by the title of the text that came with it.
        if (!AddOnTitle(record.path, record.description, sizeof record.description)) {
            std::strcpy(record.description, "<no description>");
        }
        SetLastPlayed(record, now);
        const WadInspectionRecord inspected = InspectWad(record.path).verdict;
        record.level = static_cast<int8_t>(inspected.FirstLevel);
        if (inspected.MultipleLevels == 1) {
            record.flags |= kWadMoreLevels;
        }
        if (inspected.Format == kExMyFormat) {
            record.flags |= kWadExMyLevels;
        } else if (inspected.Format == kMapFormat) {
            record.flags |= kWadMapLevels;
        }
        // Its levels are in the first editor already; a record not kept takes them away again.
        const int levels = AccountLevelStatFiles(key, IsDoom2 != 0);
        int save = OfferNewRecord(record);
        redrawScreen();
        if (save == 1) {
            uint8_t data[kWadRecordSize];
            EncodeWadRecord(record, data);
            if (RecordFile::Insert(WadDatabase, key, data) == 0) {
                // The database is as it was; the RunInfo file stays for the next start.
                CloseWadDatabase();
                ShowError("Could not add the record to the WAD database!", "The disk may be full.");
                return 0;
            }
        } else if (levels > 0) {
            RemoveLevelRecords(key);
        }
    }
    CloseWadDatabase();
    DosRemove(kRunInfoFile);
    return 1;
}
