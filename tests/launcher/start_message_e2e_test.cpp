// A start that did not happen says why in the window: the command interpreter leaves its reason
// in the game directory, and the next Fragdock shows it and counts no play for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"

namespace {

constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";
// No port is installed to set a folder up for, whatever the machine has.
constexpr const char* kNoPorts = "FRAGDOCK_PORT_PATH=/nonexistent";
constexpr const char* kNoWads = "FRAGDOCK_WAD_PATH=/nonexistent";

TEST(LauncherStartMessageE2E, AGameDirectoryWithoutTheGameSaysSoOnTheReturn) {
    // No DOOM.EXE: the main screen says so first; the real command interpreter then finds
    // nothing to run.
    const std::string dir = MakeGameDir("start-message", nullptr, "");
    std::filesystem::remove(dir + "/DOOM.EXE");
    RunResult start =
        RunFragdock(dir, Script("wait 30\nkey Enter\nwait 30\nkey ShiftF1\nwait 5000\n"), {},
                    {"COMSPEC=" FRAGDOCK_BINARY_DIR "/fragdock-command", kNoPorts, kNoWads});
    EXPECT_EQ(start.status, 1) << start.err;
    EXPECT_NE(start.out.find("Bad command or file name"), std::string::npos) << start.out;
    ASSERT_TRUE(FileExists(dir + "/fragdock.msg"));

    // What the start left, then what the folder still lacks.
    RunResult back =
        RunFragdock(dir,
                    Script("wait 30\nshot " + dir + "/said.png\nkey Enter\nwait 30\nshot " + dir +
                           "/lacks.png\nkey Enter\nwait 30\nshot " + dir + "/after.png\n" + kQuit),
                    {}, {kNoPorts, kNoWads});
    EXPECT_EQ(back.status, 123) << back.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/start-message-no-program", dir + "/said.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/no-game-to-start-doom", dir + "/lacks.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "/after.png"));
    // Said once; and the start that did not happen is no play.
    EXPECT_FALSE(FileExists(dir + "/fragdock.msg"));
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
}

TEST(LauncherStartMessageE2E, ANoticeKeepsThePlayAndAnErrorDropsIt) {
    struct Case {
        const char* file;
        bool playKept;
    };
    const Case cases[] = {
        {"Notice\r\nDSDA-Doom keeps its settings in its own menu.\r\n", true},
        {"Error\r\nThis port has no network game.\r\n", false},
        {"Error\n", false},  // nothing to show, still no play
    };
    for (const Case& c : cases) {
        const std::string dir = MakeGameDir("start-message-kinds", nullptr, "");
        WriteFile(dir + "/fragdock.msg", c.file);
        // A play-time file without an add-on: it stays unless the start is known not to have run.
        WriteFile(dir + "/fragdock.___", std::string("FRAGINFO") + std::string(84, '\0'));
        RunResult r =
            RunFragdock(dir, Script("wait 30\nkey Enter\nwait 30\n" + std::string(kQuit)));
        EXPECT_EQ(r.status, 123) << c.file << r.err;
        EXPECT_FALSE(FileExists(dir + "/fragdock.msg")) << c.file;
        EXPECT_EQ(FileExists(dir + "/fragdock.___"), c.playKept) << c.file;
    }
}

// A line longer than the screen holds (a port's SETUP note) is wrapped at its blanks.
TEST(LauncherStartMessageE2E, ALongLineIsWrappedToTheScreen) {
    const std::string dir = MakeGameDir("start-message-long", nullptr, "");
    WriteFile(dir + "/fragdock.msg",
              "Notice\r\nwoof has no set-up program for its settings (woof-setup only starts "
              "network games): they are in the game's own menu, kept in default.cfg here.\r\n");
    RunResult r = RunFragdock(
        dir, Script("wait 30\nshot " + dir + "/said.png\nkey Enter\nwait 30\n" + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/start-message-wrapped", dir + "/said.png"));
}

}  // namespace
