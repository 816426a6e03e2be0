// What the WAD database's tests share: a scratch game directory with the screen, the mouse
// and the keyboard ready, and the record of the examples.
#pragma once

#include <cstring>

#include "platform/platform.h"
#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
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
