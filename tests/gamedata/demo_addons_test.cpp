// The add-ons a demo's footer names, found in the add-on list or the game directory and loaded
// for its playback in the footer's order; the names not found, said before nothing starts.
#include "gamedata/demo_addons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/response_file.h"
#include "requesters/message.h"
#include "screens/start_questions.h"
#include "tests/support/game_data.h"

namespace {

using namespace game_data_test;

// A DOOM II 1.9 demo of a few tics, its end marker, then a footer as Woof writes it.
std::vector<uint8_t> DemoWithFooter(const std::string& arguments) {
    std::vector<uint8_t> b = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    b.insert(b.end(), 4 * 35, 0);
    b.push_back(0x80);
    std::string footer = "Woof 10.5.1\n" + arguments + "\n";
    b.insert(b.end(), footer.begin(), footer.end());
    return b;
}

LaunchSettings Playing(const char* demo, std::vector<const char*> list) {
    LaunchSettings s{};
    s.playDemo = true;
    std::snprintf(s.playName, sizeof s.playName, "%s", demo);
    for (size_t i = 0; i < list.size(); ++i) {
        char* slot = i == 0 ? s.addOn1 : i == 1 ? s.addOn2 : s.moreAddOns[i - 2];
        std::snprintf(slot, kPwadPathSize, "%s", list[i]);
    }
    return s;
}

std::string ResponseLines(const LaunchSettings& s) {
    FILE* f = std::tmpfile();
    WriteResponseLines(f, kSinglePlayer, s);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\r') {
            text += static_cast<char>(c);
        }
    }
    std::fclose(f);
    return text;
}

