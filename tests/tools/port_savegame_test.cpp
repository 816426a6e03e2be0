// Savegames that the real Debian ports write in a game directory made by fragdock-port: each
// port is played on an X server of the test's own (its save menu needs keys), saves with its
// own menu, the savegame choice lists what it wrote, and the port loads it again by the load
// parameter Fragdock passes. A port that is not installed is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gamedata/savegames.h"
#include "settings/game_mode.h"
#include "tests/support/e2e.h"
#include "tests/support/host_shell.h"
#include "tests/support/real_port.h"
#include "tests/support/x_display.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kGames = "/usr/games";

struct SaveCase {
    const char* port;
    int slot;             // the last of its first save page
    const char* file;     // what it writes for that slot
    const char* label;    // the description it stores: its own text before what was typed
    const char* loaded;   // its output when it has loaded that slot; null: says nothing
    const char* missing;  // its message when the slot has no file
};

// Each port run to its level, then F2 (its save menu), `slot` rows down, "FRAG" and Enter.
std::string SaveWithThePortsMenu(const xdisplay::XServer& x, const std::string& dir,
                                 const std::string& home, int slot, const std::string& file) {
    pid_t pid = spawn::Spawn(
        {"./DOOM2.EXE", "-warp", "1", "1", "-window", "-nosound"}, dir,
        {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + home});
    std::string seen;
    const std::string window = xdisplay::Xdo(x, {"search", "--sync", "--name", "."}, 60000);
    if (window.empty()) {
        seen = "no window";
    }
    // Keys again while nothing is written: a port may show its window before it reads keys.
    for (int attempt = 0; attempt < 5 && seen.empty() && !fs::exists(dir + "/" + file); attempt++) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::string id = window.substr(0, window.find('\n'));
        std::vector<std::string> keys = {"key", "--delay", "300", "Escape", "Escape", "F2"};
        keys.insert(keys.end(), slot, "Down");
        xdisplay::SendKeys(x, id, keys);
        xdisplay::SendKeys(x, id, {"key", "--delay", "300", "Return"});
        xdisplay::SendKeys(x, id, {"type", "--delay", "100", "FRAG"});
        xdisplay::SendKeys(x, id, {"key", "Return"});
        for (int i = 0; i < 30 && !fs::exists(dir + "/" + file); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // written whole
    spawn::KillGroup(pid);
    return seen;
}

// The choice scrolled to the row of a port's eighth slot starts the game with that slot, beside
// a DOS-named save in the first (a stand-in wrapper keeps what it was given).
TEST(ToolsPortSavegames, TheRowOfTheEighthSlotStartsTheGameWithIt) {
    const std::string dir = MakeScratchDir("port-savegames-row");
    WriteFile(dir + "/woofsav7.dsg", std::string("MAP01 (DOOM2)FRAG\0\0\0\0\0\0\0", 24));
    WriteFile(dir + "/doomsav0.dsg", std::string("CHOC\0", 5));
    WriteFile(dir + "/doom2.wad", "");
    WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
    WriteHostFile(dir + "/DOOM2.EXE", "#!/bin/sh\ncat fragdock.rsp > given.txt\n", true);
    // Pressed on the choice, dragged past its last row shown, let go there.
    RunResult r = RunFragdock(dir,
                              "key 32\nmove 120 280\ndown\nmove 120 300\nmove 120 420\n"
                              "wait 1500\nup\nkey ShiftF1\nwait 1000\n");
    // A fresh folder starts at the first level and the middle skill.
    EXPECT_EQ(ReadFile(dir + "/given.txt"), "-skill 3\r\n-warp 1\r\n-loadgame 7\r\n") << r.err;
}

TEST(ToolsPortSavegames, WrittenByEachPortListedAndLoadedAgain) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    if (!xdisplay::OnPath("Xvfb") || !xdisplay::OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed to use the ports' save menus";
    }
    const SaveCase cases[] = {
        {"chocolate-doom", 5, "doomsav5.dsg", "FRAG", nullptr,
         "Could not load savegame ./doomsav4"},
        {"crispy-doom", 7, "doomsav7.dsg", "MAP01FRAG", "P_SetupLevel: MAP01 (",
         "Could not load savegame ./doomsav4"},
        {"woof", 7, "woofsav7.dsg", "MAP01 (DOOM2)FRAG", "G_DoLoadGame: Slot 7, MAP01",
         "Couldn't read file ./woofsav4.dsg"},
        {"dsda-doom", 6, "dsda-doom-savegame6.dsg", "MAP01FRAG", nullptr, nullptr},
    };
    const std::string root = MakeScratchDir("port-savegames");
    const std::string home = root + "/home";
    fs::create_directories(home);
    xdisplay::XServer x;
    ASSERT_TRUE(xdisplay::StartXvfb(&x, "800x600x24"));
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.port);
        if (RealPortMissing(c.port)) {
            continue;
        }
        const std::string dir = root + "/" + c.port;
        RunResult made = MakeRealPortDir(root, dir, c.port);
        ASSERT_EQ(made.status, 0) << made.err;

        EXPECT_EQ(SaveWithThePortsMenu(x, dir, home, c.slot, c.file), "");
        ASSERT_TRUE(fs::exists(dir + "/" + c.file)) << fs::path(dir);

        // The choice's row for the slot shows the port's description, the rows up to it offered.
        {
            const fs::path previous = fs::current_path();
            fs::current_path(dir);
            IsDoom2 = 1;
            IsHeretic = 0;
            BuildSavegameList();
            fs::current_path(previous);
        }
        EXPECT_EQ(SavegameLabelsShown, c.slot < 6 ? 7 : c.slot + 2);
        EXPECT_STREQ(SavegameLabels[c.slot + 1], c.label);
        EXPECT_STREQ(SavegameLabels[1], "<empty slot>");
        IsDoom2 = 0;

        // Loaded again by the parameter of the response file ("-loadgame SLOT" for its row).
        // Line-buffered, so that what a port says before it is stopped is not lost.
        for (const std::string& slot : {std::to_string(c.slot), std::string("4")}) {
            std::string out;
            const std::string err = root + "/" + c.port + "-err.txt";
            int status =
                spawn::Run({"stdbuf", "-oL", "./DOOM2.EXE", "-loadgame", slot, "-nosound"},
                           {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home}, 8000,
                           &out, dir, err);
            const std::string all = out + ReadFile(err);
            SCOPED_TRACE(std::string("-loadgame ") + slot + "\n" + all);
            const bool there = slot != "4";
            if (c.port == std::string("dsda-doom")) {
                // DSDA has no load parameter: its wrapper drops it, and the game starts anew.
                EXPECT_NE(all.find(std::string("dsda-doom has no -loadgame ") + slot + "; dropped"),
                          std::string::npos);
                continue;
            }
            // A slot without a file stops the port with its message; its own file runs on.
            EXPECT_EQ(all.find(c.missing) == std::string::npos, there);
            EXPECT_EQ(status == -1, there) << "status " << status;
            if (c.loaded != nullptr) {
                EXPECT_EQ(all.find(c.loaded) != std::string::npos, there);
            }
        }
    }
    xdisplay::StopXvfb(&x);
}

}  // namespace
