#include "waddb/wad_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tests/support/golden.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/script.h"
#include "tests/support/waddb.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/wad_record.h"

namespace {

class WaddbWadDatabase : public WadScreenTest {
protected:
};

const std::vector<uint8_t> kEmptyDatabase = {'K', 'F', '9', '4', 1, 0, 8, 0,
                                             176, 0,   0,   0,   0, 0, 0, 0};

TEST_F(WaddbWadDatabase, NewFileThenOneRecord) {
    ASSERT_EQ(OpenWadDatabase(), 1);
    CloseWadDatabase();
    EXPECT_EQ(ReadAll(kWadDatabaseFile), kEmptyDatabase);

    ASSERT_EQ(OpenWadDatabase(), 1);
    char key[kWadKeySize] = "MAPS";
    uint8_t data[kWadRecordSize] = {};
    RecordFile::Insert(WadDatabase, key, data);
    CloseWadDatabase();
    EXPECT_EQ(ReadAll(kWadDatabaseFile).size(), 201u);
    EXPECT_EQ(WadDatabase, nullptr);
}

// Each file that is no WAD database goes to a backup of its own: an earlier backup, maybe the
// good database, is never written over.
TEST_F(WaddbWadDatabase, FilesThatAreNoWadDatabaseAreKeptAsideAndReplaced) {
    std::vector<uint8_t> otherShape = kEmptyDatabase;
    otherShape[6] = 40;  // a record file of modem records
    otherShape[8] = 130;
    const struct {
        std::vector<uint8_t> bytes;
        const char* keptAs;
    } cases[] = {
        {{'h', 'e', 'l', 'l', 'o'}, "fragdock.bak"},
        {otherShape, "fragdock.b01"},
        {{'d', 'a', 'm', 'a', 'g', 'e', 'd'}, "fragdock.b02"},
    };
    for (const auto& c : cases) {
        WriteAll(kWadDatabaseFile, c.bytes);
        ASSERT_EQ(OpenWadDatabase(), 1);
        EXPECT_EQ(WadDatabase->keyLength, kWadKeyLength);
        EXPECT_EQ(WadDatabase->dataLength, kWadRecordSize);
        CloseWadDatabase();
        EXPECT_EQ(ReadAll(kWadDatabaseFile), kEmptyDatabase);
        EXPECT_EQ(ReadAll(c.keptAs), c.bytes) << "the old file is kept as " << c.keptAs;
        EXPECT_EQ(ReadAll(kWadDatabaseBackup), cases[0].bytes) << "the first backup stays";
    }
    // A folder of a backup's name is passed over too.
    std::filesystem::create_directory("fragdock.b03");
    WriteAll(kWadDatabaseFile, {'x'});
    ASSERT_EQ(OpenWadDatabase(), 1);
    CloseWadDatabase();
    EXPECT_EQ(ReadAll("fragdock.b04"), std::vector<uint8_t>{'x'});
}

TEST_F(WaddbWadDatabase, UnusableFileGivesTheError) {
    std::filesystem::create_directory(kWadDatabaseFile);  // can be neither opened nor created
    UseScript("wait 20\n" + ShotLine("error.png") + "wait 20\nkey Enter\n");
    EXPECT_EQ(OpenWadDatabase(), 0);
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-database-error", "error.png"));
    EXPECT_EQ(WadDatabase, nullptr);
}

// A database the player cannot write keeps its records: only a file that is no database is
// moved aside. Run as an unprivileged user, for whom a read-only file really is one.
TEST_F(WaddbWadDatabase, ReadOnlyFilesAreMovedAsideOnlyWhenTheyAreNoDatabase) {
    std::vector<uint8_t> database = kEmptyDatabase;
    database.insert(database.end(), {'M', 'A', 'P', 'S', 0, 0, 0, 0, 0});
    database.resize(database.size() + kWadRecordSize, 0x5A);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int opened;  // OpenWadDatabase's answer
        bool keptAside;
    } cases[] = {
        {"a read-only database", database, 0, false},
        {"a read-only file of other bytes", {'h', 'e', 'l', 'l', 'o'}, 1, true},
    };
    // In /tmp: the unprivileged user may not reach the build's scratch folder.
    UnprivilegedDir dir("records-wdb-readonly");
    for (const auto& c : cases) {
        std::filesystem::remove(kWadDatabaseBackup);
        WriteAll(kWadDatabaseFile, c.bytes);
        GiveToUnprivileged(".");
        chmod(kWadDatabaseFile, 0444);
        const int opened = c.opened;
        EXPECT_TRUE(RunUnprivileged([opened] {
            UseScript("key Enter\n");  // dismisses the "Error"
            EXPECT_EQ(OpenWadDatabase(), opened);
            CloseWadDatabase();
        })) << c.what;
        if (c.keptAside) {
            EXPECT_EQ(ReadAll(kWadDatabaseBackup), c.bytes) << c.what;
            EXPECT_EQ(ReadAll(kWadDatabaseFile), kEmptyDatabase) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists(kWadDatabaseBackup)) << c.what;
            EXPECT_EQ(ReadAll(kWadDatabaseFile), c.bytes) << c.what;
        }
        chmod(kWadDatabaseFile, 0644);
    }
}

// While one Fragdock has the database open, a second one (another process) says so and
// leaves it alone; once the first has closed it, it opens again.
TEST_F(WaddbWadDatabase, ADatabaseInUseIsRefusedWithAnError) {
    // In /tmp: the unprivileged user may not reach the build's scratch folder.
    UnprivilegedDir dir("records-wdb-in-use");
    ASSERT_EQ(OpenWadDatabase(), 1);
    CloseWadDatabase();
    FILE* first = DosOpen(kWadDatabaseFile, "rb+");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(DosLockForUpdate(first), 1);
    GiveToUnprivileged(".");
    const std::string shot = dir.Path() + "/in-use.png";
    EXPECT_TRUE(RunUnprivileged([shot] {
        UseScript("wait 20\nshot " + shot + "\nkey Enter\n");
        EXPECT_EQ(OpenWadDatabase(), 0);
        EXPECT_EQ(WadDatabase, nullptr);
    }));
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-database-in-use", shot));
    EXPECT_EQ(ReadAll(kWadDatabaseFile), kEmptyDatabase);
    fclose(first);
    EXPECT_EQ(OpenWadDatabase(), 1);
}

}  // namespace
