// The main screen driven through the real program: the quit requester, the help viewer, the
// episode buttons, and the main screen as each button's screen leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "settings/settings.h"
#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/main_layout.h"
#include "tests/support/wad_builder.h"

namespace {

// Quits through Esc and OK; requesters drop keys typed before they start, hence the wait.
constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";

std::string Shot(const std::string& dir, const char* name) {
    return std::string("wait 30\nshot ") + dir + "/" + name + "\n";
}

TEST(LauncherMainScreenE2E, QuitRequesterLooksRight) {
    std::string dir = MakeGameDir("main-quit-shot", nullptr, "");
    RunResult r = RunFragdock(dir, Script("key Esc\n" + Shot(dir, "quit.png") + "key Esc\n" +
                                          Shot(dir, "cancelled.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-quit-requester", dir + "/quit.png"));
    // Cancel puts back exactly what the requester covered.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "/cancelled.png"));
}

TEST(LauncherMainScreenE2E, HelpOpensAndEscRedrawsTheMainScreen) {
    std::string dir = MakeGameDir("main-help", "doom2.exe", "episode2=1\nlevel1=1\n");
    WriteFile(dir + "/FRAGDOCK.TXT", "Fragdock help\r\n\r\nThe first page of the help.\r\n");
    RunResult r =
        RunFragdock(dir, Script(Shot(dir, "before.png") + "key F1\n" + Shot(dir, "help.png") +
                                "key Esc\n" + Shot(dir, "after.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    const std::string before = ReadFile(dir + "/before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(ReadFile(dir + "/help.png") != before) << "the help viewer did not open";
    // The whole panel comes back with the level labels of the chosen block; only the drop
    // shadow differs from the first drawing, since what lay under it is gone.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2-after-help", dir + "/after.png"));
}

TEST(LauncherMainScreenE2E, EpisodeButtonRelabelsTheLevels) {
    // "Level 17-24" is the third block button.
    std::string dir = MakeGameDir("main-episode", "doom2.exe", "episode0=1\nlevel1=1\n");
    RunResult r = RunFragdock(dir, Script(ClickMainGadget(SettingGadgets::episode[2]) +
                                          Shot(dir, "block3.png") + "key ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    // "Tenements" .. "The Chasm", the second level still chosen.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2-block3", dir + "/block3.png"));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_NE(ini.find("\r\nepisode0=0\r\nepisode1=0\r\nepisode2=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nlevel1=1\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), "-warp 18\r\n");
}

Bytes Le16s(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) {
        PutLe16(b, v);
    }
    return b;
}

// E1M1 as a square room with the first player's start in it.
Bytes SquareLevel() {
    Bytes side = Le16s({0, 0});
    for (const char* texture : {"-", "-", "STARTAN3"}) {
        std::string name(texture);
        name.resize(8, '\0');
        side.insert(side.end(), name.begin(), name.end());
    }
    PutLe16(side, 0);
    return BuildWad({{"E1M1", {}},
                     {"THINGS", Le16s({64, 64, 0, 1, 7})},
                     {"LINEDEFS", Le16s({0, 1, 1, 0, 0, 0, -1, 1, 2, 1, 0, 0, 0, -1,
                                         2, 3, 1, 0, 0, 0, -1, 3, 0, 1, 0, 0, 0, -1})},
                     {"SIDEDEFS", side},
                     {"VERTEXES", Le16s({0, 0, 256, 0, 256, 256, 0, 256})}},
                    "IWAD");
}

// Each screen a button or key opens closes into the main screen as it was before: the
// dialogs' area is drawn again, the requesters put back what they covered.
TEST(LauncherMainScreenE2E, EachScreenClosesIntoTheWholeMainScreen) {
    const struct {
        const char* name;
        std::string script;  // opens the screen and closes it
    } cases[] = {
        {"serial", ClickMainButton("Setup Serial") + "wait 30\nkey Esc\n"},
        {"modem", ClickMainButton("Setup modem") + "wait 30\nkey Esc\n"},
        {"chat-macros", ClickMainButton("Chat macros") + "wait 30\nkey Esc\n"},
        {"map", ClickMainButton("View Map") + "wait 30\nkey Esc\n"},
        {"recording", ClickMainButton("?", 0) + "wait 30\nkey Esc\n"},         // the demo's
        {"pwad-cancelled", ClickMainButton("", 0) + "wait 30\nkey Esc\n"},     // the first WAD
        {"database-error", ClickMainButton("?", 1) + "wait 30\nkey Enter\n"},  // no database
        {"help-error", "key F1\nwait 30\nkey Enter\n"},                        // no help text
        {"quit-cancelled", ClickMainButton("Quit Fragdock") + "wait 30\nkey Esc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = MakeGameDir(std::string("main-closes-") + c.name, nullptr, "");
        WriteFile(dir + "/modem.cfg", "ATZ\r\nATH0\r\n9600\r\nOld modem\r\n\r\n");
        std::string macros;
        for (int i = 0; i < 10; ++i) {
            macros += "chatmacro" + std::to_string(i) + "\t\t\"macro\"\n";
        }
        WriteFile(dir + "/default.cfg", macros);
        WriteAll(dir + "/DOOM.WAD", SquareLevel());
        RunResult r = RunFragdock(dir, Script(c.script + Shot(dir, "closed.png") + kQuit));
        EXPECT_EQ(r.status, 123) << r.err;
        EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "/closed.png"));
    }
}

// An add-on outside the game directory: the map's title keeps inside its bar with the end of
// the long path, and closing the map leaves the main screen exactly as it was.
TEST(LauncherMainScreenE2E, MapOfAnAddOnWithALongPathClosesCleanly) {
    const std::string addOns = MakeScratchDir("main-map-long-path-add-ons");
    const std::string folder = addOns + "/a-folder-of-add-ons-for-the-first-episode";
    const std::string wad = folder + "/SQUAREROOM.WAD";
    ASSERT_LT(wad.size(), 128u) << "the path setting holds 127 characters";
    std::filesystem::create_directories(folder);
    WriteAll(wad, SquareLevel());
    std::string dir = MakeGameDir("main-map-long-path", nullptr, "pwad=" + wad + "\n");
    WriteAll(dir + "/DOOM.WAD", SquareLevel());
    RunResult r = RunFragdock(
        dir, Script(Shot(dir, "before.png") + ClickMainButton("View Map") + Shot(dir, "map.png") +
                    "key Esc\n" + Shot(dir, "after.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-map-long-path", dir + "/map.png"));
    const std::string before = ReadFile(dir + "/before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(ReadFile(dir + "/after.png") == before) << "the main screen differs after the map";
}

// A WAD picked for the first slot: its path in its button, and the level names of both add-on
// WADs on the buttons, as when the screen is built with them.
TEST(LauncherMainScreenE2E, PickedWadShowsItsPathAndLevelNames) {
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    std::string dir = MakeGameDir("main-picked-wad", "doom2.exe", "pwad2=INFO.WAD\n");
    WriteAll(dir + "/DOOM2.WAD", BuildWad({{"DEHACKED", text("[STRINGS]\nHUSTR_1 = MAP01: Main "
                                                             "One\nHUSTR_2 = MAP02: Main Two\n")}},
                                          "IWAD"));
    WriteAll(dir + "/BEX.WAD",
             BuildWad({{"MAP02", {}},
                       {"DEHACKED",
                        text("Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_2 = MAP02: Bex Two\n"
                             "HUSTR_3 = MAP03: The Extraordinarily Long Winding Corridors\n")}}));
    WriteAll(dir + "/INFO.WAD",
             BuildWad({{"MAP02", {}},
                       {"UMAPINFO", text("map MAP02\n{\n levelname = \"Info Two\"\n}\n")}}));
    // Esc declines the offer to start at BEX.WAD's first level.
    RunResult r = RunFragdock(dir, Script(ClickMainButton("", 0) +
                                          "wait 30\nup\ntype BEX.WAD\nkey Enter\n"
                                          "wait 30\nkey Esc\n" +
                                          Shot(dir, "picked.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-pwad-names", dir + "/picked.png"));
}

}  // namespace
