// A folder that is not set up: the main screen offers what fragdock-port would set up, with a
// stand-in port on FRAGDOCK_PORT_PATH, and a start then reaches the port through the real
// command interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";

// Only the test's own ports and WADs count, whatever the machine has installed.
std::vector<std::string> PortsAndWads(const std::string& dir, bool portInstalled) {
    const std::string ports = dir + ".ports";
    fs::create_directories(ports);
    fs::create_directories(dir + ".wads");
    if (portInstalled) {
        WriteHostFile(ports + "/chocolate-doom", kEchoScript, true);
        WriteHostFile(ports + "/chocolate-doom-setup", kEchoScript, true);
    }
    return {"FRAGDOCK_PORT_PATH=" + ports, "FRAGDOCK_WAD_PATH=" + dir + ".wads",
            "COMSPEC=" FRAGDOCK_BINARY_DIR "/fragdock-command"};
}

TEST(LauncherSetUpOfferE2E, WithoutAPortOrAMainWadTheNoticeSaysWhatIsMissing) {
    struct Case {
        const char* name;
        const char* wad;  // the folder's only file besides fragdock's own; null: none
        bool portInstalled;
        const char* golden;
    } cases[] = {
        {"set-up-no-wad", nullptr, true, "launcher/no-game-to-start-no-wad"},
        {"set-up-no-port", "freedoom2.wad", false, "launcher/no-game-to-start-no-port"},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeGameDir(c.name, c.wad != nullptr ? c.wad : "DOOM.EXE", "");
        if (c.wad == nullptr) {
            fs::remove(dir + "/DOOM.EXE");
        }
        RunResult r = RunFragdock(
            dir, Script("wait 30\nshot " + dir + "/notice.png\nkey Enter\nwait 30\n" + kQuit), {},
            PortsAndWads(dir, c.portInstalled));
        EXPECT_EQ(r.status, 123) << c.name << r.err;
        EXPECT_TRUE(MatchesGoldenFile(c.golden, dir + "/notice.png")) << c.name;
        // Nothing was set up.
        EXPECT_FALSE(FileExists(dir + "/DOOM2.EXE")) << c.name;
        EXPECT_FALSE(FileExists(dir + "/DOOM.EXE")) << c.name;
    }
}

TEST(LauncherSetUpOfferE2E, AFolderWithAMainWadIsSetUpForThePortAndStartsIt) {
    const std::string dir = MakeGameDir("set-up-offer", "freedoom2.wad", "");
    const std::vector<std::string> env = PortsAndWads(dir, true);

    // "Not now" leaves the folder as it was.
    RunResult later = RunFragdock(
        dir, Script("wait 30\nshot " + dir + "/offer.png\nkey Esc\nwait 30\n" + kQuit), {}, env);
    EXPECT_EQ(later.status, 123) << later.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/set-up-offer-doom2", dir + "/offer.png"));
    EXPECT_FALSE(FileExists(dir + "/DOOM2.EXE"));

    // "Set up": the main screen is DOOM II's as a fresh start there shows it, and a start
    // reaches the port.
    RunResult set = RunFragdock(dir,
                                Script("wait 30\nkey Enter\nwait 100\nshot " + dir +
                                       "/after.png\nkey ShiftF1\nwait 5000\n"),
                                {}, env);
    ASSERT_TRUE(FileExists(dir + "/DOOM2.EXE")) << set.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2", dir + "/after.png"));
    EXPECT_NE(set.out.find("ran chocolate-doom\n-iwad\ndoom2.wad\n"), std::string::npos)
        << set.out << set.err;

    RunResult again =
        RunFragdock(dir, Script("wait 30\nshot " + dir + "/again.png\n" + kQuit), {}, env);
    EXPECT_EQ(again.status, 123) << again.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2", dir + "/again.png"));
}

TEST(LauncherSetUpOfferE2E, ASetUpThatFailsSaysWhy) {
    const std::string dir = MakeGameDir("set-up-fails", "freedoom2.wad", "");
    // A folder where SETUP.EXE is to go: the tool cannot write it.
    fs::create_directories(dir + "/SETUP.EXE");
    WriteFile(dir + "/SETUP.EXE/keep", "");
    RunResult r = RunFragdock(dir,
                              Script("wait 30\nkey Enter\nwait 100\nshot " + dir +
                                     "/failed.png\nkey Enter\nwait 30\n" + kQuit),
                              {}, PortsAndWads(dir, true));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/set-up-failed", dir + "/failed.png"));
}

}  // namespace
