// The messages of the game-data screens, each against the same message shown directly, so
// that a title, a button or a line of text that differs by one character is caught.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/wad_inspect.h"
#include "launcher/main_commands.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "screens/demo_choice.h"
#include "screens/map_viewer.h"
#include "screens/wad_notices.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/game.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

// Provokes each message through the real function and compares the screen with the same message
// put up directly by MessageRequester. ShowsSameAs does the work: it runs both from a fresh screen
// with a scripted answer and compares the two shots. The functions under test take their input
// from globals such as WadInspection, PwadPath1 and the gadgets, and from files in a scratch
// directory. Those must therefore be set before the call, and some tests put them back at the end.
struct ReportCase {
    const char* what;
    Game game;
    WadInspectionRecord verdict;
    const char* title;
    const char* accept;  // null: no accept button
    const char* dismiss;
    const char* line1;
    const char* line2;  // null: one line
};

void Message(const ReportCase& c) {
    if (c.line2 == nullptr) {
        MessageRequester(Ask(c.title, c.accept, c.dismiss), {c.line1});
    } else {
        MessageRequester(Ask(c.title, c.accept, c.dismiss), {c.line1, c.line2});
    }
}

// Belongs to the rows that offer Yes and No, where the verdict names one starting level.
constexpr const char* kReflect = "Do you wish to reflect this in the level-selection settings?";

TEST(GamedataGameMessages, InspectionReports) {
    const ReportCase cases[] = {
        {"ExMy in DOOM II",
         kDoom2,
         {0, 0, 0},
         "WARNING",
         nullptr,
         "OK",
         "The specified WAD file was created for Doom I.",
         "You cannot use it for Doom II."},
        {"MAPnn in DOOM",
         kDoom,
         {1, 0, 0},
         "WARNING",
         nullptr,
         "OK",
         "The specified WAD file was created for Doom II.",
         "You cannot use it for Doom I."},
        {"MAPnn in Heretic",
         kHeretic,
         {1, 3, 1},
         "WARNING",
         nullptr,
         "OK",
         "The specified WAD file was created for Doom II.",
         "You cannot use it for Doom I."},
        {"no levels",
         kDoom,
         {-1, -2, 0},
         "Warning",
         nullptr,
         "OK",
         "The specified WAD file doesn't contain any levels.",
         nullptr},
        {"several levels from a record",
         kDoom2,
         {1, -1, 1},
         "Notice",
         nullptr,
         "OK",
         "The specified WAD file contains multiple levels.",
         nullptr},
        {"MAP07 alone",
         kDoom2,
         {1, 6, 0},
         "Notice",
         "Yes",
         "No",
         "The specified WAD file replaces map 7.",
         kReflect},
        {"MAP32 first of several",
         kDoom2,
         {1, 31, 1},
         "Notice",
         "Yes",
         "No",
         "The specified WAD file starts at map 32.",
         kReflect},
        {"E2M1 and E2M2",
         kDoom,
         {0, 10, 1},
         "Notice",
         "Yes",
         "No",
         "The specified WAD file starts at level E2M1.",
         kReflect},
        {"E3M9 alone in Heretic",
         kHeretic,
         {0, 28, 0},
         "Notice",
         "Yes",
         "No",
         "The specified WAD file replaces level E3M9.",
         kReflect},
    };
    ScratchDir game("game_messages_reports");
    for (const ReportCase& c : cases) {
        SetGame(c.game);
        auto report = [&] { EXPECT_EQ(ReportWadInspection(c.verdict), 1); };
        EXPECT_TRUE(ShowsSameAs(
            report, [&] { Message(c); }, game.dir()))
            << c.what;
    }
    SetGame(kDoom);
}

