#include "waddb/wad_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/waddb.h"

namespace {

WadRecord Record(uint8_t flags, int8_t level) {
    WadRecord r{};
    r.flags = flags;
    r.level = level;
    return r;
}

TEST(WaddbWadRecord, KeyFromPath) {
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"C:\\WADS\\MYLEVEL.WAD", "MYLEVEL"},
        {"e1m1.wad", "e1m1"},  // upper case is the caller's
        {"A:MAPS", "MAPS"},
        {"D:\\X\\two.dots.wad", "two"},
        {"C:\\WADS\\VERYLONGNAME.WAD", "VERYLONG"},
        {"", ""},
        {"C:\\WADS\\", ""},
    };
    for (const auto& c : cases) {
        char key[kWadKeySize] = {'#', '#', '#', '#', '#', '#', '#', '#', '#'};
        WadKeyFromPath(key, c.path);
        EXPECT_STREQ(key, c.key) << c.path;
    }
}

TEST(WaddbWadRecord, ValueTexts) {
    char text[96];
    const struct {
        int times;
        const char* shown;
    } runs[] = {{0, "NEVER"}, {1, "1 time"}, {2, "2 times"}, {300, "300 times"}};
    for (const auto& c : runs) {
        FormatTimesPlayed(text, sizeof text, c.times);
        EXPECT_STREQ(text, c.shown);
    }

    const struct {
        int32_t seconds;
        const char* shown;
    } times[] = {
        {3725, "1 hours, 2 minutes and 5 seconds"},
        {65, "1 minutes and 5 seconds"},
        {5, "5 seconds"},
        {0, "0 seconds"},
        {7200, "2 hours, 0 minutes and 0 seconds"},
    };
    for (const auto& c : times) {
        FormatPlayingTime(text, sizeof text, c.seconds);
        EXPECT_STREQ(text, c.shown) << c.seconds;
    }

    const struct {
        uint8_t flags;
        int8_t level;
        const char* shown;
    } levels[] = {
        {kWadExMyLevels, 0, "Episode 1 level 1"},
        {kWadExMyLevels, 23, "Episode 3 level 4"},
        {kWadMapLevels | kWadMoreLevels, 6, "Map 7 (and up)"},
        {kWadMapLevels | kWadExMyLevels, 6, "Map 7"},  // the MAPnn flag is tested first
        {kWadMoreLevels, kWadNoLevel, "None"},
    };
    for (const auto& c : levels) {
        FormatLevel(text, sizeof text, Record(c.flags, c.level));
        EXPECT_STREQ(text, c.shown);
    }

    WadRecord r{};
    FormatLastPlayed(text, sizeof text, r);
    EXPECT_STREQ(text, "-");
    r.lastDay = 5;
    r.lastMonth = 3;
    r.lastYear = 95;
    FormatLastPlayed(text, sizeof text, r);
    EXPECT_STREQ(text, "5-3-95");
    // From 2000 on, two digits: the byte holds the years since 1900.
    const struct {
        int year;
        const char* shown;
    } years[] = {{100, "5-3-00"}, {105, "5-3-05"}, {126, "5-3-26"}, {255, "5-3-55"}};
    for (const auto& y : years) {
        r.lastYear = static_cast<uint8_t>(y.year);
        FormatLastPlayed(text, sizeof text, r);
        EXPECT_STREQ(text, y.shown);
    }
}

TEST(WaddbWadRecord, NumberFieldsClampToZeroThroughTen) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"7", 7}, {"12", 10}, {"-3", 0}, {"2*4", 8}, {"", 0}, {"$FF", 0}, {"266", 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClampRatingText(c.text), c.value) << c.text;
    }
}

TEST(WaddbWadRecord, RowTexts) {
    WadRecord r = MyMapsRecord();

    const struct {
        uint8_t flags;
        int8_t level;
        uint8_t day;
        const char* row;
    } cases[] = {
        {r.flags, 0, 5, "MYMAPS\tr7\tS.D\td5\t5-3-95\t2h15m\t3x\tE1M1+\tLots of rooms"},
        {kWadCooperative, kWadNoLevel, 0, "MYMAPS\tr7\t.C.\td5\t-\t2h15m\t3x\t-\tLots of rooms"},
        {kWadMapLevels, 6, 5, "MYMAPS\tr7\t...\td5\t5-3-95\t2h15m\t3x\tM7\tLots of rooms"},
        {kWadMoreLevels, kWadSeveralLevels, 5,
         "MYMAPS\tr7\t...\td5\t5-3-95\t2h15m\t3x\tMult+\tLots of rooms"},
    };
    char row[256];
    for (const auto& c : cases) {
        r.flags = c.flags;
        r.level = c.level;
        r.lastDay = c.day;
        BuildRowText(r, row, sizeof row);
        EXPECT_STREQ(row, c.row);
    }
    BuildRowText(r, row, 8);  // a short buffer cuts the row, never overruns it
    EXPECT_STREQ(row, "MYMAPS\t");
}

// The offsets of the layout, checked on bytes set by hand.
TEST(WaddbWadRecord, ByteLayoutRoundTrip) {
    uint8_t bytes[kWadRecordSize];
    for (int i = 0; i < kWadRecordSize; ++i) {
        bytes[i] = static_cast<uint8_t>(0xA0 + i % 7);  // padding after each NUL survives
    }
    std::memcpy(bytes + 0, "MAPS", 5);
    bytes[18] = 0x34;
    bytes[19] = 0x12;
    std::memcpy(bytes + 20, "C:\\WADS\\MAPS.WAD", 17);
    bytes[100] = 0xFF;
    bytes[101] = 0xFF;
    bytes[102] = 0xFF;
    bytes[103] = 0xFF;
    std::memcpy(bytes + 104, "<no description>", 17);
    bytes[154] = 0x04;
    bytes[155] = 0x1F;
    bytes[156] = 0x00;
    bytes[157] = 0x00;
    bytes[158] = 5;
    bytes[159] = 7;
    bytes[160] = 0x21;
    bytes[161] = 5;
    bytes[162] = 3;
    bytes[163] = 95;
    bytes[164] = 0xFE;

    WadRecord r;
    DecodeWadRecord(bytes, r);
    EXPECT_STREQ(r.name, "MAPS");
    EXPECT_EQ(r.timesPlayed, 0x1234);
    EXPECT_STREQ(r.path, "C:\\WADS\\MAPS.WAD");
    EXPECT_EQ(r.fileSize, -1);
    EXPECT_STREQ(r.description, "<no description>");
    EXPECT_EQ(r.playingTime, 7940);
    EXPECT_EQ(r.difficulty, 5);
    EXPECT_EQ(r.rating, 7);
    EXPECT_EQ(r.flags, 0x21);
    EXPECT_EQ(r.lastDay, 5);
    EXPECT_EQ(r.lastMonth, 3);
    EXPECT_EQ(r.lastYear, 95);
    EXPECT_EQ(r.level, kWadNoLevel);

    uint8_t again[kWadRecordSize];
    EncodeWadRecord(r, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, kWadRecordSize));

    // Text fields without a NUL come out cut, so they can be shown and edited safely.
    std::memset(bytes, 'X', kWadRecordSize);
    DecodeWadRecord(bytes, r);
    EXPECT_EQ(std::strlen(r.name), size_t(kRecordNameSize - 1));
    EXPECT_EQ(std::strlen(r.path), size_t(kRecordPathSize - 1));
    EXPECT_EQ(std::strlen(r.description), size_t(kRecordDescriptionSize - 1));
}

}  // namespace
