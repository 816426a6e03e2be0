#include "waddb/play_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/platform.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/golden.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/script.h"
#include "tests/support/waddb.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/level_records.h"
#include "waddb/record_file.h"

namespace {

// How often ProcessRunInfo asked for the screen under its record editor to be redrawn.
int Redraws = 0;
// The count is global and carries over between calls, so a test that checks it sets it to zero
// first.
void CountRedraw() {
    ++Redraws;
}

class WaddbPlayTime : public WadScreenTest {
protected:
    // A RunInfo file written byte by byte: magic, 80 path bytes, start time.
    static void WriteRunInfoFile(const char* path, int32_t start, const char* magic = "FRAGINFO") {
        // Exactly eight bytes are taken, so a replacement magic needs at least eight characters.
        std::vector<uint8_t> bytes(magic, magic + 8);
        // The zero fill pads the path, which must fit in 80 bytes: 8 + 80 = 88, where the start
        // time begins.
        bytes.resize(88, 0);
        std::memcpy(bytes.data() + 8, path, std::strlen(path));
        uint32_t u = static_cast<uint32_t>(start);
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01, bringing the file to 92 bytes.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
        WriteAll(kRunInfoFile, bytes);
    }

    static void MakeDatabaseWithMaps() {
        WadRecord r{};
        std::strcpy(r.name, "MAPS");
        std::strcpy(r.path, "C:\\WADS\\MAPS.WAD");
        std::strcpy(r.description, "Mine");
        r.timesPlayed = 2;
        r.playingTime = 100;
        r.fileSize = 4321;
        r.level = 0;
        r.flags = kWadExMyLevels;
        WriteWadDatabase(kWadDatabaseFile, {r});
    }

    // With no database file or no record at the index, the result is all zeros, so timesPlayed 0
    // can stand for "no such record".
    static WadRecord StoredRecord(int index) {
        RecordFile* f = RecordFile::Open(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
        char key[kWadKeySize];
        uint8_t data[kWadRecordSize] = {};
        WadRecord r{};
        if (f != nullptr && index < RecordFile::Count(f)) {
            RecordFile::ReadAt(f, index, key, data);
            DecodeWadRecord(data, r);
        }
        RecordFile::Close(f);
        return r;
    }

    static bool RunInfoExists() { return std::filesystem::exists(kRunInfoFile); }
};

TEST_F(WaddbPlayTime, WriteRunInfoLayout) {
    WadRecord r{};
    std::strcpy(r.path, "C:\\WADS\\MAPS.WAD");
    int32_t before = PlatformTimeSeconds();
    ASSERT_EQ(WriteRunInfo(r), 1);
    std::vector<uint8_t> bytes = ReadAll(kRunInfoFile);
    ASSERT_EQ(bytes.size(), size_t(kRunInfoSize));
    EXPECT_EQ(0, std::memcmp(bytes.data(), "FRAGINFO", 8));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 8, r.path, 80));
    int32_t start =
        int32_t(bytes[88] | bytes[89] << 8 | bytes[90] << 16 | uint32_t(bytes[91]) << 24);
    EXPECT_GE(start, before);
    EXPECT_LE(start, before + 5);
}

TEST_F(WaddbPlayTime, RunOfAKnownWadAddsTimeAndARun) {
    // The same WAD named two ways lands in the one record MAPS.
    const char* paths[] = {"C:\\WADS\\MAPS.WAD", "maps.wad"};
    MakeDatabaseWithMaps();
    int32_t total = 100;
    Redraws = 0;
    for (int i = 0; i < 2; ++i) {
        WriteRunInfoFile(paths[i], PlatformTimeSeconds() - 1800);
        EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
        EXPECT_FALSE(RunInfoExists());
        total += 1800;
        WadRecord r = StoredRecord(0);
        EXPECT_NEAR(r.playingTime, total, 5);
        total = r.playingTime;
        EXPECT_EQ(r.timesPlayed, 3 + i);
        EXPECT_STREQ(r.path, "C:\\WADS\\MAPS.WAD");  // the stored path stays
        EXPECT_EQ(r.fileSize, 4321);
        std::time_t now = std::time(nullptr);
        std::tm* t = std::localtime(&now);
        EXPECT_EQ(r.lastDay, t->tm_mday);
        EXPECT_EQ(r.lastMonth, t->tm_mon + 1);
        EXPECT_EQ(r.lastYear, t->tm_year & 0xFF);
    }
    EXPECT_EQ(Redraws, 0);  // no editor was shown
}

// A start in the future (the clock was changed) adds no time, and takes none away: the run
// itself still counts.
TEST_F(WaddbPlayTime, AStartInTheFutureAddsNoTime) {
    MakeDatabaseWithMaps();
    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() + 7200);
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    WadRecord r = StoredRecord(0);
    EXPECT_EQ(r.playingTime, 100);
    EXPECT_EQ(r.timesPlayed, 3);
    EXPECT_FALSE(RunInfoExists());
}

