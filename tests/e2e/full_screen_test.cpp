// Full screen as the screen shows it, with and without a window manager: the whole frame at
// the largest whole scale, centred between black bars, clicks landing where the picture shows
// them, and the window back at its own size when full screen ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/x_display.h"

namespace {

using namespace xdisplay;

constexpr int kDeadlineMs = 60000;
constexpr int kQuitStatus = 123;
// The screen holds the 640x480 frame twice over, 32 rows of black above and below.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kScale = 2;
constexpr int kBar = 32;
// The fourth skill button, at (35, 216) of the frame.
constexpr int kSkillX = 35;
constexpr int kSkillY = 216;

enum class Manager { kNone, kRunning, kGone };

class FullScreen : public testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import")) {
            GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
        }
        const std::string headless = MakeGameDir("full-screen-headless", "doom2.exe", "");
        const RunResult r =
            RunFragdock(headless, Script("shot " + headless + "/main.png\nclick " +
                                         std::to_string(kSkillX) + " " + std::to_string(kSkillY) +
                                         "\nshot " + headless + "/skill.png\n"));
        ASSERT_EQ(r.status, 3) << r.err;
        ASSERT_TRUE(ReadPng(headless + "/main.png", &main_));
        ASSERT_TRUE(ReadPng(headless + "/skill.png", &skill_));
        ASSERT_FALSE(main_ == skill_);
    }
    void TearDown() override {
        KillGroup(fragdock_);
        KillGroup(wm_);
        StopXvfb(&x_);
    }

    // A fresh display (with evilwm, or what a killed evilwm left) and fragdock on it, past
    // its splash.
    void Start(const std::string& name, Manager manager, bool fullScreen) {
        ASSERT_TRUE(StartXvfb(&x_, "1280x1024x24"));
        if (manager != Manager::kNone) {
            wm_ = Spawn({"evilwm", "-fn", "fixed"}, "", {"DISPLAY=" + x_.display});
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (manager == Manager::kGone) {
            KillGroup(wm_);
            wm_ = -1;
        }
        dir_ = MakeGameDir("full-screen-" + name, "doom2.exe", "");
        fragdock_ = Spawn({FRAGDOCK_BINARY_DIR "/fragdock"}, dir_,
                          {"DISPLAY=" + x_.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                           "FRAGDOCK_SCALE=1", "HOME=" + dir_, "FRAGDOCK_SCRIPT",
                           fullScreen ? "FRAGDOCK_FULLSCREEN=1" : "FRAGDOCK_FULLSCREEN"},
                          -1, -1, dir_ + ".err");
        window_ = AwaitWindow(x_, "Fragdock", kDeadlineMs);
        ASSERT_FALSE(window_.empty()) << ReadFile(dir_ + ".err");
        Xdo(x_, {"mousemove", "--window", window_, "10", "10"});
        // Space ends the splash and does nothing on the main screen.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        Picture seen;
        while (Clock::now() < deadline) {
            Xdo(x_, {"key", "space"});
            if (CaptureWindow(x_, window_, dir_ + ".png", &seen) &&
                std::any_of(seen.rgb.begin(), seen.rgb.end(), [](uint8_t v) { return v != 0; })) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        FAIL() << "the splash never ended";
    }

    // Keys typed with the pointer over the window: without a window manager the keyboard
    // goes to the window under the pointer.
    void Keys(const std::string& keys) {
        Xdo(x_, {"mousemove", "--window", window_, "10", "10"});
        Xdo(x_, {"key", keys});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Waits up to `ms` for the whole screen, as the X server holds it, to show `want` at the
    // full screen's scale between its bars.
    ::testing::AssertionResult ScreenShows(const Picture& want, const std::string& what) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        const std::string path = dir_ + "-" + what + ".png";
        const size_t row = static_cast<size_t>(kScreenWidth) * 3;
        Picture seen;
        do {
            if (CaptureWindow(x_, "root", path, &seen) && seen.width == kScreenWidth &&
                seen.height == kScreenHeight) {
                const auto middle = seen.rgb.begin() + kBar * row;
                const auto below = seen.rgb.end() - kBar * row;
                Picture picture;
                picture.width = kScreenWidth;
                picture.height = kScreenHeight - 2 * kBar;
                picture.rgb.assign(middle, below);
                Picture unscaled;
                if (std::all_of(seen.rgb.begin(), middle, [](uint8_t v) { return v == 0; }) &&
                    std::all_of(below, seen.rgb.end(), [](uint8_t v) { return v == 0; }) &&
                    Unscale(picture, kScale, &unscaled) && unscaled == want) {
                    return ::testing::AssertionSuccess();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure()
               << "the screen never showed the whole " << what << " screen; last seen: " << path;
    }

    // Waits up to `ms` for the window to be back at 640x480, showing `want` pixel for pixel.
    ::testing::AssertionResult WindowShows(const Picture& want, const std::string& what) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        const std::string path = dir_ + "-" + what + ".png";
        std::string geometry;
        Picture seen;
        do {
            geometry = Xdo(x_, {"getwindowgeometry", window_});
            if (geometry.find("Geometry: 640x480") != std::string::npos &&
                CaptureWindow(x_, window_, path, &seen) && seen == want) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure() << "the window never came back showing the " << what
                                             << " screen: " << geometry << "; last seen: " << path;
    }

    Picture main_;
    Picture skill_;
    XServer x_;
    pid_t wm_ = -1;
    pid_t fragdock_ = -1;
    std::string dir_;
    std::string window_;
};

// Full screen from the start or by Alt+Enter, with a window manager and on a bare X server
// (one a killed manager still claims for itself): the screen shows the whole picture, a click on
// the screen reaches the button under it, Alt+Enter gives the window back, and again goes full
// screen.
TEST_F(FullScreen, ShowsTheWholePictureAndGivesTheWindowBack) {
    const struct {
        const char* name;
        Manager manager;
        bool startFull;
    } cases[] = {
        {"bare-key", Manager::kNone, false},       {"bare-start", Manager::kNone, true},
        {"manager-key", Manager::kRunning, false}, {"manager-start", Manager::kRunning, true},
        {"manager-gone", Manager::kGone, false},
    };
    for (const auto& c : cases) {
        if (c.manager != Manager::kNone && !OnPath("evilwm")) {
            continue;
        }
        SCOPED_TRACE(c.name);
        Start(c.name, c.manager, c.startFull);
        if (HasFatalFailure()) {
            return;
        }
        if (!c.startFull) {
            ASSERT_TRUE(WindowShows(main_, "windowed-main"));
            Keys("alt+Return");
        }
        EXPECT_TRUE(ScreenShows(main_, "full-main"));
        Xdo(x_, {"mousemove", std::to_string(kSkillX * kScale),
                 std::to_string(kBar + kSkillY * kScale)});
        Xdo(x_, {"click", "1"});
        EXPECT_TRUE(ScreenShows(skill_, "full-skill"));
        Keys("alt+Return");
        EXPECT_TRUE(WindowShows(skill_, "windowed-skill"));
        Keys("alt+Return");
        EXPECT_TRUE(ScreenShows(skill_, "full-again"));
        Keys("ctrl+c");
        EXPECT_EQ(WaitFor(fragdock_, kDeadlineMs), kQuitStatus) << ReadFile(dir_ + ".err");
        fragdock_ = -1;
        EXPECT_EQ(ReadFile(dir_ + ".err"), "");
        KillGroup(wm_);
        wm_ = -1;
        StopXvfb(&x_);
    }
}

}  // namespace
