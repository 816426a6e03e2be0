#include "waddb/record_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"
#include "tests/support/script.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/level_records.h"
#include "waddb/wad_record.h"

namespace {

class WaddbRecordEditor : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformInit();
        SetVideoMode(0x12);
        InitSystemFont();
        InitMouse();
        InitKeyboard();
        std::strcpy(record.name, "MYMAPS");
        std::strcpy(record.path, "C:\\WADS\\MYMAPS.WAD");
        std::strcpy(record.description, "<no description>");
        record.timesPlayed = 1;
        record.playingTime = 3725;
        record.rating = 3;
        record.difficulty = 4;
        record.flags = kWadSinglePlayer | kWadExMyLevels | kWadMoreLevels;
        record.lastDay = 5;
        record.lastMonth = 3;
        record.lastYear = 95;
        record.level = 0;
    }
    void TearDown() override { PlatformUseScript(nullptr); }

    WadRecord record{};
};

const std::string kClickDeathmatch = ClickRecordEditor(RecordEditorPart::kDeathmatch);

TEST_F(WaddbRecordEditor, EnterMovesOnAndNumbersAreClampedWhenLeft) {
    // Each field flushes waiting keys when it takes the keyboard, as typing ahead is dropped.
    const std::string f = kFieldTakesKeys;
    UseScript(f + "type Great maps\nkey Enter\n" + f + "type 15\nkey Tab\n" + f + "type -3\n" +
              "key ShiftTab\n" + f + "key Up\n" + f + "key Esc\n");
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 0);
    // Typed text stays in the buffer also when the edit is left with Esc.
    EXPECT_STREQ(record.description, "Great maps");
    EXPECT_EQ(record.rating, 10);
    EXPECT_EQ(record.difficulty, 0);
    EXPECT_EQ(record.flags, kWadSinglePlayer | kWadExMyLevels | kWadMoreLevels);
}

// Values a damaged record holds outside 0..10 are shown cut to the 2 characters the fields
// hold, and clamped once their field is left.
TEST_F(WaddbRecordEditor, DamagedNumbersFitTheirFields) {
    record.rating = 100;
    record.difficulty = -128;
    const std::string f = kFieldTakesKeys;
    UseScript(f + "key Tab\n" + f + "key Tab\n" + f + "key Tab\n" + f + "key Esc\n");
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 0);
    EXPECT_EQ(record.rating, 10);
    EXPECT_EQ(record.difficulty, 0);
}

TEST_F(WaddbRecordEditor, Screen) {
    UseScript("wait 20\n" + ShotLine("editor.png") + "wait 20\nkey Esc\n");
    EditWadRecord(record, "Save", "Forget it");
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-record-editor", "editor.png"));
}

TEST_F(WaddbRecordEditor, PlayKindsChangeOnlyOnAccept) {
    UseScript(kClickDeathmatch + ClickRecordEditor(RecordEditorPart::kDismiss));
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 0);
    EXPECT_EQ(record.flags, kWadSinglePlayer | kWadExMyLevels | kWadMoreLevels);

    UseScript(kClickDeathmatch + ClickRecordEditor(RecordEditorPart::kAccept));
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 1);
    EXPECT_EQ(record.flags, kWadSinglePlayer | kWadDeathmatch | kWadExMyLevels | kWadMoreLevels);
}

// A record of a file there under an alias shows the file's own name: the same picture as a
// record that stores that name, once the file is gone.
TEST_F(WaddbRecordEditor, NameIsTheHostsOwnForAnAlias) {
    ScratchDir game("record_editor_host_name");
    std::ofstream("Big maps one.wad") << "x";
    std::strcpy(record.name, "BIGMAP~1");
    std::strcpy(record.path, "BIGMAP~1.WAD");
    const std::string there = (game.dir() / "there.png").string();
    UseScript("wait 20\n" + ShotLine(there) + "wait 20\nkey Esc\n");
    EditWadRecord(record, "Save", "Forget it");

    std::filesystem::remove("Big maps one.wad");
    std::strcpy(record.name, "Big maps one");
    FreshScreen(0);  // the closed editor leaves its shadow
    const std::string stored = (game.dir() / "stored.png").string();
    UseScript("wait 20\n" + ShotLine(stored) + "wait 20\nkey Esc\n");
    EditWadRecord(record, "Save", "Forget it");
    EXPECT_EQ(ReadAll(there), ReadAll(stored));
}

