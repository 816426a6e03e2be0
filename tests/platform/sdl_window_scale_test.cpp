// The window's scale under a real X server: FRAGDOCK_SCALE beyond what the screen holds (or
// beyond any number) gives the largest scale that fits, says so once, and the window shows
// the program.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;

constexpr int kDeadlineMs = 30000;

// True once the window's picture holds something other than black; its size in `seen`.
bool ShowsSomething(const XServer& x, const std::string& window, const std::string& path,
                    Picture* seen) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (Clock::now() < deadline) {
        if (CaptureWindow(x, window, path, seen)) {
            for (uint8_t v : seen->rgb) {
                if (v != 0) {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

TEST(PlatformSdlWindowScale, ClampedToTheScreenWithAMessage) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import")) {
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    }
    XServer x;
    ASSERT_TRUE(StartXvfb(&x, "1280x1024x24"));
    const struct {
        const char* scale;
        int width;  // of the window: 640 times the scale used
        const char* said;
    } cases[] = {
        {"2", 1280, ""},
        {"1", 640, ""},
        {"26", 1280,
         "fragdock: FRAGDOCK_SCALE=26 does not fit the screen; the window's scale is 2\n"},
        {"4000000", 1280,
         "fragdock: FRAGDOCK_SCALE=4000000 does not fit the screen; the window's scale is 2\n"},
        {"99999999999999999999", 1280,
         "fragdock: FRAGDOCK_SCALE=99999999999999999999 does not fit the screen; the window's "
         "scale is 2\n"},
    };
    for (const auto& c : cases) {
        const std::string dir =
            MakeGameDir(std::string("window-scale-") + c.scale, "doom2.exe", "");
        // The splash's first key, then the main screen until the test ends it.
        WriteFile(dir + ".script", "key 32\nwait 60000\n");
        const pid_t fragdock =
            Spawn({FRAGDOCK_BINARY_DIR "/fragdock"}, dir,
                  {"DISPLAY=" + x.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                   std::string("FRAGDOCK_SCALE=") + c.scale, "HOME=" + dir,
                   "FRAGDOCK_SCRIPT=" + dir + ".script", "FRAGDOCK_FULLSCREEN"},
                  -1, -1, dir + ".err");
        const std::string window = AwaitWindow(x, "Fragdock", kDeadlineMs);
        Picture seen;
        EXPECT_TRUE(!window.empty() && ShowsSomething(x, window, dir + ".png", &seen))
            << c.scale << ": " << ReadFile(dir + ".err");
        EXPECT_EQ(seen.width, c.width) << c.scale;
        EXPECT_EQ(seen.height, c.width * 3 / 4) << c.scale;
        KillGroup(fragdock);
        EXPECT_EQ(ReadFile(dir + ".err"), c.said) << c.scale;
    }
    StopXvfb(&x);
}

}  // namespace
