// The information switches of the real fragdock: answered on standard output with status 0
// before anything needs a display, and only when spelt exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"

namespace {

TEST(LauncherCommandLine, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* arg;
        int status;
        const char* out;    // what standard output begins with
        const char* holds;  // and holds
    };
    const char* usage = "Usage: fragdock [-s]\n";
    const char* session = "fragdock-session [-s] runs fragdock again";
    const Case cases[] = {
        {"--help", 0, usage, session},
        {"-h", 0, usage, "FRAGDOCK_FULLSCREEN=1"},
        {"-h", 0, usage, "fragdock-port DIR PORT"},
        {"-h", 0, usage, "status 123 when you quit"},
        {"-?", 0, usage, session},
        {"/?", 0, usage, session},
        {"--version", 0, "Fragdock V4.3 (02-09-95)\n", ""},
        // Anything else is an ordinary start, which needs the display.
        {"--HELP", 1, "", ""},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeScratchDir("command-line");
        const RunResult r = RunFragdock(
            dir, "", {"-s", c.arg},
            {"FRAGDOCK_VIDEO=sdl", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 20);
        EXPECT_EQ(r.status, c.status) << c.arg << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out) << c.arg;
        EXPECT_NE(r.out.find(c.holds), std::string::npos) << c.arg;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << c.arg;
        }
        // Nothing was read or written in the game directory.
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.arg;
    }
}

}  // namespace