// The longest path a record holds is far wider than the editor: none of it may be drawn
// beside the panel, where nothing erases it when the editor closes.
TEST_F(WaddbRecordEditor, ALongPathStaysInsideThePanel) {
    std::memset(record.path, 'W', sizeof record.path - 1);
    record.path[sizeof record.path - 1] = '\0';
    UseScript("wait 20\nkey Esc\n");
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 0);
    int drawn = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 560; x < 640; ++x) {
            drawn += PixelAt(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 0);
}

// A path too long for the Filename row shows its end, the file name, after the mark: two paths
// that differ only in their file name look different, two that differ only in their start alike.
TEST_F(WaddbRecordEditor, ALongPathShowsItsFileName) {
    const std::string folders = "\\MEGAWADS\\COMMUNITY\\CHAPTERS\\EPISODES\\ARCHIVE\\";
    ScratchDir dir("dir-record-editor-long-path");
    int shots = 0;
    // The Filename row alone, from a shot taken while the editor is open.
    auto row = [&](const std::string& path) {
        FreshScreen(0);  // a closed editor leaves its shadow
        std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
        const std::string png = "row" + std::to_string(shots++) + ".png";
        UseScript("wait 20\n" + ShotLine(png) + "key Esc\n");
        EditWadRecord(record, "Save", "Forget it");
        EXPECT_TRUE(BlankRect(png, 0, 0, 639, 333) && BlankRect(png, 0, 352, 639, 479) &&
                    BlankRect(png, 0, 334, 214, 351) && BlankRect(png, 540, 334, 639, 351));
        return ReadFile(png);
    };
    const std::string first = row("C:" + folders + "FIRST.WAD");
    EXPECT_NE(first, row("C:" + folders + "SECOND.WAD"));
    EXPECT_EQ(first, row("D:" + folders + "FIRST.WAD"));
}

// A record with level results has a "Levels" button between the two (at 267, 358): it shows
// them inside the editor's panel, which is drawn again when the list closes.
TEST_F(WaddbRecordEditor, LevelResultsAreShownInsideThePanel) {
    ScratchDir dir("dir-record-editor-levels");
    InitFixedFont();
    WriteFile(kLevelRecordsFile,
              "FRAGDOCK LEVEL RECORDS 1\r\n"
              "MYMAPS\tE1M1\t3\t369\t512\t0\t1\t1\t1\t0\t0\r\n"
              "MYMAPS\tE1M2\t1\t6112\t6112\t25\t31\t7\t9\t2\t3\r\n"
              "OTHER\tMAP01\t1\t100\t100\t0\t0\t0\t0\t0\t0\r\n");
    UseScript("wait 20\n" + ShotLine("editor.png") + ClickRecordEditor(RecordEditorPart::kLevels) +
              "wait 20\n" + ShotLine("levels.png") + "key Esc\nwait 20\n" + ShotLine("back.png") +
              "key Esc\n");
    EXPECT_EQ(EditWadRecord(record, "Save", "Forget it"), 0);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-record-editor-levels", "levels.png"));
    EXPECT_EQ(ReadFile("back.png"), ReadFile("editor.png"));
    // Nothing beside the panel (95..545, 80..400), where nothing erases it.
    int drawn = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= 95 && x <= 545 && y >= 80 && y <= 400;
            drawn += !inside && PixelAt(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 0);
}

}  // namespace
