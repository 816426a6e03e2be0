// The add-ons of a start reach every port: the response file's -file and -deh lines through
// fragdock-command and each port's wrapper to a stand-in port, every file in load order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class ToolsPortAddOns : public HostFolderTest {
protected:
    void SetUp() override { MakeRoot("port-addons", "GAME"); }
};

TEST_F(ToolsPortAddOns, EveryWadAndPatchReachesEachPortInOrder) {
    struct PortCase {
        const char* port;
        const char* mainWad;
        const char* program;
    } ports[] = {
        {"chocolate-doom", "doom2.wad", "DOOM2"},
        {"crispy-doom", "doom2.wad", "DOOM2"},
        {"woof", "doom2.wad", "DOOM2"},
        {"dsda-doom", "doom2.wad", "DOOM2"},
        {"chocolate-heretic", "heretic.wad", "HERETIC"},
        {"crispy-heretic", "heretic.wad", "HERETIC"},
        {"dsda-heretic", "heretic.wad", "HERETIC"},
    };
    for (const PortCase& p : ports) {
        SCOPED_TRACE(p.port);
        fs::remove_all(game_);
        fs::remove_all(bin_);
        fs::create_directories(game_ / "wads");
        WriteHostFile(bin_ / p.port, kEchoScript, true);
        WriteHostFile(game_ / p.mainWad, "");
        for (const char* name : {"wads/d.wad", "a.wad", "b.wad", "c.wad", "x.deh", "wads/y.bex"}) {
            WriteHostFile(game_ / name, "");
        }
        const std::string env = "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                                " FRAGDOCK_WAD_PATH=" + ShellQuoted((root_ / "none").string());
        RunResult made = RunShell(root_, root_,
                                  env + " " FRAGDOCK_BINARY_DIR "/fragdock-port " +
                                      ShellQuoted(game_.string()) + " " + p.port);
        ASSERT_EQ(made.status, 0) << made.err;
        // What fragdock writes for four WADs and two patches.
        WriteHostFile(game_ / "fragdock.rsp",
                      "-skill 3\r\n-file A.WAD B.WAD C:\\GAME\\WADS\\D.WAD C.WAD\r\n"
                      "-deh X.DEH WADS\\Y.BEX\r\n",
                      false);
        RunResult run = RunShell(root_, game_,
                                 "env FRAGDOCK_DRIVE_C=" + ShellQuoted(root_.string()) + " " + env +
                                     " PATH=" + ShellQuoted(bin_.string() + ":/usr/bin:/bin") +
                                     " " FRAGDOCK_BINARY_DIR "/fragdock-command /C " +
                                     ShellQuoted(std::string(p.program) + " @fragdock.rsp"));
        const std::string g = game_.string();
        const std::vector<std::string> tail = {
            "-skill",          "3",          "-file", g + "/a.wad", g + "/b.wad",
            g + "/wads/d.wad", g + "/c.wad", "-deh",  g + "/x.deh", g + "/wads/y.bex"};
        const std::vector<std::string> got = Lines(run.out);
        ASSERT_GE(got.size(), tail.size()) << run.err;
        EXPECT_EQ(got.front(), std::string("ran ") + p.port);
        EXPECT_EQ(std::vector<std::string>(got.end() - tail.size(), got.end()), tail) << run.err;
    }
}

}  // namespace
