#include "waddb/wad_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "tests/support/golden.h"
#include "tests/support/script.h"
#include "tests/waddb/waddb_fixture.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/wad_record.h"

namespace {

class WadDatabaseTest : public WadScreenTest {
protected:
};

const std::vector<uint8_t> kEmptyDatabase = {'K', 'F', '9', '4', 1, 0, 8, 0,
                                             176, 0,   0,   0,   0, 0, 0, 0};

TEST_F(WadDatabaseTest, NewFileThenOneRecord) {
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

TEST_F(WadDatabaseTest, FilesThatAreNoWadDatabaseAreKeptAsideAndReplaced) {
    std::vector<uint8_t> otherShape = kEmptyDatabase;
    otherShape[6] = 40;  // a record file of modem records
    otherShape[8] = 130;
    const std::vector<uint8_t> cases[] = {{'h', 'e', 'l', 'l', 'o'}, otherShape};
    for (const auto& bytes : cases) {
        WriteAll(kWadDatabaseFile, bytes);
        ASSERT_EQ(OpenWadDatabase(), 1);
        EXPECT_EQ(WadDatabase->keyLength, kWadKeyLength);
        EXPECT_EQ(WadDatabase->dataLength, kWadRecordSize);
        CloseWadDatabase();
        EXPECT_EQ(ReadAll(kWadDatabaseFile), kEmptyDatabase);
        EXPECT_EQ(ReadAll(kWadDatabaseBackup), bytes) << "the old file is kept";
    }
}

TEST_F(WadDatabaseTest, UnusableFileGivesTheError) {
    std::filesystem::create_directory(kWadDatabaseFile);  // can be neither opened nor created
    UseScript("wait 20\n" + ShotLine("error.png") + "wait 20\nkey Enter\n");
    EXPECT_EQ(OpenWadDatabase(), 0);
    EXPECT_TRUE(MatchesGoldenFile("waddb_database_error", "error.png"));
    EXPECT_EQ(WadDatabase, nullptr);
}

}  // namespace