TEST(GamedataGameMessages, ErrorsOfTheWadReaders) {
    ScratchDir game("game_messages_errors");
    game.Write("JUNK.WAD", {'J', 'U', 'N', 'K', 1, 0, 0, 0, 12, 0, 0, 0});
    game.Write("EMPTY.WAD", BuildWad({{"MAP01", {}}}));
    game.Write("NOLINES.WAD", BuildWad({{"MAP01", {}}, {"VERTEXES", {}}}));
    struct Case {
        const char* what;
        std::function<void()> show;
        const char* line;
    };
    const Case cases[] = {
        {"inspect, missing", [] { EXPECT_FALSE(InspectWad("MISSING.WAD").read); },
         "Cannot open WAD file!"},
        {"inspect, not a WAD", [] { EXPECT_FALSE(InspectWad("JUNK.WAD").read); },
         "This is not a PWAD/IWAD file."},
        {"has entry, missing", [] { EXPECT_EQ(WadHasEntry("MISSING.WAD", "MAP01"), 0); },
         "Cannot open WAD file!"},
        {"has entry, not a WAD", [] { EXPECT_EQ(WadHasEntry("JUNK.WAD", "MAP01"), 0); },
         "This is not a PWAD/IWAD file."},
        {"map, missing",
         [] {
             MapTables map = {};
             EXPECT_EQ(LoadMapLumps("MISSING.WAD", "MAP01", map), 0);
         },
         "Cannot open WAD file!"},
        {"map, not a WAD",
         [] {
             MapTables map = {};
             EXPECT_EQ(LoadMapLumps("JUNK.WAD", "MAP01", map), 0);
         },
         "This is not a PWAD/IWAD file."},
        {"map, no level",
         [] {
             MapTables map = {};
             EXPECT_EQ(LoadMapLumps("EMPTY.WAD", "MAP02", map), 0);
         },
         "Level not found in WAD!"},
        {"map, no vertices",
         [] {
             MapTables map = {};
             EXPECT_EQ(LoadMapLumps("EMPTY.WAD", "MAP01", map), 0);
         },
         "No vertices in WAD!"},
        {"map, no linedefs",
         [] {
             MapTables map = {};
             EXPECT_EQ(LoadMapLumps("NOLINES.WAD", "MAP01", map), 0);
         },
         "No linedefs in WAD!"},
    };
    for (const Case& c : cases) {
        auto expected = [&] { MessageRequester(Tell("Error"), {c.line}); };
        EXPECT_TRUE(ShowsSameAs(c.show, expected, game.dir())) << c.what;
    }
    // The texts of the load failures the table above does not reach.
    EXPECT_STREQ(MapLoadMessage(kMapTooManyLinedefs), "Too many linedefs in WAD!");
    EXPECT_STREQ(MapLoadMessage(kMapNoThings), "No things in WAD!");
    EXPECT_STREQ(MapLoadMessage(kMapTooManyThings), "Too many things in WAD!");
    EXPECT_EQ(MapLoadMessage(kMapLoaded), nullptr);
}

TEST(GamedataGameMessages, MapNotInTheFirstPwad) {
    ScratchDir game("game_messages_view");
    game.Write("ADDON.WAD", BuildWad({{"MAP05", {}}}));
    SetGame(kDoom2);
    for (Gadget& g : SettingGadgets::episode) {
        SetOn(g, false);
    }
    for (Gadget& g : SettingGadgets::level) {
        SetOn(g, false);
    }
    std::strcpy(PwadPath1, "ADDON.WAD");
    auto expected = [] {
        MessageRequester(Ask("For your information", "View", "Cancel"),
                         {"The map you are about to view is not part of",
                          "the selected WAD file. The one you will see is loaded",
                          "straight from the original WAD file."});
    };
    EXPECT_TRUE(ShowsSameAs([] { ViewSelectedMap(0); }, expected, game.dir()));
    PwadPath1[0] = '\0';
    SetGame(kDoom);
}

TEST(GamedataGameMessages, RecordingsRefused) {
    ScratchDir game("game_messages_recording");
    fs::create_directory(game.dir() / "SUB");
    struct Case {
        const char* what;
        // The requester's part of the script; the key 1 after it is read by the message,
        // so that the shot comes when the message is up rather than while the requester
        // closes.
        std::string before;
        const char* line;
    };
    const Case cases[] = {
        {"a base name of nine characters", "up\ntype MYDEMO.V2.LMP\nkey Enter\nkey 1\n",
         "Invalid filename!"},
        {"another drawer",
         "up\ntype X.LMP\n" + ClickFileRequester(FileRequesterPart::kDrawer) +
             "key 1\nup\ntype SUB\nkey Enter\nkey 1\nup\nkey Enter\nkey 1\n",
         "Recordings in subdirectories are not supported!"},
    };
    for (const Case& c : cases) {
        auto expected = [&] { MessageRequester(Tell("Error"), {c.line}); };
        EXPECT_TRUE(ShowsSameAs(SelectRecording, expected, game.dir(), c.before)) << c.what;
    }
}

TEST(GamedataGameMessages, OverwriteQuestion) {
    ScratchDir game("game_messages_overwrite");
    game.Write("THERE.LMP", {1});
    EXPECT_TRUE(ConfirmOverwrite("NOTHERE.LMP", "Message", "Overwrite", "Cancel"));
    auto ask = [] {
        EXPECT_FALSE(ConfirmOverwrite("THERE.LMP", "Message", "Overwrite", "Cancel"));
    };
    auto expected = [] {
        MessageRequester(Ask("Message", "Overwrite", "Cancel"),
                         {"\"THERE.LMP\" already exists!", "Do you want to overwrite it?"});
    };
    EXPECT_TRUE(ShowsSameAs(ask, expected, game.dir()));
}

}  // namespace
