/*
 * Runs ParseCommandLine on made-up argument lists and checks that the global ForceMusicSetup turns
 * 1 when one argument, at any position, equals "-s" exactly; another case, a longer word or a
 * trailing space leaves it 0.
 */
#include "launcher/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/game_mode.h"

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
        // Cleared for each case, or a 1 left by the case before would pass for this one's result.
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

}  // namespace
