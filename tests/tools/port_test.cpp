// fragdock-port's wrappers with a stand-in port on the PATH, and the demo game directory with
// the real chocolate-doom, headless, through fragdock-command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class PortTest : public testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/port-XXXXXX";
        root_ = fs::canonical(mkdtemp(templ));
        game_ = root_ / "game";
        bin_ = root_ / "bin";
        WriteHostFile(bin_ / "chocolate-doom", kEchoScript, true);
        WriteHostFile(bin_ / "chocolate-doom-setup", kEchoScript, true);
        fs::create_directories(game_);
    }
    void TearDown() override { fs::remove_all(root_); }

    RunResult Port(const std::string& port) {
        // Only the test's own ports and WADs count, whatever the machine has installed.
        return RunShell(root_, root_,
                        "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                            " FRAGDOCK_WAD_PATH=" + ShellQuoted((root_ / "wads").string()) +
                            " " FRAGDOCK_BINARY_DIR "/fragdock-port " +
                            ShellQuoted(game_.string()) + " " + port);
    }
    RunResult Wrapper(const std::string& line, const std::string& env = "") {
        return RunShell(root_, game_, "env -u FRAGDOCK_NET_JOIN " + env + " ./" + line);
    }

    fs::path root_;
    fs::path game_;
    fs::path bin_;
};

TEST_F(PortTest, WrappersStartThePortWithTheGameDirectorysFiles) {
    WriteHostFile(game_ / "DOOM2.wad", "");
    WriteHostFile(game_ / "doom2.exe", "an old one");
    RunResult r = Port("chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(game_ / "doom2.exe"));  // replaced, not doubled
    for (const char* name : {"DOOM2.EXE", "SETUP.EXE", "IPXSETUP.EXE", "SERSETUP.EXE"}) {
        EXPECT_EQ(ReadFile(game_ / name).rfind("#!/bin/sh\n", 0), 0u) << name;
    }
    std::string port = (bin_ / "chocolate-doom").string();
    std::vector<std::string> common = {
        "ran chocolate-doom", "-iwad",    "DOOM2.wad", "-config", "default.cfg", "-extraconfig",
        "chocolate-doom.cfg", "-savedir", "."};
    auto with = [&common](std::vector<std::string> more) {
        std::vector<std::string> all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };

    struct Case {
        std::string line;
        std::string env;
        std::vector<std::string> args;
        std::vector<std::string> complaints;  // what must be said on standard error
    } cases[] = {
        {"DOOM2.EXE -warp 7 'a b' '$x;'", "", with({"-warp", "7", "a b", "$x;"}), {}},
    };
    for (const Case& c : cases) {
        RunResult run = Wrapper(c.line, c.env);
        EXPECT_EQ(Lines(run.out), c.args) << c.line;
        for (const std::string& complaint : c.complaints) {
            EXPECT_NE(run.err.find(complaint), std::string::npos) << c.line << ": " << run.err;
        }
        if (c.complaints.empty()) {
            EXPECT_EQ(run.err, "") << c.line;
        }
    }
    RunResult setup = Wrapper("SETUP.EXE");
    std::vector<std::string> expected = {"ran chocolate-doom-setup", "-config", "default.cfg",
                                         "-extraconfig", "chocolate-doom.cfg"};
    EXPECT_EQ(Lines(setup.out), expected);
}

TEST_F(PortTest, PicksTheGameByItsMainWadAndRefusesWhatCannotWork) {
    WriteHostFile(game_ / "doom1.wad", "");
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    EXPECT_TRUE(fs::exists(game_ / "DOOM.EXE"));
    EXPECT_FALSE(fs::exists(game_ / "DOOM2.EXE"));

    EXPECT_EQ(Port("chocolate-heretic").status, 1);  // no Heretic WAD here
    EXPECT_EQ(Port("crispy-doom").status, 1);        // not installed
    EXPECT_EQ(Port("vanilla").status, 1);
    fs::remove(game_ / "doom1.wad");
    RunResult r = Port("chocolate-doom");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no main WAD"), std::string::npos);
}

// The README's demo directory and a real game: a recorded demo with a small buffer makes the
// port end by itself; its header holds what the response file asked for.
TEST_F(PortTest, DemoDirectoryRunsTheRealPortHeadless) {
    if (!fs::exists("/usr/games/chocolate-doom") ||
        !fs::exists("/usr/share/games/doom/freedoom2.wad")) {
        GTEST_SKIP() << "chocolate-doom or freedoom not installed";
    }
    fs::path demo = root_ / "demo";
    std::string make = std::string("FRAGDOCK_BUILD_DIR=") + FRAGDOCK_BINARY_DIR + " " +
                       FRAGDOCK_SOURCE_DIR "/scripts/make-demo.sh doom2 " +
                       ShellQuoted(demo.string());
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);
    EXPECT_EQ(ReadFile(demo / "modem.cfg"), "ATZ\r\n+++ATH0\r\n14400\r\nHayes compatible\r\n\r\n");
    WriteHostFile(demo / "default.cfg", "chatmacro0 \"kept\"\n");
    WriteHostFile(demo / "modem.cfg", "mine\r\n");
    WriteHostFile(demo / "MIDPAK.ADV", ReadFile(demo / "SBFM.ADV"));  // as the music set-up does
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);  // again: nothing the player made is lost
    EXPECT_EQ(ReadFile(demo / "default.cfg"), "chatmacro0 \"kept\"\n");
    EXPECT_EQ(ReadFile(demo / "modem.cfg"), "mine\r\n");
    EXPECT_EQ(ReadFile(demo / "MIDPAK.ADV"), ReadFile(demo / "SBFM.ADV"));
    fs::remove(demo / "default.cfg");
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);
    std::string cfg = ReadFile(demo / "default.cfg");
    for (int i = 0; i < 10; i++) {
        EXPECT_NE(cfg.find("chatmacro" + std::to_string(i) + " "), std::string::npos) << i;
    }
    EXPECT_NE(ReadFile(demo / "chocolate-doom.cfg").find("show_endoom"), std::string::npos);

    WriteHostFile(demo / "fragdock.rsp",
                  "-skill 4\r\n-warp 7\r\n-nomonsters\r\n-record DEMO1\r\n"
                  "-maxdemo 1\r\n");
    RunResult run = RunShell(root_, demo,
                             "HOME=" + ShellQuoted(root_.string()) +
                                 " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
                                 FRAGDOCK_BINARY_DIR "/fragdock-command /C 'DOOM2 @fragdock.rsp'");
    ASSERT_NE(run.status, 124) << "the port did not end by itself";
    std::string header = ReadFile(demo / "DEMO1.lmp").substr(0, 13);
    ASSERT_EQ(header.size(), 13u) << run.out << run.err;
    EXPECT_EQ(header[1], 3);  // skill 4, counted from 0
    EXPECT_EQ(header[2], 1);  // episode
    EXPECT_EQ(header[3], 7);  // map
    EXPECT_NE(header[7], 0);  // no monsters
    EXPECT_EQ(header[4], 0);  // no deathmatch
}

}  // namespace
