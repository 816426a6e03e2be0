// Picking an add-on WAD on the main screen: the file requester, the inspection's messages
// and the level selection they offer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/wad_inspect.h"
#include "launcher/main_commands.h"
#include "launcher/main_screen.h"
#include "requesters/file_requester.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

void StartGameScreen(Game game) {
    SetGame(game);
    FreshScreen();
    BuildMainScreen();
}

int SelectedOf(const Gadget* group, int members) {
    int chosen = -1;
    for (int i = 0; i < members; ++i) {
        if (IsOn(group[i])) {
            chosen = chosen == -1 ? i : 100;  // 100: more than one
        }
    }
    return chosen;
}

struct SelectCase {
    const char* what;
    Game game;
    std::vector<std::string> names;
    const char* answer;  // script lines after the requester has accepted the file
    int episode, level;  // the selection afterwards; the test starts from episode 1, level 3
};

TEST(GamedataWadInspectSelect, MessagesAndSelection) {
    const SelectCase cases[] = {
        {"MAP07 alone in DOOM II, Yes", kDoom2, {"MAP07", "THINGS"}, "key Enter\n", 0, 6},
        {"MAP07 alone in DOOM II, No", kDoom2, {"MAP07"}, "key Esc\n", 1, 3},
        {"MAP20 in DOOM II selects block 2", kDoom2, {"MAP20"}, "key Enter\n", 2, 3},
        {"E2M1 and E2M2 in DOOM, Yes", kDoom, {"E2M1", "E2M2"}, "key Enter\n", 1, 0},
        {"E3M9 in Heretic, Yes", kHeretic, {"E3M9"}, "key Enter\n", 2, 8},
        // A warning takes the key and changes nothing.
        {"ExMy in DOOM II warns", kDoom2, {"E1M1"}, "key Enter\n", 1, 3},
        {"MAPnn in Heretic warns", kHeretic, {"MAP01"}, "key Enter\n", 1, 3},
        {"no levels warns", kDoom, {"DSPISTOL"}, "key Enter\n", 1, 3},
        {"MAP00 is several levels", kDoom2, {"MAP00"}, "key Enter\n", 1, 3},
        // No message at all.
        {"E4M4 in DOOM asks nothing", kDoom, {"E4M4"}, "", 1, 3},
        {"MAPAB asks nothing", kDoom2, {"MAPAB"}, "", 1, 3},
        {"MAP33 names no block", kDoom2, {"MAP33"}, "", 1, 3},
        {"E2M0 names no level button", kDoom, {"E2M0"}, "", 1, 3},
        {"E4M1 is not a shown episode", kDoom, {"E4M1"}, "", 1, 3},
        // The main WAD's fourth episode makes its levels buttons like any other's.
        {"E4M3 with a main WAD that has E4, Yes", kDoomE4, {"E4M3"}, "key Enter\n", 3, 2},
        {"E4M9 with a main WAD that has E4, No", kDoomE4, {"E4M9"}, "key Esc\n", 1, 3},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir game("wad_select");
        game.Write("ADDON.WAD", WadOfNames(c.names));
        if (c.game == kDoomE4) {
            game.Write("DOOM.WAD", BuildWad({{"E1M1", {}}, {"E4M1", {}}}, "IWAD"));
        }
        WriteFile("fragdock.ini", "[GADGETS]\r\nepisode1=1\r\nlevel3=1\r\n");
        StartGameScreen(c.game);
        std::strcpy(PwadPath1, "OLD.WAD");

        // "up" lets the edit start before the typing (it drops keys typed earlier); the
        // final F10 stays unread unless a dialog reads keys, so an unexpected message runs
        // the script out and fails the test.
        std::string script =
            "up\ntype ADDON.WAD\nkey Enter\n" + std::string(c.answer) + "key F10\n";
        PlatformUseScript(script.c_str());
        SelectPwad(0);
        PlatformUseScript(nullptr);

        EXPECT_STREQ(PwadPath1, "ADDON.WAD");
        EXPECT_EQ(SelectedOf(SettingGadgets::episode, kEpisodeRecords), c.episode);
        EXPECT_EQ(SelectedOf(SettingGadgets::level, kLevelRecords), c.level);
    }
}

