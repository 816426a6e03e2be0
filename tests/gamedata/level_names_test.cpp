// The levels' own names read from DEHACKED and UMAPINFO lumps.
#include "gamedata/level_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "requesters/message.h"
#include "screens/level_names_notice.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

// Reads level names out of patch text, map-info text and whole WADs in memory, and checks the
// cleaned name that lands in each slot of a LevelNameTable. Slot turns a marker such as MAP01 into
// its index and fetches the name. The DEHACKED tests first set IsDoom2 and then call
// FillOriginalNames, because classic text blocks are matched against the original names of the
// current game. Tables that receive names start zeroed, so an empty string means that nothing set
// the slot.
std::string Slot(const LevelNameTable& t, const char* marker) {
    int slot = LevelNameSlot(marker);
    return slot < 0 ? "(no slot)" : t.names[slot];
}

TEST(GamedataLevelNames, SlotsAndTags) {
    EXPECT_EQ(LevelNameSlot("MAP01"), 0);
    EXPECT_EQ(LevelNameSlot("map32"), 31);
    EXPECT_EQ(LevelNameSlot("E1M1"), 32);
    EXPECT_EQ(LevelNameSlot("E4M9"), 67);
    for (const char* none : {"MAP00", "MAP33", "MAPAB", "E5M1", "E1M0", "MAP1", "E1M10", ""}) {
        EXPECT_EQ(LevelNameSlot(none), -1) << none;
    }
    struct Case {
        const char* text;
        const char* cleaned;
    };
    const Case cases[] = {
        {"MAP01: Hydroelectric Plant", "Hydroelectric Plant"},
        {"  E1M1:   Hangar  ", "Hangar"},
        {"C1M1: Outer Prison", "Outer Prison"},
        {"level 7: dead simple", "dead simple"},
        {"DM12: Up 'n Down Canyon", "Up 'n Down Canyon"},
        // No digit in the first word, or no colon right after it: a name, kept whole.
        {"Doom: the Return", "Doom: the Return"},
        {"The Pit", "The Pit"},
        {"MAP01 Lost: Found", "MAP01 Lost: Found"},
        {"MAP01:", ""},
        {"Tab\there \x81", "Tab?here ?"},
    };
    for (const Case& c : cases) {
        char out[kLevelNameSize];
        CleanLevelName(c.text, std::strlen(c.text), out, sizeof out);
        EXPECT_STREQ(out, c.cleaned) << c.text;
    }
    // A name longer than the table holds is cut, never overrun.
    std::string longName(200, 'x');
    char out[kLevelNameSize];
    CleanLevelName(longName.c_str(), longName.size(), out, sizeof out);
    EXPECT_EQ(std::strlen(out), size_t(kLevelNameSize - 1));
}

