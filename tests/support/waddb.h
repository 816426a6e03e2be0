// What the WAD database's tests share: a scratch game directory with the screen, the mouse
// and the keyboard ready, the record of the examples, and a database written whole.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/record_file.h"
#include "waddb/wad_database.h"
#include "waddb/wad_record.h"

// A screen test that closes the database it may have left open.
class WadScreenTest : public ScreenTest {
protected:
    void TearDown() override {
        CloseWadDatabase();
        ScreenTest::TearDown();
    }
};

// The examples' record: MYMAPS r7 S.D d5 5-3-95 2h15m 3x E1M1+ "Lots of rooms".
inline WadRecord MyMapsRecord() {
    WadRecord r{};
    std::strcpy(r.name, "MYMAPS");
    r.rating = 7;
    r.difficulty = 5;
    r.flags = kWadSinglePlayer | kWadDeathmatch | kWadExMyLevels | kWadMoreLevels;
    r.lastDay = 5;
    r.lastMonth = 3;
    r.lastYear = 95;
    r.playingTime = 8100;
    r.timesPlayed = 3;
    std::strcpy(r.description, "Lots of rooms");
    return r;
}

// A new WAD database at `path` holding `records`, each under its name.
inline void WriteWadDatabase(const std::string& path, const std::vector<WadRecord>& records) {
    RecordFile* f = RecordFile::Create(path.c_str(), kWadKeyLength, kWadRecordSize);
    ASSERT_NE(f, nullptr);
    for (const WadRecord& r : records) {
        char key[kWadKeySize] = {};
        std::snprintf(key, sizeof key, "%s", r.name);
        uint8_t data[kWadRecordSize];
        EncodeWadRecord(r, data);
        RecordFile::Insert(f, key, data);
    }
    RecordFile::Close(f);
}
