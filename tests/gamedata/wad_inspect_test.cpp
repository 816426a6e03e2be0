#include "gamedata/wad_inspect.h"

#include <gtest/gtest.h>

#include "screens/wad_notices.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wad_builder.h"

namespace {

// The names become directory entries in this order. Format is 1 for MAPnn markers, 0 for ExMy and
// -1 for none; firstLevel is -2 without a marker, since -1 is already the code of MAP00.
struct VerdictCase {
    const char* what;
    std::vector<std::string> names;
    int format, firstLevel, multiple;
};

TEST(GamedataWadInspectVerdict, MarkerRulesOverDirectories) {
    const VerdictCase cases[] = {
        {"MAP07 alone", {"THINGS", "MAP07", "LINEDEFS"}, 1, 6, 0},
        {"E2M1 and E2M2", {"E2M1", "VERTEXES", "E2M2"}, 0, 10, 1},
        {"MAP1 has four characters", {"MAP1"}, -1, -2, 0},
        {"E1M10 has five characters but no MAP", {"E1M10"}, -1, -2, 0},
        {"MAPAB is a marker with a far code", {"MAPAB"}, 1, 10 * 17 + 18 - 1, 0},
        {"E4M4", {"E4M4"}, 0, 33, 0},
        {"no levels", {"DSPISTOL", "PLAYPAL", "COLORMAP"}, -1, -2, 0},
        {"last scheme decides, first code stays", {"MAP05", "E1M1"}, 0, 4, 1},
        {"lower case is not a marker", {"map01", "e1m1"}, -1, -2, 0},
        {"MAP00 gives -1", {"MAP00"}, 1, -1, 0},
        {"eight-character name is not cut to a marker", {"MAP01XYZ"}, -1, -2, 0},
        {"empty directory", {}, -1, -2, 0},
    };
    for (const VerdictCase& c : cases) {
        Bytes wad = WadOfNames(c.names);
        WadInspectionRecord r = {7, 7, 7};
        ASSERT_EQ(InspectWadBytes(wad.data(), wad.size(), r), 1) << c.what;
        EXPECT_EQ(r.Format, c.format) << c.what;
        EXPECT_EQ(r.FirstLevel, c.firstLevel) << c.what;
        EXPECT_EQ(r.MultipleLevels, c.multiple) << c.what;
    }
    // Long directories are passed several names at a time: a marker is found in every place,
    // the last entries after the last whole group too.
    for (int count = 1; count <= 11; ++count) {
        for (int at = 0; at < count; ++at) {
            std::vector<std::string> names(count, "SIDEDEFS");
            names[at] = at % 2 == 0 ? "MAP07" : "E1M7";
            Bytes wad = WadOfNames(names);
            WadInspectionRecord r = {7, 7, 7};
            ASSERT_EQ(InspectWadBytes(wad.data(), wad.size(), r), 1);
            EXPECT_EQ(r.Format, at % 2 == 0 ? 1 : 0) << count << " entries, marker at " << at;
            EXPECT_EQ(r.FirstLevel, 6) << count << " entries, marker at " << at;
            EXPECT_EQ(r.MultipleLevels, 0) << count << " entries, marker at " << at;
        }
    }
}

TEST(GamedataWadInspectVerdict, LevelCodes) {
    const std::pair<const char*, int> cases[] = {
        {"MAP01", 0}, {"MAP32", 31}, {"MAP07", 6}, {"E1M1", 0},
        {"E2M3", 12}, {"E3M9", 28},  {"E1M0", -1}, {"E2M0", 9},
    };
    for (auto [name, code] : cases) {
        EXPECT_EQ(LevelCode(name), code) << name;
    }
}

TEST(GamedataWadInspectVerdict, BrokenFilesNeverReadOutside) {
    Bytes good = WadOfNames({"E1M1", "E1M2", "E1M3"});

    // Not a WAD at all: wrong magic, or too short for one.
    Bytes wrong = good;
    wrong[0] = 'X';
    Bytes three(good.begin(), good.begin() + 3);
    WadInspectionRecord r = {};
    EXPECT_EQ(InspectWadBytes(wrong.data(), wrong.size(), r), 0);
    EXPECT_EQ(InspectWadBytes(three.data(), three.size(), r), 0);
    EXPECT_EQ(InspectWadBytes(nullptr, 0, r), 0);

    struct Broken {
        const char* what;
        Bytes bytes;
        int format, firstLevel, multiple;
    };
    std::vector<Broken> cases;
    // The last entry is cut in half: only the whole ones count.
    cases.push_back({"truncated directory", Bytes(good.begin(), good.end() - 8), 0, 0, 1});
    Bytes oneEntry(good.begin(), good.end() - 16 - 8);
    cases.push_back({"directory cut after one entry", oneEntry, 0, 0, 0});
    Bytes past = good;
    SetLe32(past, 8, int64_t(good.size()) + 1000);
    cases.push_back({"directory past the end", past, -1, -2, 0});
    Bytes negativeOffset = good;
    SetLe32(negativeOffset, 8, -16);
    cases.push_back({"negative directory offset", negativeOffset, -1, -2, 0});
    Bytes negativeCount = good;
    SetLe32(negativeCount, 4, -3);
    cases.push_back({"negative count", negativeCount, -1, -2, 0});
    Bytes hugeCount = good;
    SetLe32(hugeCount, 4, 0x7FFFFFFF);
    cases.push_back({"huge count", hugeCount, 0, 0, 1});
    cases.push_back({"magic only", Bytes(good.begin(), good.begin() + 4), -1, -2, 0});
    cases.push_back({"header cut short", Bytes(good.begin(), good.begin() + 9), -1, -2, 0});

    for (Broken& c : cases) {
        // An exact-size heap copy, so a read past the end is caught by the sanitizers.
        std::vector<uint8_t> exact(c.bytes);
        exact.shrink_to_fit();
        WadInspectionRecord v = {};
        ASSERT_EQ(InspectWadBytes(exact.data(), exact.size(), v), 1) << c.what;
        EXPECT_EQ(v.Format, c.format) << c.what;
        EXPECT_EQ(v.FirstLevel, c.firstLevel) << c.what;
        EXPECT_EQ(v.MultipleLevels, c.multiple) << c.what;
    }
}

TEST(GamedataWadInspectVerdict, IwadMagicIsAccepted) {
    Bytes wad = BuildWad({{"MAP01", {}}}, "IWAD");
    WadInspectionRecord r = {};
    EXPECT_EQ(InspectWadBytes(wad.data(), wad.size(), r), 1);
    EXPECT_EQ(r.Format, 1);
}

// The verdict comes back with each file; none is left behind for the next caller.
TEST(GamedataWadInspectVerdict, EachFileGivesItsOwnVerdict) {
    ScratchDir game("wad_inspect_files");
    game.Write("SEVEN.WAD", WadOfNames({"MAP07", "THINGS", "MAP08"}));
    game.Write("NONE.WAD", WadOfNames({"PLAYPAL"}));
    const WadInspectionResult seven = InspectWad("SEVEN.WAD");
    const WadInspectionResult none = InspectWad("NONE.WAD");
    ASSERT_TRUE(seven.read);
    EXPECT_EQ(seven.verdict.Format, kMapFormat);
    EXPECT_EQ(seven.verdict.FirstLevel, 6);
    EXPECT_EQ(seven.verdict.MultipleLevels, 1);
    ASSERT_TRUE(none.read);
    EXPECT_EQ(none.verdict.Format, kNoLevelFormat);
    EXPECT_EQ(none.verdict.FirstLevel, kNoFirstLevel);
    EXPECT_EQ(none.verdict.MultipleLevels, 0);
}

// The file reader alone, without a screen: what it could read, and the verdict only then.
TEST(GamedataWadInspectFile, StatusAndVerdictOfEachFile) {
    ScratchDir game("wad_inspect_file_status");
    game.Write("E2.WAD", WadOfNames({"E2M4", "THINGS"}));
    const std::string junk = "not a WAD at all";
    game.Write("JUNK.WAD", Bytes(junk.begin(), junk.end()));
    struct Case {
        const char* path;
        WadFileStatus status;
        int16_t format, firstLevel;
    } cases[] = {
        {"E2.WAD", WadFileStatus::kRead, kExMyFormat, 13},
        {"JUNK.WAD", WadFileStatus::kNotAWad, WadInspectionStart().Format,
         WadInspectionStart().FirstLevel},
        {"MISSING.WAD", WadFileStatus::kCannotOpen, WadInspectionStart().Format,
         WadInspectionStart().FirstLevel},
    };
    for (const Case& c : cases) {
        const WadFileInspection got = InspectWadFile(c.path);
        EXPECT_EQ(got.status, c.status) << c.path;
        EXPECT_EQ(got.verdict.Format, c.format) << c.path;
        EXPECT_EQ(got.verdict.FirstLevel, c.firstLevel) << c.path;
    }
}

}  // namespace