TEST(GamedataLevelNames, DehackedBexAndClassicText) {
    IsDoom2 = 1;
    IsHeretic = 0;
    LevelNameTable originals;
    FillOriginalNames(originals);
    EXPECT_STREQ(originals.names[0], "level 1: entryway");
    EXPECT_STREQ(originals.names[10], "level 11: 'o' of destruction!");

    const std::string patch =
        "Patch File for DeHackEd v3.0\r\n"
        "# HUSTR_3 = not in a section yet\r\n"
        "HUSTR_3 = MAP03: Outside\r\n"
        "Text 19 27\r\n"
        "level 2: underhallslevel 2: Filtration Tunnels\r\n"
        "Text 19 8\r\n"
        "level 3: the gantletunchosen\r\n"  // 19 characters: not the original's 20
        "[STRINGS]\r\n"
        "HUSTR_1 = MAP01: Hydroelectric Plant\r\n"
        "hustr_4=MAP04: Contain\\\r\n"
        "   ment Bay\r\n"
        "PHUSTR_5 = MAP05\r\n"
        "HUSTR_E1M1 = C1M1: Outer Prison\r\n"
        "HUSTR_33 = MAP33: Nowhere\r\n"
        "HUSTR_1 = MAP01: Second Thoughts\r\n"
        "[CODEPTR]\r\n"
        "HUSTR_6 = MAP06: After the section\r\n";
    LevelNameTable t = {};
    ApplyDehacked(patch.data(), patch.size(), originals, t);
    EXPECT_EQ(Slot(t, "MAP01"), "Second Thoughts");  // the later entry wins
    EXPECT_EQ(Slot(t, "MAP02"), "Filtration Tunnels");
    EXPECT_EQ(Slot(t, "MAP03"), "");
    EXPECT_EQ(Slot(t, "MAP04"), "Containment Bay");
    EXPECT_EQ(Slot(t, "MAP05"), "");
    EXPECT_EQ(Slot(t, "MAP06"), "");
    EXPECT_EQ(Slot(t, "E1M1"), "Outer Prison");

    // Cut short inside a text block: what came before stays, nothing is read past the end.
    LevelNameTable cut = {};
    const std::string shortPatch = "[STRINGS]\nHUSTR_2 = Two\nText 19 27\nlevel 2: under";
    ApplyDehacked(shortPatch.data(), shortPatch.size(), originals, cut);
    EXPECT_EQ(Slot(cut, "MAP02"), "Two");

    IsDoom2 = 0;
    FillOriginalNames(originals);
    EXPECT_STREQ(originals.names[LevelNameSlot("E3M9")], "E3M9: Warrens");
    const std::string doomPatch = "Text 12 13\nE1M1: HangarE1M1: Landing";
    LevelNameTable d = {};
    ApplyDehacked(doomPatch.data(), doomPatch.size(), originals, d);
    EXPECT_EQ(Slot(d, "E1M1"), "Landing");
    // The fourth episode's originals are replaced too (a patch for the Ultimate DOOM).
    const std::string ultimatePatch = "Text 18 15\nE4M1: Hell BeneathE4M1: Below All";
    ApplyDehacked(ultimatePatch.data(), ultimatePatch.size(), originals, d);
    EXPECT_EQ(Slot(d, "E4M1"), "Below All");
}

TEST(GamedataLevelNames, Umapinfo) {
    const std::string info =
        "// names\n"
        "MAP MAP01 { levelname = \"Hydro \\\"Plant\\\"\" label = \"H1\" }\n"
        "map e1m2\n{\n  /* a comment } */ intertext = \"a\", \"b\"\n"
        "  LevelName = \"E1M2: Second\"\n  next = \"E1M3\"\n}\n"
        "map MAP40 { levelname = \"Out of range\" }\n"
        "map MAP02 { levelname = 12 }\n"
        "map MAP03 { levelname = \"Unclosed";
    LevelNameTable t = {};
    ApplyUmapinfo(info.data(), info.size(), t);
    EXPECT_EQ(Slot(t, "MAP01"), "Hydro \"Plant\"");
    EXPECT_EQ(Slot(t, "E1M2"), "Second");
    EXPECT_EQ(Slot(t, "MAP02"), "");
    EXPECT_EQ(Slot(t, "MAP03"), "Unclosed");
}