TEST_F(WaddbPlayTime, NothingToAccount) {
    MakeDatabaseWithMaps();
    std::vector<uint8_t> database = ReadAll(kWadDatabaseFile);
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 0);  // no file

    WriteRunInfoFile("", PlatformTimeSeconds() - 60);  // game run without a WAD
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 0);
    EXPECT_TRUE(RunInfoExists());

    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() - 60, "NOTMINE!");
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 0);
    EXPECT_TRUE(RunInfoExists());
    EXPECT_EQ(ReadAll(kWadDatabaseFile), database);
}

TEST_F(WaddbPlayTime, LongRunIsQuestioned) {
    MakeDatabaseWithMaps();
    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() - 5 * 3600);
    UseScript("key Esc\n");  // "Cancel": nothing recorded, and the question does not return
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 0);
    EXPECT_FALSE(RunInfoExists());
    EXPECT_EQ(StoredRecord(0).timesPlayed, 2);
    EXPECT_EQ(StoredRecord(0).playingTime, 100);

    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() - 5 * 3600);
    UseScript("key Enter\n");  // "Continue"
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_NEAR(StoredRecord(0).playingTime, 100 + 5 * 3600, 5);
}

TEST_F(WaddbPlayTime, FirstRunOffersANewRecord) {
    // A minimal WAD with one level marker, written byte by byte.
    std::vector<uint8_t> wad = {'P', 'W', 'A', 'D', 1, 0, 0,   0,   12,  0,   0,   0, 0, 0,
                                0,   0,   0,   0,   0, 0, 'M', 'A', 'P', '0', '7', 0, 0, 0};
    WriteAll("NEWMAP.WAD", wad);

    WriteRunInfoFile("newmap.wad", PlatformTimeSeconds() - 600);
    UseScript("wait 20\nkey Esc\n");  // "Forget it"
    Redraws = 0;
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_EQ(Redraws, 1);
    EXPECT_FALSE(RunInfoExists());
    RecordFile* f = RecordFile::Open(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 0);
    RecordFile::Close(f);

    WriteRunInfoFile("newmap.wad", PlatformTimeSeconds() - 600);
    UseScript("wait 20\ntype Two rooms\nkey Enter\n" + std::string(kFieldTakesKeys) +
              "type 8\nkey Esc\n");
    // Esc leaves the editor without saving; the typed text never reaches the file.
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_EQ(StoredRecord(0).timesPlayed, 0);

    WriteRunInfoFile("newmap.wad", PlatformTimeSeconds() - 600);
    UseScript("wait 20\ntype Two rooms\n" + ClickRecordEditor(RecordEditorPart::kAccept));
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_EQ(Redraws, 3);
    WadRecord r = StoredRecord(0);
    EXPECT_STREQ(r.name, "NEWMAP");
    EXPECT_STREQ(r.path, "newmap.wad");
    EXPECT_STREQ(r.description, "Two rooms");
    EXPECT_EQ(r.timesPlayed, 1);
    EXPECT_NEAR(r.playingTime, 600, 5);
    EXPECT_EQ(r.fileSize, int32_t(wad.size()));
    EXPECT_EQ(r.level, 6);
    EXPECT_EQ(r.flags, kWadMapLevels);
}

// The levels the port finished go to the record's level results with the run; a game's
// statistics count only for the record kept, and only for that game.
TEST_F(WaddbPlayTime, TheLevelsFinishedGoToTheRecordsLevelResults) {
    const char* line = "MAP01 - 0:03.69 (0:03)  K: 0/1  I: 0/1  S: 0/0\n";
    MakeDatabaseWithMaps();
    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() - 60);
    WriteFile(kLevelstatFile, line);
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    LevelRecord levels[4];
    ASSERT_EQ(LoadLevelRecords("MAPS", levels, 4), 1);
    EXPECT_STREQ(levels[0].level, "MAP01");
    EXPECT_EQ(levels[0].bestTimeCs, 369);
    EXPECT_FALSE(FileExists(kLevelstatFile));

    // A new WAD whose record is forgotten keeps none, though its first editor lists them.
    WriteAll("NEWMAP.WAD", {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0});
    WriteRunInfoFile("newmap.wad", PlatformTimeSeconds() - 60);
    WriteFile(kLevelstatFile, line);
    const std::string shot = (dir_ / "new-record-levels.png").string();
    UseScript("wait 20\n" + ClickRecordEditor(RecordEditorPart::kLevels) + "wait 20\nshot " + shot +
              "\nkey Esc\nwait 20\nkey Esc\n");  // the list closed, "Forget it"
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-new-record-levels", shot));
    EXPECT_EQ(LoadLevelRecords("NEWMAP", levels, 4), 0);
    EXPECT_FALSE(FileExists(kLevelstatFile));

    // Kept, it keeps them.
    WriteRunInfoFile("newmap.wad", PlatformTimeSeconds() - 60);
    WriteFile(kLevelstatFile, line);
    UseScript("wait 20\n" + ClickRecordEditor(RecordEditorPart::kAccept));
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    ASSERT_EQ(LoadLevelRecords("NEWMAP", levels, 4), 1);
    EXPECT_EQ(levels[0].bestTimeCs, 369);

    // What an earlier game left is gone when the next starts.
    WriteFile(kStatdumpFile, "left over");
    WadRecord r{};
    std::strcpy(r.path, "MAPS.WAD");
    ASSERT_EQ(WriteRunInfo(r), 1);
    EXPECT_FALSE(FileExists(kStatdumpFile));
}

