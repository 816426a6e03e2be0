// The real window: fragdock under Xvfb in a copy of the demo game directory, started as a
// player starts it and driven by X events. Its window must show exactly the pixels of the
// same screens made headless, and "Start Single Player" must start the real port.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/x_display.h"
// Last: Xlib's macros.
#include "tests/support/x_client.h"

namespace {

using namespace xdisplay;

// Screen positions of what the tests click (the panel is at 4, 4).
// How long a wait for the window or the program may take: far beyond what a loaded machine
// needs, as each wait ends the moment its condition holds.
constexpr int kDeadlineMs = 60000;
// How long the real game may take to end: a few seconds of play fill the demo buffer.
constexpr int kGameMs = 75000;
constexpr const char* kGameWindow = "Freedoom: Phase 2 - Chocolate Doom";
// The port's own message boxes are named after it alone.
constexpr const char* kPortBox = "Chocolate Doom";
constexpr int kUltraViolenceX = 4 + 25 + 6;  // the fourth skill button
constexpr int kUltraViolenceY = 4 + 146 + 3 * 20 + 6;
constexpr int kStartX = 4 + 16 + 71;  // "Start Single Player"
constexpr int kStartY = 4 + 420 + 16;

// MAP13 (block "Level 9-16", fifth level), no monsters, a demo whose 1 KB buffer ends the
// game after a few seconds of play.
constexpr const char* kSettings =
    "episode1=1\nlevel4=1\nnomonsters=1\nnodemo=0\nrecdemo=1\nrecdemo_s=RWDEMO\nmaxdemo_s=1\n";

class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(StartXvfb(&x_, "1600x1200x24"));
        root_ = MakeScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        game_ = MakeDemo("game");
    }
    void TearDown() override {
        KillGroup(fragdock_);
        StopXvfb(&x_);
    }

    // A copy of the demo game directory with the music off (no set-up dialog) and the
    // settings above; no RunInfo file, so the splash comes first, as on a first start.
    std::string MakeDemo(const std::string& name) {
        const std::string dir = root_ + "/" + name;
        const int made =
            xdisplay::Run({"bash", FRAGDOCK_SOURCE_DIR "/scripts/make-demo.sh", "doom2", dir},
                          {"FRAGDOCK_BUILD_DIR=" FRAGDOCK_BINARY_DIR}, 60000);
        EXPECT_EQ(made, 0);
        WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=0\r\n");
        WriteFile(dir + "/fragdock.ini", Crlf(std::string("[GADGETS]\n") + kSettings));
        return dir;
    }

    // The screens a headless run of the same directory shows after each command of
    // `commands`, one shot each ("" takes the screen as it stands).
    std::vector<Picture> HeadlessShots(const std::vector<std::string>& commands) {
        const std::string dir = MakeDemo("headless");
        std::string script = "key 32\n";
        for (size_t i = 0; i < commands.size(); ++i) {
            script += commands[i] + "\nshot " + dir + "/shot" + std::to_string(i) + ".png\n";
        }
        RunResult r = RunFragdock(dir, script, {}, {"HOME=" + root_});
        EXPECT_EQ(r.status, 3) << r.err;
        std::vector<Picture> shots(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            EXPECT_TRUE(ReadPng(dir + "/shot" + std::to_string(i) + ".png", &shots[i])) << i;
        }
        return shots;
    }

    // fragdock as a player starts it, in the game directory, with its window found.
    void StartWindow(int scale, const char* program = FRAGDOCK_BINARY_DIR "/fragdock") {
        scale_ = scale;
        fragdock_ = Spawn({program}, game_,
                          {"DISPLAY=" + x_.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                           "FRAGDOCK_SCALE=" + std::to_string(scale), "HOME=" + root_,
                           "FRAGDOCK_SCRIPT", "PATH=" FRAGDOCK_BINARY_DIR ":/usr/bin:/bin"},
                          -1, -1, root_ + "/fragdock.err");
        window_ = AwaitWindow(x_, "Fragdock", kDeadlineMs);
        ASSERT_FALSE(window_.empty()) << "waited for fragdock's window; saw " << DescribeWindows(x_)
                                      << "; fragdock said: " << ReadFile(root_ + "/fragdock.err");
    }

    // Waits up to `ms` for the game window, which replaces fragdock's.
    ::testing::AssertionResult GameStarts(int ms) {
        Place game;
        if (AwaitNamedWindow(x_, kGameWindow, ms, &game)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "waited " << ms / 1000 << " s for the game window \"" << kGameWindow << "\"; saw "
               << DescribeWindows(x_) << "; fragdock said: " << ReadFile(root_ + "/fragdock.err");
    }

    // Waits up to `ms` for `done` (`what` names it), closing each message box of the port
    // by its button as a player does: with no window manager no window has the keyboard
    // once the game's window is gone, so keys would reach nothing.
    ::testing::AssertionResult CloseBoxesUntil(const std::function<bool()>& done,
                                               const std::string& what, int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        std::string box = "no box of the port";
        int clicks = 0;
        while (Clock::now() < deadline) {
            if (done()) {
                return ::testing::AssertionSuccess();
            }
            TopWindow found;
            if (FindNamedWindow(x_, kPortBox, &found)) {
                clicks += ClickBoxButton(x_, found, root_ + "/box.png", &box) ? 1 : 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return ::testing::AssertionFailure()
               << "waited " << ms / 1000 << " s for " << what << "; saw " << DescribeWindows(x_)
               << "; last: " << box << " (" << clicks << " clicks)";
    }

    // Waits up to `ms` for the window to show `want` (scaled); presses Enter once a second
    // when `pressEnter` (it ends the splash and does nothing on the main screen).
    ::testing::AssertionResult ShowsScreen(const Picture& want, const char* what, int ms,
                                           bool pressEnter = false) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        auto nextKey = Clock::now();
        Picture seen;
        Picture unscaled;
        const std::string path = root_ + "/window-" + what + ".png";
        while (Clock::now() < deadline) {
            if (pressEnter && Clock::now() >= nextKey) {
                SendKeys(x_, window_, {"key", "Return"});
                nextKey = Clock::now() + std::chrono::seconds(1);
            }
            if (CaptureWindow(x_, window_, path, &seen) && Unscale(seen, scale_, &unscaled) &&
                unscaled == want) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ::testing::AssertionFailure()
               << "waited " << ms / 1000 << " s for the window to show the headless " << what
               << " screen; saw " << path << " (" << seen.width << "x" << seen.height
               << "), windows: " << DescribeWindows(x_);
    }

    void Click(int x, int y) {
        EXPECT_TRUE(ClickAt(x_, window_, x * scale_, y * scale_))
            << "no click at " << x << "," << y << " of fragdock's window";
    }

    XServer x_;
    std::string root_;
    std::string game_;
    pid_t fragdock_ = -1;
    std::string window_;
    int scale_ = 1;
};

TEST_F(RealWindow, ClicksChooseTheSkillAndStartTheRealGame) {
    const std::vector<Picture> headless = HeadlessShots(
        {"", "click " + std::to_string(kUltraViolenceX) + " " + std::to_string(kUltraViolenceY)});
    ASSERT_EQ(headless[0].width, 640);
    ASSERT_FALSE(headless[0] == headless[1]) << "the click changed nothing headless";
    StartWindow(1);
    ASSERT_TRUE(ShowsScreen(headless[0], "main", kDeadlineMs, true));
    Click(kUltraViolenceX, kUltraViolenceY);
    ASSERT_TRUE(ShowsScreen(headless[1], "skill", kDeadlineMs));

    // fragdock becomes the interpreter, which runs the wrapper, which runs chocolate-doom in
    // a window of its own. The full demo buffer ends the game; the port then reports the
    // demo in a message box, which the player closes, and the process fragdock was ends.
    Click(kStartX, kStartY);
    ASSERT_TRUE(GameStarts(kDeadlineMs));
    EXPECT_EQ(Xdo(x_, {"search", "--name", "^Fragdock$"}), "") << "fragdock's window stayed";
    // The port may also just end (a version without the box, one that writes to a terminal
    // instead, or an X server without the box's font).
    int status = -1;
    ASSERT_TRUE(CloseBoxesUntil([&] { return (status = WaitFor(fragdock_, 0)) != -1; },
                                "the game to end", kGameMs));
    fragdock_ = -1;
    const std::string header = ReadFile(game_ + "/RWDEMO.lmp").substr(0, 13);
    ASSERT_EQ(header.size(), 13u) << "no demo recorded; fragdock said: "
                                  << ReadFile(root_ + "/fragdock.err");
    EXPECT_EQ(header[1], 3);   // skill: Ultra-violence, counted from 0
    EXPECT_EQ(header[2], 1);   // episode
    EXPECT_EQ(header[3], 13);  // map
    EXPECT_EQ(header[4], 0);   // no deathmatch
    EXPECT_NE(header[7], 0);   // no monsters
    EXPECT_NE(ReadFile(game_ + "/fragdock.ini").find("skill3=1"), std::string::npos);
}

// Through the session the real game ends (the full demo buffer; chocolate-doom ends with 1
// after saving a demo) and Fragdock's window comes back on the main screen, without the
// splash; its close button then ends the session with 0.
TEST_F(RealWindow, SessionBringsFragdockBackAfterTheRealGame) {
    const std::vector<Picture> headless = HeadlessShots({""});
    StartWindow(1, FRAGDOCK_BINARY_DIR "/fragdock-session");
    ASSERT_TRUE(ShowsScreen(headless[0], "main", kDeadlineMs, true));
    Click(kStartX, kStartY);
    ASSERT_TRUE(GameStarts(kDeadlineMs));
    // Fragdock's window is gone while the game runs (a window found later is the new one;
    // the server may give it the same id).
    ASSERT_EQ(Xdo(x_, {"search", "--name", "^Fragdock$"}), "");
    // The port's message box about the demo is closed as a player would.
    std::string back;
    int status = -1;
    ASSERT_TRUE(CloseBoxesUntil(
        [&] {
            back = Xdo(x_, {"search", "--name", "^Fragdock$"});
            back = back.substr(0, back.find('\n'));
            status = WaitFor(fragdock_, 0);
            return !back.empty() || status != -1;
        },
        "Fragdock's window to come back", kGameMs));
    ASSERT_EQ(status, -1) << "waited for Fragdock's window to come back; saw the session end "
                          << "with " << status << ": " << ReadFile(root_ + "/fragdock.err");
    window_ = back;
    EXPECT_EQ(ReadFile(game_ + "/RWDEMO.lmp").substr(0, 1).size(), 1u) << "no demo recorded";
    EXPECT_TRUE(ShowsScreen(headless[0], "back", kDeadlineMs));
    ASSERT_TRUE(xclient::CloseButton(x_.display, window_));
    EXPECT_EQ(WaitFor(fragdock_, kDeadlineMs), 0) << ReadFile(root_ + "/fragdock.err");
    fragdock_ = -1;
}

// A scaled window: every logical pixel is a whole block of the same colour, and the pointer
// is read in logical pixels.
TEST_F(RealWindow, ScaledWindowShowsTheSamePixels) {
    const std::vector<Picture> headless = HeadlessShots(
        {"", "click " + std::to_string(kUltraViolenceX) + " " + std::to_string(kUltraViolenceY)});
    StartWindow(2);
    ASSERT_TRUE(ShowsScreen(headless[0], "main", kDeadlineMs, true));
    Click(kUltraViolenceX, kUltraViolenceY);
    EXPECT_TRUE(ShowsScreen(headless[1], "skill", kDeadlineMs));
}

}  // namespace
