// F4 in the real program: the demo formats the game directory's port records, chosen from a list,
// saved with the settings and given to the game; a port of one format keeps its own.
#include <gtest/gtest.h>

#include <string>

#include "launcher/demo_format.h"
#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kIni = "recdemo=1\nrecdemo_s=RUN1\n";

// A game program as fragdock-port writes it for a port of several formats.
constexpr const char* kWrapper =
    "#!/bin/sh\n# DOOM on dsda-doom, written by fragdock-port.\n"
    "# Demo formats: vanilla boom mbf mbf21\nstart_port() {\n";

TEST(LauncherDemoFormatE2E, ChosenFromThePortsFormatsSavedAndGivenToTheGame) {
    // Down twice: past the port's default and Vanilla to Boom.
    std::string dir = MakeGameDir("demo-format-chosen", nullptr, kIni);
    WriteFile(dir + "/DOOM.EXE", kWrapper);
    RunResult r = RunFragdock(
        dir, Script("key F4\nwait 30\nkey Down\nkey Down\nkey Enter\nwait 30\nkey ShiftF1\n"
                    "wait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-record RUN1\n-complevel boom\n"));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_EQ(ini.substr(ini.size() - 20), "\r\ndemo_format=boom\r\n") << ini;

    // Read back, and the port's default chosen again: the key is gone, the line too. The list
    // is wide enough for its lines, the saved one marked.
    const std::string list = dir + "-list.png";
    r = RunFragdock(dir, Script("key F4\nwait 30\nshot " + list +
                                "\nkey Enter\nwait 30\nkey ShiftF1\nwait 5000\n"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/demo-format-list", list));
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-record RUN1\n"));
    EXPECT_EQ(ReadFile(dir + "/fragdock.ini").find("demo_format"), std::string::npos);

    // A program that records one format: a notice, and a format saved before is dropped.
    dir = MakeGameDir("demo-format-one", nullptr, std::string(kIni) + "demo_format=mbf\n");
    r = RunFragdock(dir, Script("key F4\nwait 30\nkey Enter\nwait 30\nkey ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-record RUN1\n"));
    EXPECT_EQ(ReadFile(dir + "/fragdock.ini").find("demo_format"), std::string::npos);
}

// The formats line of a game program: only known words count, once each; a program without
// the line (a DOS game) or a line too far down offers none.
TEST(LauncherDemoFormat, OfferedFormatsAreTheProgramsLine) {
    ScratchDir game("demo-format-offered");
    const struct {
        const char* text;
        int count;
        bool boom;
    } cases[] = {
        {kWrapper, 4, true},
        {"#!/bin/sh\n# Demo formats: mbf21 complevel vanilla mbf21\n", 2, false},
        {"#!/bin/sh\n# Demo formats:\n", 0, false},
        {"MZ\x90\0\3\0", 0, false},
        {"1\n2\n3\n4\n5\n6\n7\n8\n# Demo formats: boom\n", 0, false},
    };
    for (const auto& c : cases) {
        WriteFile("DOOM.EXE", c.text);
        bool offered[kDemoFormatCount];
        EXPECT_EQ(OfferedDemoFormats("DOOM.EXE", offered), c.count) << c.text;
        EXPECT_EQ(offered[1], c.boom) << c.text;
    }
    bool offered[kDemoFormatCount];
    EXPECT_EQ(OfferedDemoFormats("NONE.EXE", offered), 0);
}

}  // namespace
