#include "waddb/wad_browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gamedata/wad_inspect.h"
#include "launcher/main_commands.h"
#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/script.h"
#include "tests/support/wad_builder.h"
#include "tests/support/waddb.h"
#include "toolkit/command.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/level_records.h"
#include "waddb/record_file.h"
#include "waddb/wad_database.h"
#include "waddb/wad_database_screen.h"
#include "waddb/wad_record.h"

namespace {

// A database of records with the given names, opened as the WAD database.
class WaddbWadBrowser : public WadScreenTest {
protected:
    void SetUp() override {
        WadScreenTest::SetUp();
        SetTabStops(kBrowserTabStopCount, kBrowserTabStops);
    }

    void MakeDatabase(const std::vector<std::string>& names) {
        RecordFile* f = RecordFile::Create(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
        ASSERT_NE(f, nullptr);
        for (const std::string& name : names) {
            WadRecord r{};
            char key[kWadKeySize] = {};
            std::snprintf(key, sizeof key, "%s", name.c_str());
            std::memcpy(r.name, key, sizeof key);
            std::snprintf(r.path, sizeof r.path, "C:\\WADS\\%s.WAD", key);
            std::snprintf(r.description, sizeof r.description, "About %s", key);
            r.level = kWadNoLevel;
            uint8_t data[kWadRecordSize];
            EncodeWadRecord(r, data);
            RecordFile::Insert(f, key, data);
        }
        RecordFile::Close(f);
        ASSERT_EQ(OpenWadDatabase(), 1);
    }

    // Writes `r` over record `index` of the open database, under its own name.
    static void StoreRecord(int32_t index, const WadRecord& r) {
        uint8_t data[kWadRecordSize];
        EncodeWadRecord(r, data);
        char key[kWadKeySize] = {};
        std::snprintf(key, sizeof key, "%s", r.name);
        RecordFile::WriteAt(WadDatabase, index, key, data);
    }

    static std::vector<std::string> Numbered(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "WAD%02d", i);
            names.push_back(name);
        }
        return names;
    }

    std::string KeyAt(int32_t index) {
        char key[kWadKeySize];
        RecordFile::ReadAt(WadDatabase, index, key, nullptr);
        return key;
    }
};

TEST_F(WaddbWadBrowser, KeysChooseTheRecord) {
    const struct {
        const char* what;
        int records;
        std::string script;
        int32_t chosen;
    } cases[] = {
        {"Enter at once", 3, "key Enter\n", 0},
        {"Esc", 3, "key Down\nkey Esc\n", -1},
        {"PgDn twice shows 5..24 with 24 chosen", 25, "key PgDn\nkey PgDn\nkey Enter\n", 24},
        {"PgDn within one page", 3, "key PgDn\nkey Enter\n", 2},
        {"PgDn then PgUp back to the top row", 25, "key PgDn\nkey PgDn\nkey PgUp\nkey Enter\n", 5},
        {"Down past the last row scrolls", 25, "key PgDn\nkey Down\nkey Down\nkey Up\nkey Enter\n",
         20},
        {"Up at the first record stays", 25, "key Up\nkey Enter\n", 0},
        // The knob dragged to the bottom (top 30) leaves record 2 out of view; Up moves it.
        {"Up with the selection out of view", 50,
         "key Down\nkey Down\n" + DragWadBrowserToEnd() + "key Up\nkey Enter\n", 1},
        {"PgDn with the selection out of view", 50, DragWadBrowserToEnd() + "key PgDn\nkey Enter\n",
         49},
    };
    for (const auto& c : cases) {
        MakeDatabase(Numbered(c.records));
        UseScript(c.script);
        EXPECT_EQ(RunWadBrowser(), c.chosen) << c.what;
        CloseWadDatabase();
    }
}

TEST_F(WaddbWadBrowser, JumpByFirstLetter) {
    MakeDatabase({"ALPHA", "BRAVO", "MAPS", "MYMAPS", "ZULU", "2FORT"});
    UseScript("type m\nwait 20\nkey Enter\n");
    EXPECT_EQ(KeyAt(RunWadBrowser()), "MAPS");
    UseScript("type 2\nwait 20\nkey Enter\n");
    EXPECT_EQ(KeyAt(RunWadBrowser()), "2FORT");
    UseScript("key Down\ntype q\nkey Enter\n");  // no name starts with Q
    EXPECT_EQ(KeyAt(RunWadBrowser()), "ALPHA");
}

