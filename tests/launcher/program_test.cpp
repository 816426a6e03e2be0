#include "launcher/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

TEST(LauncherProgram, OnlyAnExactDashSForcesTheMusicSetup) {
    const struct {
        std::vector<std::string> args;
        int forced;
    } cases[] = {
        {{}, 0},      {{"-s"}, 1}, {{"-s", "-s"}, 1}, {{"x", "-s", "y"}, 1}, {{"-S"}, 0},
        {{"-sx"}, 0}, {{"/s"}, 0}, {{"s"}, 0},        {{"-s "}, 0},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("fragdock")};
        for (const std::string& a : c.args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        ForceMusicSetup = 0;
        ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(ForceMusicSetup, c.forced) << (c.args.empty() ? "" : c.args[0]);
    }
    // The program's own name is not an argument.
    char name[] = "-s";
    char* only[] = {name};
    ForceMusicSetup = 0;
    ParseCommandLine(1, only);
    EXPECT_EQ(ForceMusicSetup, 0);
}

class LauncherGameDetection : public ScratchDirTest {
protected:
    void TearDown() override {
        IsDoom2 = 0;
        IsHeretic = 0;
        ScratchDirTest::TearDown();
    }
};

TEST_F(LauncherGameDetection, Doom2ThenHereticElseDoom) {
    const struct {
        std::vector<const char*> files;
        int doom2, heretic;
    } cases[] = {
        {{}, 0, 0},
        {{"DOOM2.EXE"}, 1, 0},
        {{"heretic.exe"}, 0, 1},
        {{"doom2.exe", "HERETIC.EXE"}, 1, 0},
        {{"DOOM.EXE", "DOOM2.WAD"}, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* f : c.files) {
            WriteFile(f, "");
        }
        IsDoom2 = 0;
        IsHeretic = 0;
        DetectGame();
        EXPECT_EQ(IsDoom2, c.doom2) << c.files.size();
        EXPECT_EQ(IsHeretic, c.heretic) << c.files.size();
        for (const char* f : c.files) {
            std::filesystem::remove(f);
        }
    }
}

TEST(LauncherProgram, SanitizeTextKeepsPrintableAsciiAnd127) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"E1M1 saved", "E1M1 saved"},
        {"a\tb\x1f", "a?b?"},
        {" ~\x7f", " ~\x7f"},
        {"\x80\xff\xb0z", "???z"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        SanitizeText(text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