TEST(GamedataLevelNames, WadOrderAndDamagedLumps) {
    IsDoom2 = 1;
    LevelNameTable originals;
    FillOriginalNames(originals);
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // UMAPINFO after DEHACKED wins, wherever the lumps stand in the directory.
    Bytes wad = BuildWad({{"UMAPINFO", text("map MAP01 { levelname = \"From Info\" }")},
                          {"DEHACKED", text("[STRINGS]\nHUSTR_1 = A\nHUSTR_2 = B\n")},
                          {"DEHACKED", text("[STRINGS]\nHUSTR_2 = C\n")}});
    LevelNameTable t = {};
    WadSource src = {nullptr, wad.data(), wad.size()};
    ASSERT_EQ(ApplyWadLevelNames(src, originals, t), 1);
    EXPECT_EQ(Slot(t, "MAP01"), "From Info");
    EXPECT_EQ(Slot(t, "MAP02"), "C");

    // A lump reaching past the end gives what the file holds; a huge claim is skipped.
    Bytes damaged = BuildWad({{"DEHACKED", text("[STRINGS]\nHUSTR_3 = Three\n")},
                              {"UMAPINFO", text("map MAP04 { levelname = \"Four\" }")}});
    size_t dir = damaged.size() - 32;
    SetLe32(damaged, dir + 4, 1000);          // DEHACKED runs into the directory
    SetLe32(damaged, dir + 16 + 4, 1 << 30);  // UMAPINFO claims a gigabyte
    LevelNameTable d = {};
    WadSource damagedSrc = {nullptr, damaged.data(), damaged.size()};
    ASSERT_EQ(ApplyWadLevelNames(damagedSrc, originals, d), 1);
    EXPECT_EQ(Slot(d, "MAP03"), "Three");
    EXPECT_EQ(Slot(d, "MAP04"), "");

    Bytes notWad = BuildWad({}, "JUNK");
    WadSource junk = {nullptr, notWad.data(), notWad.size()};
    EXPECT_EQ(ApplyWadLevelNames(junk, originals, d), 0);
    IsDoom2 = 0;
}

// Lumps over 4 MB are not read: a "Notice" names each with its WAD, once, and a lump of
// 4 MB exactly is still read.
TEST(GamedataLevelNames, LumpsTooLargeToReadAreToldOnce) {
    using namespace game_data_test;
    auto lump = [](const std::string& text, size_t size) {
        Bytes b(text.begin(), text.end());
        b.resize(size, '\n');
        return b;
    };
    const size_t limit = 4 * 1024 * 1024;
    {
        ScratchDir game("level_names_too_large");
        IsDoom2 = 1;
        game.Write("DOOM2.WAD",
                   BuildWad({{"DEHACKED", lump("[STRINGS]\nHUSTR_1 = Exact\n", limit)},
                             {"UMAPINFO", lump("map MAP03 { levelname = \"Big\" }", limit + 1)}}));
        game.Write("BIG.WAD",
                   BuildWad({{"DEHACKED", lump("[STRINGS]\nHUSTR_2 = Big\n", limit + 1)}}));
        game.Write("BIG2.WAD",
                   BuildWad({{"UMAPINFO", lump("map MAP04 { levelname = \"Big\" }", limit + 1)}}));
        std::strcpy(PwadPath1, "BIG.WAD");
        EXPECT_TRUE(ShowsSameAs(
            LoadLevelNames,
            [] {
                MessageRequester(Tell("Notice"),
                                 {"Level names are not read from lumps over 4 MB:",
                                  "UMAPINFO of 'DOOM2.WAD'", "DEHACKED of 'BIG.WAD'"});
            },
            game.dir()));
        EXPECT_STREQ(WadLevelName("MAP01"), "Exact");
        EXPECT_EQ(WadLevelName("MAP02"), nullptr);
        EXPECT_EQ(WadLevelName("MAP03"), nullptr);

        // Read again with the same WADs (another slot's choice cancelled): nothing is shown.
        const fs::path shot = game.dir() / "again.png";
        ShootDuring(LoadLevelNames, shot, "", "key Esc\n");
        EXPECT_FALSE(fs::exists(shot)) << "told again";

        // A second add-on WAD: only its lump is new.
        std::strcpy(PwadPath2, "BIG2.WAD");
        EXPECT_TRUE(ShowsSameAs(
            LoadLevelNames,
            [] {
                MessageRequester(Tell("Notice"), {"Level names are not read from lumps over 4 MB:",
                                                  "UMAPINFO of 'BIG2.WAD'"});
            },
            game.dir()));
        PwadPath1[0] = PwadPath2[0] = '\0';
        IsDoom2 = 0;
    }
    LoadLevelNames();  // outside the game directory: no names for the tests after this one
}

}  // namespace