// Every record of a database of 100,000 is reached: by the knob dragged to the end, by PgDn
// at the end and by a letter that only the last names start with. A row clicked twice is
// chosen, so the click says which record the row shows.
TEST_F(WaddbWadBrowser, AHundredThousandRecordsAreReachedToTheEnd) {
    constexpr int32_t kRecords = 100000;
    std::vector<uint8_t> records(size_t(kRecords) * (kWadKeySize + kWadRecordSize));
    for (int32_t i = 0; i < kRecords; ++i) {
        uint8_t* at = &records[size_t(i) * (kWadKeySize + kWadRecordSize)];
        WadRecord r{};
        std::snprintf(r.name, kWadKeySize, "%c%07d", i < kRecords - 10 ? 'M' : 'Z', i);
        std::memcpy(at, r.name, kWadKeySize);
        EncodeWadRecord(r, at + kWadKeySize);
    }
    RecordFile::Close(RecordFile::Build(kWadDatabaseFile, kWadKeyLength, kWadRecordSize,
                                        records.data(), kRecords));
    ASSERT_EQ(OpenWadDatabase(), 1);
    const std::string drag = DragWadBrowserToEnd();
    const std::string clickRow0 = ChooseWadBrowserRow(0);
    const std::string clickRow19 = ChooseWadBrowserRow(19);
    const struct {
        const char* what;
        std::string script;
        int32_t chosen;
    } cases[] = {
        {"the knob at the end: the last row", drag + clickRow19, kRecords - 1},
        {"the knob at the end: the first row", drag + clickRow0, kRecords - 20},
        {"PgDn at the end", drag + "key PgDn\nkey PgDn\nkey Enter\n", kRecords - 1},
        {"z: the first Z, the last page shown", "type z\nwait 20\nkey Enter\n", kRecords - 10},
        {"z, then the first row", "type z\nwait 20\n" + clickRow0, kRecords - 20},
        {"m: the first record", "key Down\ntype m\nwait 20\nkey Enter\n", 0},
    };
    for (const auto& c : cases) {
        UseScript(c.script);
        EXPECT_EQ(RunWadBrowser(), c.chosen) << c.what;
    }
    EXPECT_EQ(KeyAt(kRecords - 10), "Z0099990");
    EXPECT_EQ(FindFirstLetter('Z'), kRecords - 10);
    EXPECT_EQ(FindFirstLetter('Q'), -1);
}