TEST(GamedataWadInspectSelect, RefusedFilesKeepThePathAndCancelEmptiesIt) {
    ScratchDir game("wad_refused");
    game.Write("JUNK.WAD", {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    game.Write("TINY.WAD", {'P', 'W'});
    StartGameScreen(kDoom2);

    const char* keep[] = {"JUNK.WAD", "TINY.WAD", "MISSING.WAD"};
    for (const char* name : keep) {
        SCOPED_TRACE(name);
        std::strcpy(PwadPath2, "OLD.WAD");
        std::string script = std::string("up\ntype ") + name + "\nkey Enter\nkey Enter\nkey F10\n";
        PlatformUseScript(script.c_str());
        SelectPwad(1);
        PlatformUseScript(nullptr);
        EXPECT_STREQ(PwadPath2, "OLD.WAD");
    }

    // A real WAD fourteen drawers deep: drawer (125 characters) and name outgrow the
    // 128-byte path, which keeps its old value rather than a cut one.
    std::string drawer;
    fs::path host = game.dir();
    for (int i = 0; i < 14; ++i) {
        drawer += (i ? "\\" : "") + std::string("AAAAAAAA");
        host /= "AAAAAAAA";
    }
    fs::create_directories(host);
    std::ofstream(host / "ABCD.WAD", std::ios::binary)
        .write(reinterpret_cast<const char*>(WadOfNames({"MAP01"}).data()), 28);
    std::strcpy(PwadPath2, "OLD.WAD");
    std::snprintf(WadRequesterFolder, sizeof WadRequesterFolder, "%s", drawer.c_str());
    PlatformUseScript("up\ntype ABCD.WAD\nkey Enter\nkey Enter\nkey F10\n");
    SelectPwad(1);
    PlatformUseScript(nullptr);
    EXPECT_STREQ(PwadPath2, "OLD.WAD");
    WadRequesterFolder[0] = '\0';

    // "No PWAD" (here Esc) empties the slot.
    std::strcpy(PwadPath2, "OLD.WAD");
    PlatformUseScript("up\nkey Esc\nkey F10\n");
    SelectPwad(1);
    PlatformUseScript(nullptr);
    EXPECT_STREQ(PwadPath2, "");
}

TEST(GamedataWadInspectSelect, SecondWadSaysWhichLevelsItTakesOver) {
    ScratchDir game("wad_second");
    game.Write("A.WAD", WadOfNames({"MAP01", "MAP02"}));
    game.Write("B.WAD", WadOfNames({"MAP02"}));
    game.Write("C.WAD", WadOfNames({"MAP09"}));
    StartGameScreen(kDoom2);
    const fs::path shot = game.dir() / "after.png";
    // After the level question's No, only the notice of the overridden levels still polls:
    // the shot is taken when it is up (its text: StartQuestions in start_checks_test).
    for (const char* second : {"B.WAD", "C.WAD"}) {
        SCOPED_TRACE(second);
        std::strcpy(PwadPath1, "A.WAD");
        fs::remove(shot);
        std::string script = std::string("up\ntype ") + second + "\nkey Enter\nkey Esc\nshot " +
                             shot.string() + "\nkey Enter\nkey F10\n";
        PlatformUseScript(script.c_str());
        SelectPwad(1);
        PlatformUseScript(nullptr);
        EXPECT_STREQ(PwadPath2, second);
        EXPECT_EQ(fs::exists(shot), std::string(second) == "B.WAD");
    }
    PwadPath1[0] = PwadPath2[0] = '\0';
}

}  // namespace