TEST(GamedataDemoAddOns, FoundInTheListThenTheGameDirectoryAndLoadedInTheFootersOrder) {
    ScratchDir game("demo_addons");
    game.Write("TWO.LMP", DemoWithFooter("-iwad freedoom2.wad -file B.WAD \"C:\\my wads\\a.wad\" "
                                         "-deh X.DEH -complevel 2"));
    game.Write("NONE.LMP", DemoWithFooter("-iwad freedoom2.wad -skill 4"));
    game.Write("PLAIN.LMP", {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x80});
    fs::create_directory(game.dir() / "wads");
    for (const char* file : {"b.wad", "x.deh", "c.wad", "wads/A.WAD", "wads/B.WAD"}) {
        game.Write(file, {'P', 'W', 'A', 'D'});
    }
    // More add-ons than a footer keeps the names of, every one of them here.
    std::string seventeen = "-file";
    for (int i = 0; i < 17; ++i) {
        seventeen += " F" + std::to_string(i) + ".WAD";
        game.Write("F" + std::to_string(i) + ".WAD", {'P', 'W', 'A', 'D'});
    }
    game.Write("MANY.LMP", DemoWithFooter(seventeen));
    // A name longer than a footer keeps, and a file named as its cut start.
    const std::string longName = std::string(70, 'L') + ".WAD";
    const std::string cutName = longName.substr(0, kDemoFooterNameSize - 1);
    game.Write("LONG.LMP", DemoWithFooter("-file B.WAD " + longName));
    game.Write(cutName, {'P', 'W', 'A', 'D'});
    struct Case {
        const char* why;
        LaunchSettings s;
        const char* rsp;  // "" when the start is left as it is
        std::vector<std::string> missing;
    };
    LaunchSettings recording = Playing("TWO", {});
    recording.recordDemo = true;
    LaunchSettings notPlaying = Playing("TWO", {"C.WAD"});
    notPlaying.playDemo = false;
    const Case cases[] = {
        {"list by file name in any case, the rest from the game directory",
         Playing("TWO", {"C.WAD", "wads\\A.WAD"}),
         "-playdemo TWO\n-file B.WAD wads\\A.WAD\n-deh X.DEH\n",
         {}},
        {"the list before the game directory; its extra WADs are not loaded",
         Playing("two.lmp", {"WADS\\a.wad", "C.WAD", "WADS\\B.WAD", "Y.BEX"}),
         "-playdemo two.lmp\n-file WADS\\B.WAD WADS\\a.wad\n-deh X.DEH\n",
         {}},
        {"already loaded so: as it is", Playing("TWO", {"B.WAD", "wads\\A.WAD", "X.DEH"}), "", {}},
        {"one not found", Playing("TWO", {"C.WAD"}), "", {"a.wad"}},
        {"listed, but its file is gone",
         Playing("TWO", {"B.WAD", "A.WAD", "X.DEH"}),
         "",
         {"a.wad"}},
        {"more than a footer keeps: never loaded in part", Playing("MANY", {"C.WAD"}), "", {}},
        {"a name cut by the footer finds no other file", Playing("LONG", {}), "", {cutName}},
        {"the footer names none", Playing("NONE", {"C.WAD"}), "", {}},
        {"no footer", Playing("PLAIN", {"C.WAD"}), "", {}},
        {"no such demo", Playing("GONE", {"C.WAD"}), "", {}},
        {"recording wins over playing", recording, "", {}},
        {"no demo played", notPlaying, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DemoAddOns found = FindDemoAddOns(c.s);
        EXPECT_EQ(std::vector<std::string>(found.missing, found.missing + found.missingCount),
                  c.missing);
        LaunchSettings s = c.s;
        const bool changed = LoadDemoAddOns(found, s);
        EXPECT_EQ(changed, c.rsp[0] != '\0');
        if (changed) {
            EXPECT_EQ(ResponseLines(s), c.rsp);
        } else {
            EXPECT_EQ(ResponseLines(s), ResponseLines(c.s));
        }
    }
}

TEST(GamedataDemoAddOns, MissingOnesAreNamedAndNothingStarts) {
    ScratchDir game("demo_addons_missing");
    std::string many = "-file HERE.WAD A.WAD";
    for (int i = 0; i < 12; ++i) {
        many += " LONGER-NAMED-ADDON-" + std::to_string(i) + ".WAD";
    }
    game.Write("ONE.LMP", DemoWithFooter("-file HERE.WAD A.WAD"));
    game.Write("MANY.LMP", DemoWithFooter(many));
    game.Write("HERE.WAD", {'P', 'W', 'A', 'D'});
    static LaunchSettings s;
    s = Playing("ONE", {"HERE.WAD", "C.WAD"});
    EXPECT_TRUE(ShowsSameAs(
        [] { EXPECT_EQ(TakeDemoAddOns(s), 0); },
        [] {
            MessageRequester(Tell("Error"),
                             {"This demo needs A.WAD: not found.",
                              "Add-ons are looked for in the add-on list and the game directory."});
        },
        game.dir()));
    // The player's own add-ons stay for the next start.
    EXPECT_STREQ(s.addOn1, "HERE.WAD");
    EXPECT_STREQ(s.addOn2, "C.WAD");
    // More than a line holds: the first ones, the rest counted.
    s = Playing("MANY", {});
    EXPECT_TRUE(ShowsSameAs(
        [] { EXPECT_EQ(TakeDemoAddOns(s), 0); },
        [] {
            MessageRequester(Tell("Error"),
                             {"This demo needs A.WAD, LONGER-NAMED-ADDON-0.WAD and 11 more: "
                              "not found.",
                              "Add-ons are looked for in the add-on list and the game directory."});
        },
        game.dir()));
    // All there: no question, and the demo's add-ons for this start.
    game.Write("A.WAD", {'P', 'W', 'A', 'D'});
    s = Playing("ONE", {"C.WAD"});
    FreshScreen();
    EXPECT_EQ(TakeDemoAddOns(s), 1);
    EXPECT_STREQ(s.addOn1, "HERE.WAD");
    EXPECT_STREQ(s.addOn2, "A.WAD");
}

}  // namespace
