// From the splash to the main screen in the real window: started many times at once, each
// window must come to show the main screen a headless run draws, with nobody touching it;
// a window the window manager hid while the splash ended must show the main screen once it
// is shown again; and so must a window whose pixels were lost while the main screen waits,
// once it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;

constexpr int kStarts = 12;         // windows started at once, each on a display of its own
constexpr int kDeadlineMs = 60000;  // far beyond a loaded machine's need; waits end early
constexpr int kSplashEndMs = 7000;  // the splash shows four to five seconds

class SplashEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        name_ = testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        for (pid_t pid : fragdocks_) {
            KillGroup(pid);
        }
        for (XServer& x : servers_) {
            StopXvfb(&x);
        }
    }

    // A DOOM II game directory with the splash picture and no music.
    std::string GameDir(const std::string& tag) {
        const std::string dir = MakeGameDir("splash-" + name_ + "-" + tag, "doom2.exe", "");
        std::filesystem::copy_file(FRAGDOCK_SOURCE_DIR "/assets/fragdock.pcx",
                                   dir + "/fragdock.pcx");
        return dir;
    }

    // The main screen as a headless run draws it after the splash.
    Picture MainScreen() {
        const std::string dir = GameDir("headless");
        RunResult r = RunFragdock(dir, "key 32\nshot " + dir + "/main.png\n", {}, {"HOME=" + dir});
        EXPECT_EQ(r.status, 3) << r.err;
        Picture main;
        EXPECT_TRUE(ReadPng(dir + "/main.png", &main));
        return main;
    }

    // fragdock in `dir` on display `x`, as a player starts it; its window's id.
    std::string Start(const XServer& x, const std::string& dir) {
        fragdocks_.push_back(
            Spawn({FRAGDOCK_BINARY_DIR "/fragdock"}, dir,
                  {"DISPLAY=" + x.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                   "FRAGDOCK_SCALE=1", "HOME=" + dir, "FRAGDOCK_SCRIPT",
                   "PATH=" FRAGDOCK_BINARY_DIR ":/usr/bin:/bin"},
                  -1, -1, dir + ".err"));
        return AwaitWindow(x, "Fragdock", kDeadlineMs);
    }

    // Waits until `window` shows `want`; the failure says what it showed last.
    ::testing::AssertionResult Shows(const XServer& x, const std::string& window,
                                     const Picture& want, const std::string& path) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        Picture seen;
        do {
            if (CaptureWindow(x, window, path, &seen) && seen == want) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure()
               << "waited " << kDeadlineMs / 1000 << " s for the main screen; the window showed "
               << path << " (" << seen.width << "x" << seen.height << ")";
    }

    std::string name_;
    std::vector<XServer> servers_;
    std::vector<pid_t> fragdocks_;
};

TEST_F(SplashEnd, ManyStartsAtOnceAllComeToTheMainScreen) {
    const Picture main = MainScreen();
    servers_.resize(kStarts);
    std::vector<std::string> dirs(kStarts);
    std::vector<std::string> windows(kStarts);
    for (int i = 0; i < kStarts; ++i) {
        ASSERT_TRUE(StartXvfb(&servers_[i], "800x600x24"));
        dirs[i] = GameDir(std::to_string(i));
    }
    for (int i = 0; i < kStarts; ++i) {
        windows[i] = Start(servers_[i], dirs[i]);
        ASSERT_FALSE(windows[i].empty()) << ReadFile(dirs[i] + ".err");
    }
    for (int i = 0; i < kStarts; ++i) {
        EXPECT_TRUE(Shows(servers_[i], windows[i], main, dirs[i] + ".png")) << "start " << i;
    }
}

// The window manager's state says hidden (minimised) while the splash ends, and shown
// again later: that comes without an exposure of the window.
TEST_F(SplashEnd, WindowHiddenWhileTheSplashEndsShowsTheMainScreenAgain) {
    if (!OnPath("xprop")) {
        GTEST_SKIP() << "xprop is not installed";
    }
    const Picture main = MainScreen();
    servers_.resize(1);
    ASSERT_TRUE(StartXvfb(&servers_[0], "800x600x24"));
    const XServer& x = servers_[0];
    const std::string dir = GameDir("window");
    const std::string window = Start(x, dir);
    ASSERT_FALSE(window.empty()) << ReadFile(dir + ".err");
    auto state = [&](const char* atoms) {
        return xdisplay::Run(
            {"xprop", "-id", window, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE", atoms},
            {"DISPLAY=" + x.display}, 10000);
    };
    ASSERT_EQ(state("_NET_WM_STATE_HIDDEN"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSplashEndMs));
    ASSERT_EQ(state("_NET_WM_STATE_ABOVE"), 0);
    EXPECT_TRUE(Shows(x, window, main, dir + ".png"));
}

// The main screen is up and waiting for a key; its window's pixels are lost (drawn over, as a
// window not on the screen loses them) and the window comes back. Without an exposure (the
// window manager's state alone) only the window's coming back says the pixels are stale.
TEST_F(SplashEnd, WindowBackWhileTheMainScreenWaitsShowsItWhole) {
    if (!OnPath("xprop") || !xclient::HaveXlib()) {
        GTEST_SKIP() << "xprop or the X library is missing";
    }
    struct Way {
        const char* what;
        std::vector<std::vector<std::string>> commands;  // run in turn, as they are
    };
    const Way ways[] = {
        {"unmapped and mapped again",
         {{"xdotool", "windowunmap", "--sync", "%w"}, {"xdotool", "windowmap", "--sync", "%w"}}},
        {"hidden and restored by the window manager's state, without an exposure",
         {{"xprop", "-id", "%w", "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
           "_NET_WM_STATE_HIDDEN"},
          {"xprop", "-id", "%w", "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
           "_NET_WM_STATE_ABOVE"}}},
    };
    const Picture main = MainScreen();
    servers_.resize(std::size(ways));
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i].what);
        XServer& x = servers_[i];
        ASSERT_TRUE(StartXvfb(&x, "800x600x24"));
        const std::string dir = GameDir("back" + std::to_string(i));
        const std::string window = Start(x, dir);
        ASSERT_FALSE(window.empty()) << ReadFile(dir + ".err");
        ASSERT_TRUE(Shows(x, window, main, dir + ".png"));
        // Long enough quiet for the main screen's loop to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(xclient::Blacken(x.display, window));
        for (std::vector<std::string> command : ways[i].commands) {
            std::replace(command.begin(), command.end(), std::string("%w"), window);
            ASSERT_EQ(xdisplay::Run(command, {"DISPLAY=" + x.display}, 10000), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        EXPECT_TRUE(Shows(x, window, main, dir + ".png"));
    }
}

}  // namespace