TEST_F(WaddbWadBrowser, DeletingRecords) {
    MakeDatabase({"ONLY"});
    UseScript("key Del\nwait 20\nkey Enter\n");  // Enter answers "Delete"
    EXPECT_EQ(RunWadBrowser(), -1);
    EXPECT_EQ(RecordFile::Count(WadDatabase), 0);
    CloseWadDatabase();

    // The last record deleted while selected: the list starts again at the first.
    MakeDatabase({"A", "B", "C"});
    UseScript("key PgDn\nkey Del\nwait 20\nkey Enter\nkey Enter\n");
    EXPECT_EQ(RunWadBrowser(), 0);
    EXPECT_EQ(RecordFile::Count(WadDatabase), 2);
    EXPECT_EQ(KeyAt(1), "B");
    CloseWadDatabase();

    // A middle record: the selection then marks the one after it; Cancel deletes nothing.
    // Its level results go with it, the others' stay.
    MakeDatabase({"A", "B", "C"});
    const LevelStat run = {"MAP01", 100, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(AddLevelStats("A", &run, 1));
    ASSERT_TRUE(AddLevelStats("B", &run, 1));
    UseScript("key Down\nkey Del\nwait 20\nkey Esc\nkey Del\nwait 20\nkey Enter\nkey Enter\n");
    EXPECT_EQ(KeyAt(RunWadBrowser()), "C");
    EXPECT_EQ(RecordFile::Count(WadDatabase), 2);
    LevelRecord levels[2];
    EXPECT_EQ(LoadLevelRecords("B", levels, 2), 0);
    EXPECT_EQ(LoadLevelRecords("A", levels, 2), 1);
}

// SPACE edits the selected record in place: "Save changes" writes it, "Cancel" leaves the
// file as it was although the editor changed its buffer.
TEST_F(WaddbWadBrowser, SpaceEditsTheSelectedRecord) {
    MakeDatabase({"ALPHA", "BRAVO", "CHARLIE"});
    const std::vector<uint8_t> before = ReadAll(kWadDatabaseFile);
    UseScript("key Down\nkey Space\n" + std::string(kFieldTakesKeys) +
              "type Changed\nkey Esc\nwait 20\nkey Esc\n");
    EXPECT_EQ(RunWadBrowser(), -1);
    CloseWadDatabase();
    EXPECT_EQ(ReadAll(kWadDatabaseFile), before);

    ASSERT_EQ(OpenWadDatabase(), 1);
    // The editor's accept button, held a moment so that the edit it ends sees it still down.
    const std::string f = kFieldTakesKeys;
    UseScript("key Down\nkey Space\n" + f + "type Changed\nkey Tab\n" + f +
              "type 12\nmove 160 370\ndown\nwait 20\nup\nwait 20\nkey Enter\n");
    EXPECT_EQ(KeyAt(RunWadBrowser()), "BRAVO");
    ASSERT_EQ(RecordFile::Count(WadDatabase), 3);
    char key[kWadKeySize];
    uint8_t data[kWadRecordSize];
    RecordFile::ReadAt(WadDatabase, 1, key, data);
    WadRecord r;
    DecodeWadRecord(data, r);
    EXPECT_STREQ(key, "BRAVO");  // the key and the place stay
    EXPECT_STREQ(r.description, "Changed");
    EXPECT_EQ(r.rating, 10);
    EXPECT_STREQ(r.path, "C:\\WADS\\BRAVO.WAD");
}

TEST_F(WaddbWadBrowser, Screen) {
    MakeDatabase(Numbered(24));
    // The first row as the tab stops lay it out, among plain ones.
    WadRecord r = MyMapsRecord();
    StoreRecord(0, r);

    UseScript("key Down\nkey Down\nwait 20\n" + ShotLine("browser.png") + "wait 20\nkey Esc\n");
    EXPECT_EQ(RunWadBrowser(), -1);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-browser", "browser.png"));
}

// Two WADs whose host names share an alias stem are told apart by their own names, cut to
// the name column; an 8.3 file and a record whose file is gone show their stored names.
TEST_F(WaddbWadBrowser, LongNamedWadsShowTheirHostNames) {
    std::ofstream("mylong-alpha.wad") << "a";
    std::ofstream("mylong-beta, the sequel.wad") << "b";
    std::ofstream("short.wad") << "s";
    MakeDatabase({});
    const struct {
        const char* key;
        const char* path;
    } records[] = {
        {"MYLONG~1", "MYLONG~1.WAD"},
        {"MYLONG~2", "C:MYLONG~2.WAD"},
        {"MYLONG~3", "MYLONG~3.WAD"},  // gone
        {"SHORT", "SHORT.WAD"},
    };
    for (const auto& rec : records) {
        WadRecord r = MyMapsRecord();
        std::snprintf(r.name, sizeof r.name, "%s", rec.key);
        std::snprintf(r.path, sizeof r.path, "%s", rec.path);
        uint8_t data[kWadRecordSize];
        EncodeWadRecord(r, data);
        char key[kWadKeySize] = {};
        std::snprintf(key, sizeof key, "%s", rec.key);
        RecordFile::Insert(WadDatabase, key, data);
    }
    const std::vector<uint8_t> before = ReadAll(kWadDatabaseFile);
    UseScript(ShotLine("long.png") + "wait 20\nkey Down\nkey Enter\n");
    EXPECT_EQ(KeyAt(RunWadBrowser()), "MYLONG~2");
    CloseWadDatabase();
    EXPECT_EQ(ReadAll(kWadDatabaseFile), before);  // the records keep their DOS names
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-browser-long-names", "long.png"));
}

// Dragging the knob back to the top after the keys have scrolled redraws the rows while the
// button is still down: WAD00 to WAD19, the chosen WAD24 out of sight.
TEST_F(WaddbWadBrowser, DragAfterKeysRedrawsTheList) {
    MakeDatabase(Numbered(25));
    UseScript("key PgDn\nkey PgDn\nmove 608 300\ndown\nmove 608 40\nwait 20\n" +
              ShotLine("dragged.png") + "wait 20\nup\nkey Enter\n");
    EXPECT_EQ(RunWadBrowser(), 24);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-browser-dragged-top", "dragged.png"));
}

// The database command as the main screen runs it: what each of its steps left covered.
std::vector<Covered> RunDatabaseCommand(int slot) {
    static std::vector<Covered> covered;
    covered.clear();
    RunCommand({WadDatabaseScreen, slot}, [](Covered c) { covered.push_back(c); });
    return covered;
}

// A chosen record: the path shown on the redrawn screen before its inspection's messages, then
// the gadgets again for the selection they may change; nothing chosen covers nothing.
const std::vector<Covered> kChosenRedraws = {kCoveredContents, kCoveredGadgets, kCoveredNothing};
const std::vector<Covered> kNothingChosenRedraws = {kCoveredNothing, kCoveredNothing};

// Choosing a record fills the slot's PWAD path and stands in for inspecting the file.
TEST_F(WaddbWadBrowser, ChosenRecordFillsThePwadField) {
    MakeDatabase({"ALPHA", "MAPS"});
    WadRecord r{};
    std::strcpy(r.name, "MAPS");
    std::strcpy(r.path, "D:\\WADS\\MAPS.WAD");
    r.flags = kWadMapLevels | kWadMoreLevels;
    r.level = 6;
    StoreRecord(1, r);
    CloseWadDatabase();

    IsDoom2 = 0;
    IsHeretic = 0;
    std::strcpy(PwadPath1, "OLD1.WAD");
    std::strcpy(PwadPath2, "OLD2.WAD");
    // A DOOM II WAD chosen for DOOM: the same warning as for the file itself.
    UseScript("key Down\nkey Enter\nwait 20\nkey Enter\n");
    EXPECT_EQ(RunDatabaseCommand(1), kChosenRedraws);
    EXPECT_STREQ(PwadPath1, "OLD1.WAD");
    EXPECT_STREQ(PwadPath2, "D:\\WADS\\MAPS.WAD");
    const WadInspectionRecord stored = WadInspectionFromRecord(r);
    EXPECT_EQ(stored.Format, kMapFormat);
    EXPECT_EQ(stored.FirstLevel, 6);
    EXPECT_EQ(stored.MultipleLevels, 1);
    EXPECT_EQ(WadDatabase, nullptr);  // closed after the visit

    UseScript("key Esc\n");
    EXPECT_EQ(RunDatabaseCommand(0), kNothingChosenRedraws);
    EXPECT_STREQ(PwadPath1, "OLD1.WAD");
}

// A record chosen for the second field among more add-ons: after the offer and the two
// fields' notice comes one naming the WAD loaded later that replaces its level, if any does.
TEST_F(WaddbWadBrowser, SecondFieldsRecordIsComparedWithTheWadsLoadedAfterIt) {
    const Bytes map01 = BuildWad({{"MAP01", {}}, {"THINGS", {}}});
    const Bytes map02 = BuildWad({{"MAP02", {}}, {"THINGS", {}}});
    const struct {
        const char* what;
        const Bytes& later;
        bool asked;  // a third message is shown
    } cases[] = {{"the later WAD replaces MAP01 too", map01, true},
                 {"the later WAD has MAP02 only", map02, false}};
    IsDoom2 = 1;
    IsHeretic = 0;
    for (const auto& c : cases) {
        WriteAll("A.WAD", map01);
        WriteAll("C.WAD", map01);
        WriteAll("D.WAD", c.later);
        MakeDatabase({"C"});
        WadRecord r{};
        std::strcpy(r.name, "C");
        std::strcpy(r.path, "C.WAD");
        r.flags = kWadMapLevels;
        r.level = 0;
        StoreRecord(0, r);
        CloseWadDatabase();
        std::strcpy(PwadPath1, "A.WAD");
        std::strcpy(MoreAddOns[0], "D.WAD");
        std::remove("third.png");
        // Enter chooses, Esc declines the offer, Esc closes the two fields' notice.
        UseScript(
            "key Enter\nwait 20\nkey Esc\nwait 20\nkey Esc\nwait 20\nshot third.png\n"
            "key Esc\n");
        EXPECT_EQ(RunDatabaseCommand(1), kChosenRedraws) << c.what;
        EXPECT_STREQ(PwadPath2, "C.WAD");
        EXPECT_EQ(std::ifstream("third.png").good(), c.asked) << c.what;
    }
    PwadPath1[0] = PwadPath2[0] = MoreAddOns[0][0] = '\0';
}

// A record whose stored level the game shows offers it as the level selection, as picking
// the file does: Yes makes it the selection, No leaves the selection alone.
TEST_F(WaddbWadBrowser, ChosenRecordOffersItsFirstLevel) {
    MakeDatabase({"MAPS"});
    WadRecord r{};
    std::strcpy(r.name, "MAPS");
    std::strcpy(r.path, "MAPS.WAD");
    r.flags = kWadMapLevels;
    r.level = 19;  // MAP20: block 2, level 3
    StoreRecord(0, r);
    CloseWadDatabase();
    IsDoom2 = 1;
    const struct {
        const char* answer;
        int episode, level;
    } cases[] = {{"key Enter\n", 2, 3}, {"key Esc\n", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        for (int i = 0; i < kEpisodeRecords; ++i) {
            SetOn(SettingGadgets::episode[i], i == 0);
        }
        for (int i = 0; i < kLevelRecords; ++i) {
            SetOn(SettingGadgets::level[i], i == 0);
        }
        UseScript(std::string("key Enter\nwait 20\n") + c.answer);
        EXPECT_EQ(RunDatabaseCommand(0), kChosenRedraws);
        EXPECT_STREQ(PwadPath1, "MAPS.WAD");
        for (int i = 0; i < kEpisodeRecords; ++i) {
            EXPECT_EQ(IsOn(SettingGadgets::episode[i]), i == c.episode) << i;
        }
        for (int i = 0; i < kLevelRecords; ++i) {
            EXPECT_EQ(IsOn(SettingGadgets::level[i]), i == c.level) << i;
        }
    }
    IsDoom2 = 0;
}

TEST_F(WaddbWadBrowser, EmptyDatabaseShowsTheWarning) {
    MakeDatabase({});
    UseScript("wait 20\nkey Enter\n");
    EXPECT_EQ(RunWadBrowser(), -1);
}

}  // namespace