// The run ends when Fragdock came back, not when the run is accounted after start-up; the
// editor says which WAD the new record is for and how long its first game was.
TEST_F(WaddbPlayTime, TheRunEndsAtTheNotedReturn) {
    std::filesystem::create_directory("WADS");
    WriteAll("WADS/NEWMAP.WAD", {'P', 'W', 'A', 'D', 1, 0, 0,   0,   12,  0,   0,   0, 0, 0,
                                 0,   0,   0,   0,   0, 0, 'M', 'A', 'P', '0', '1', 0, 0, 0});
    int32_t back;
    do {
        back = PlatformTimeSeconds();
        NoteReturnTime();
    } while (PlatformTimeSeconds() != back);
    WriteRunInfoFile("WADS\\NEWMAP.WAD", back - 1805);
    // Start-up goes on into the next second before the run is accounted.
    while (PlatformTimeSeconds() == back) {
    }
    const std::string shot = (dir_ / "new-record.png").string();
    UseScript("wait 20\nshot " + shot + "\n" + ClickRecordEditor(RecordEditorPart::kAccept));
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    ASSERT_TRUE(BlankRect(shot, 216, 274, 530, 293));  // today's date
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-first-run-new-record", shot));
    EXPECT_EQ(StoredRecord(0).playingTime, 1805);

    // The noted return is used up: the next run ends now.
    MakeDatabaseWithMaps();
    WriteRunInfoFile("MAPS.WAD", PlatformTimeSeconds() - 60);
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 1);
    EXPECT_NEAR(StoredRecord(0).playingTime, 100 + 60, 2);
}

// On a full disk the new record cannot be added: every record stays, an "Error" says so,
// and the RunInfo file stays for the next start.
TEST_F(WaddbPlayTime, NewRecordOnAFullDiskLosesNothing) {
    SmallTmpfs fs("records-play-time", 64 * 1024);
    SKIP_UNLESS_MOUNTED(fs);
    std::filesystem::current_path(fs.Path());
    // 22 records make 4,086 bytes, ten short of a page: the file cannot grow by a record.
    RecordFile* f = RecordFile::Create(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 22; ++i) {
        WadRecord r{};
        std::snprintf(r.name, sizeof r.name, "WAD%02d", i);
        std::snprintf(r.path, sizeof r.path, "WAD%02d.WAD", i);
        r.timesPlayed = int16_t(i + 1);
        uint8_t data[kWadRecordSize];
        EncodeWadRecord(r, data);
        char key[kWadKeySize] = {};
        std::memcpy(key, r.name, std::min(sizeof key - 1, std::strlen(r.name)));
        ASSERT_EQ(RecordFile::Insert(f, key, data), 1);
    }
    RecordFile::Close(f);
    const std::vector<uint8_t> before = ReadAll(kWadDatabaseFile);
    ASSERT_EQ(before.size(), 4086u);
    // A WAD whose record would go in front of all the others.
    WriteAll("AAA.WAD", {'P', 'W', 'A', 'D', 1, 0, 0,   0,   12,  0,   0,   0, 0, 0,
                         0,   0,   0,   0,   0, 0, 'M', 'A', 'P', '0', '1', 0, 0, 0});
    WriteRunInfoFile("aaa.wad", PlatformTimeSeconds() - 600);
    const std::vector<uint8_t> runInfo = ReadAll(kRunInfoFile);
    ASSERT_TRUE(fs.Fill());

    const std::string shot = (dir_ / "not-added.png").string();
    UseScript("wait 20\n" + ClickRecordEditor(RecordEditorPart::kAccept) + "wait 20\nshot " + shot +
              "\nkey Enter\n");
    EXPECT_EQ(ProcessRunInfo(CountRedraw), 0);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-record-not-added", shot));
    const std::vector<uint8_t> after = ReadAll(kWadDatabaseFile);
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    f = RecordFile::Open(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(RecordFile::Count(f), 22);
    RecordFile::Close(f);
    EXPECT_EQ(ReadAll(kRunInfoFile), runInfo);
}

}  // namespace
