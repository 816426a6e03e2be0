// The real window driven by real X keyboard and mouse events, as a player uses it: keys typed
// into fields reach the program as its key codes, the start keys start the games, the close
// button and Ctrl-C end the program through its interrupt, and the pointer shows where it
// should.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/x_display.h"
// Last: Xlib's macros.
#include "tests/support/x_client.h"

namespace {

using namespace xdisplay;

// Screen positions (the main panel is at 4, 4).
constexpr int kTimerFieldX = 4 + 435 + 20;
constexpr int kTimerFieldY = 4 + 105 + 5;
constexpr int kChatMacrosX = 4 + 510 + 48;
constexpr int kChatMacrosY = 4 + 202 + 11;

constexpr int kQuitStatus = 123;
// How long a wait for the window or the program may take: far beyond what a loaded machine
// needs, as each wait ends the moment its condition holds.
constexpr int kDeadlineMs = 60000;
constexpr int kStandInStatus = 42;  // what the recording COMMAND.COM exits with

constexpr const char* kChatMacros[10] = {
    "No",        "I'm ready to kick butt!", "I'm OK.",    "I'm not looking too good!", "Help!",
    "You suck!", "Next time, scumbag...",   "Come here!", "I'll take care of it.",     "Yes"};

std::string ChatConfig(const std::vector<std::string>& macros) {
    std::string text = "mouse_sensitivity\t\t5\r\n";
    for (size_t i = 0; i < macros.size(); ++i) {
        text += "chatmacro" + std::to_string(i) + "\t\t\"" + macros[i] + "\"\r\n";
    }
    return text;
}

class WindowInput : public testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(OnPath("xdotool"));
        ASSERT_TRUE(StartXvfb(&x_, "1280x1024x24"));
        name_ = testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        KillGroup(fragdock_);
        StopXvfb(&x_);
    }

    // A fresh recording game directory for DOOM II; `tag` keeps the directories of one test
    // apart.
    std::string GameDir(const std::string& tag) {
        const std::string dir = MakeGameDir("window-" + name_ + "-" + tag, "doom2.exe", "");
        WriteFile(dir + "/default.cfg",
                  ChatConfig(std::vector<std::string>(kChatMacros, kChatMacros + 10)));
        // The shipped picture: without one there is no splash to pass.
        WriteFile(dir + "/fragdock.pcx", ReadFile(FRAGDOCK_SOURCE_DIR "/assets/fragdock.pcx"));
        return dir;
    }

    // fragdock as a player starts it in `dir`, its window found.
    void Start(const std::string& dir, const std::string& comspec = "COMSPEC",
               const std::string& fullScreen = "FRAGDOCK_FULLSCREEN") {
        KillGroup(fragdock_);
        dir_ = dir;
        const int out = open((dir + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        fragdock_ = Spawn({FRAGDOCK_BINARY_DIR "/fragdock"}, dir,
                          {"DISPLAY=" + x_.display, "FRAGDOCK_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                           "FRAGDOCK_SCALE=1", "HOME=" + dir, "FRAGDOCK_SCRIPT", comspec,
                           fullScreen, "PATH=" FRAGDOCK_BINARY_DIR ":/usr/bin:/bin"},
                          out, -1, dir + ".err");
        close(out);
        window_ = AwaitWindow(x_, "Fragdock", kDeadlineMs);
        ASSERT_FALSE(window_.empty()) << "waited for fragdock's window; saw " << DescribeWindows(x_)
                                      << "; " << ReadFile(dir + ".err");
        // The pointer over the window, where its shape is read.
        Xdo(x_, {"mousemove", "--window", window_, "10", "10"});
    }

    // True once the window shows something other than black, pressing Space once a second
    // (it ends the blank splash and does nothing on the main screen).
    bool PassSplash() {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        Picture seen;
        while (Clock::now() < deadline) {
            SendKeys(x_, window_, {"key", "space"});
            for (int i = 0; i < 10; ++i) {
                if (CaptureWindow(x_, window_, dir_ + ".png", &seen)) {
                    for (uint8_t v : seen.rgb) {
                        if (v != 0) {
                            return true;
                        }
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return false;
    }

    // Keystrokes a hand apart: a key that ends a field's edit is followed by the next field's
    // flush of waiting keys, which a typist never outruns (a slow hand on a loaded machine).
    // Each gives the window the keyboard first: without a window manager nothing else does.
    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key", "--delay", "150"};
        args.insert(args.end(), keys.begin(), keys.end());
        EXPECT_TRUE(SendKeys(x_, window_, args)) << "could not give fragdock's window the keys "
                                                 << args.back() << "; saw " << DescribeWindows(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    void Type(const std::string& text) {
        EXPECT_TRUE(SendKeys(x_, window_, {"type", "--delay", "60", text}))
            << "could not type " << text << " into fragdock's window; saw " << DescribeWindows(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    void Click(int x, int y) {
        EXPECT_TRUE(ClickAt(x_, window_, x, y)) << "no click at " << x << "," << y;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // The exit status, waiting up to `ms`; -1 while it runs.
    int Ended(int ms) {
        const int status = WaitFor(fragdock_, ms);
        if (status != -1) {
            fragdock_ = -1;
        }
        return status;
    }

    // Waits up to `ms` for the pointer over the window to be `shown` (1) or hidden (0).
    bool PointerBecomes(int shown, int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        do {
            if (xclient::PointerShows(x_.display) == shown) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return false;
    }

    // Waits up to `ms` for the window to show exactly `want`.
    ::testing::AssertionResult Shows(const Picture& want, const char* what, int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        Picture seen;
        const std::string path = dir_ + "-" + what + ".png";
        do {
            if (CaptureWindow(x_, window_, path, &seen) && seen == want) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure()
               << "the window never showed the headless " << what << " screen; last seen: " << path;
    }

    // Waits up to `ms` for the window to be `width` x `height`.
    bool SizeBecomes(int width, int height, int ms) {
        const std::string want =
            "Geometry: " + std::to_string(width) + "x" + std::to_string(height);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        do {
            if (Xdo(x_, {"getwindowgeometry", window_}).find(want) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return false;
    }

    // Waits up to `ms` for the full-screen window (the display's 1280x1024) to show `want`
    // scaled by 2 between black bars of 32 rows above and below.
    ::testing::AssertionResult ShowsFullScreen(const Picture& want, const char* what, int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        const std::string path = dir_ + "-" + what + ".png";
        Picture seen;
        do {
            Picture middle;
            if (CaptureWindow(x_, window_, path, &seen) && seen.width == 1280 &&
                seen.height == 1024) {
                const size_t row = 1280 * 3;
                const std::vector<uint8_t> black(32 * row, 0);
                middle.width = 1280;
                middle.height = 960;
                middle.rgb.assign(seen.rgb.begin() + 32 * row, seen.rgb.begin() + 992 * row);
                Picture unscaled;
                if (std::equal(black.begin(), black.end(), seen.rgb.begin()) &&
                    std::equal(black.begin(), black.end(), seen.rgb.begin() + 992 * row) &&
                    Unscale(middle, 2, &unscaled) && unscaled == want) {
                    return ::testing::AssertionSuccess();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return ::testing::AssertionFailure()
               << "the full screen never showed the headless " << what
               << " screen; last seen: " << path << " (" << seen.width << "x" << seen.height << ")";
    }

    XServer x_;
    std::string name_;
    std::string dir_;
    pid_t fragdock_ = -1;
    std::string window_;
};

// Each start key, pressed in the window, starts its kind of game with the settings of the
// moment, a number typed into a field among them.
TEST_F(WindowInput, StartKeysStartTheGameWithTheTypedSettings) {
    struct Case {
        const char* name;
        bool typeTimer;  // click the Timer field, type 500, Enter
        const char* key;
        const char* command;
    };
    const Case cases[] = {
        {"single", true, "shift+F1", "DOOM2 @fragdock.rsp"},
        {"ipx", false, "shift+F2", "IPXSETUP @fragdock.rsp"},
        {"serial", false, "shift+F3", "SERSETUP @fragdock.rsp"},
    };
    for (const Case& c : cases) {
        Start(GameDir(c.name));
        ASSERT_TRUE(PassSplash()) << c.name;
        if (c.typeTimer) {
            Click(kTimerFieldX, kTimerFieldY);
            Type("500");
            Keys({"Return"});
        }
        Keys({c.key});
        EXPECT_EQ(Ended(kDeadlineMs), kStandInStatus) << c.name << ": " << ReadFile(dir_ + ".err");
        EXPECT_EQ(ReadFile(dir_ + "/args.txt"), std::string("/C\n") + c.command + "\n") << c.name;
        if (c.typeTimer) {
            // Over the range: the field keeps the largest allowed, and Enter ticked the box.
            const std::string ini = ReadFile(dir_ + "/fragdock.ini");
            EXPECT_NE(ini.find("\ntimer=1\r\n"), std::string::npos) << ini;
            EXPECT_NE(ini.find("\ntimer_s=100\r\n"), std::string::npos) << ini;
        }
    }
}

// The editing and moving keys of the chat-macro dialog, each leaving its own mark on the
// macros it writes: Tab, Enter and Down go on, Shift-Tab and Up go back, Home and End end the
// edit (the field is entered again, all selected) as Ins, PgUp and PgDn do, F11 is no key,
// Ctrl-BackSpace empties, Alt-U undoes, and Left, Right, BackSpace and Delete edit inside the
// text.
TEST_F(WindowInput, FieldKeysReachTheChatMacroDialog) {
    // The dialog as it stands once its first field has the keyboard (the click's release is
    // taken by that field's edit): typing waits for the window to show it.
    const std::string headless = GameDir("headless");
    const RunResult r =
        RunFragdock(headless, Script("click " + std::to_string(kChatMacrosX) + " " +
                                     std::to_string(kChatMacrosY) + "\nwait 30\nshot " + headless +
                                     "/chat.png\n"));
    ASSERT_EQ(r.status, 3) << r.err;
    Picture chat;
    ASSERT_TRUE(ReadPng(headless + "/chat.png", &chat));

    Start(GameDir("chat"));
    ASSERT_TRUE(PassSplash());
    Click(kChatMacrosX, kChatMacrosY);
    ASSERT_TRUE(Shows(chat, "chat", kDeadlineMs));
    Type("a");  // replaces the selected "No"
    Keys({"Tab"});
    Type("xyz");
    Keys({"ctrl+BackSpace"});
    Type("b");
    Keys({"Tab"});
    Type("cdef");
    Keys({"Left", "Left", "BackSpace", "Delete", "Right"});
    Type("g");
    Keys({"Down"});
    Type("zz");
    Keys({"alt+u"});
    Type("Q");
    Keys({"Tab"});
    Type("k");
    Keys({"Home"});
    Type("h");
    Keys({"Tab"});
    Type("m");
    Keys({"End"});
    Type("n");
    Keys({"Tab"});
    Keys({"Return"});
    Keys({"shift+Tab"});
    Type("s");
    Keys({"Up"});
    Keys({"Tab"});
    Keys({"Tab"});
    Type("p");
    Keys({"Insert"});
    Type("q");
    Keys({"Tab"});
    Type("r");
    Keys({"Prior"});
    Type("t");
    Keys({"Tab"});
    Type("u");
    Keys({"Next"});
    Type("v");
    Keys({"F11"});  // no key code: the edit goes on
    Type("w");
    Keys({"Escape"});  // leaves the dialog, which writes the macros
    Keys({"ctrl+c"});
    EXPECT_EQ(Ended(kDeadlineMs), kQuitStatus) << ReadFile(dir_ + ".err");
    EXPECT_EQ(
        ReadFile(dir_ + "/default.cfg"),
        ChatConfig({"a", "b", "cfg", "QI'm not looking too good!", "h", "n", "s", "q", "t", "vw"}));
}

// F1 opens the help and Escape closes it, pixel for pixel as a headless run shows them; the
// pointer is hidden on the splash and shown on the screens.
TEST_F(WindowInput, HelpOpensWithF1AndClosesWithEscape) {
    const std::string headless = GameDir("headless");
    const RunResult r =
        RunFragdock(headless, Script("shot " + headless + "/main.png\nkey F1\nshot " + headless +
                                     "/help.png\nkey Esc\nshot " + headless + "/back.png\n"));
    ASSERT_EQ(r.status, 3) << r.err;
    Picture main;
    Picture help;
    Picture back;
    ASSERT_TRUE(ReadPng(headless + "/main.png", &main));
    ASSERT_TRUE(ReadPng(headless + "/help.png", &help));
    ASSERT_TRUE(ReadPng(headless + "/back.png", &back));
    ASSERT_FALSE(main == help);

    ASSERT_TRUE(xclient::HaveXfixes());
    Start(GameDir("window"));
    EXPECT_TRUE(PointerBecomes(0, kDeadlineMs)) << "the pointer shows on the splash";
    ASSERT_TRUE(PassSplash());
    EXPECT_TRUE(Shows(main, "main", kDeadlineMs));
    EXPECT_TRUE(PointerBecomes(1, kDeadlineMs)) << "no pointer on the main screen";
    Keys({"F1"});
    EXPECT_TRUE(Shows(help, "help", kDeadlineMs));
    EXPECT_TRUE(PointerBecomes(1, kDeadlineMs)) << "no pointer in the help";
    Keys({"Escape"});
    EXPECT_TRUE(Shows(back, "back", kDeadlineMs));
    EXPECT_TRUE(PointerBecomes(1, kDeadlineMs)) << "no pointer back on the main screen";
}

// The window's close button, Ctrl-C and Ctrl-Break end fragdock at once with the quit status,
// wherever it waits for input, without saving the settings.
TEST_F(WindowInput, CloseButtonAndCtrlCEndTheProgram) {
    struct Case {
        const char* name;
        const char* where;  // "splash", "main", "edit" (the Timer field), "help", "chat"
        const char* how;    // "close" or the keys
    };
    const Case cases[] = {
        {"close_splash", "splash", "close"}, {"close_main", "main", "close"},
        {"close_chat", "chat", "close"},     {"ctrlc_main", "main", "ctrl+c"},
        {"ctrlc_edit", "edit", "ctrl+c"},    {"break_help", "help", "ctrl+Pause"},
    };
    ASSERT_TRUE(xclient::HaveXlib());
    for (const Case& c : cases) {
        Start(GameDir(c.name));
        const std::string where = c.where;
        if (where != "splash") {
            ASSERT_TRUE(PassSplash()) << c.name;
        }
        if (where == "edit") {
            Click(kTimerFieldX, kTimerFieldY);
            Type("7");
        } else if (where == "help") {
            Keys({"F1"});
        } else if (where == "chat") {
            Click(kChatMacrosX, kChatMacrosY);
        }
        if (std::string(c.how) == "close") {
            EXPECT_TRUE(xclient::CloseButton(x_.display, window_)) << c.name;
        } else {
            Keys({c.how});
        }
        EXPECT_EQ(Ended(kDeadlineMs), kQuitStatus) << c.name << ": " << ReadFile(dir_ + ".err");
        EXPECT_FALSE(FileExists(dir_ + "/fragdock.ini")) << c.name;
        EXPECT_EQ(ReadFile(dir_ + ".err"), "") << c.name;
    }
}

// A window left alone waits for input instead of polling; the wait ends at once for a key,
// a start, the close button and SIGINT, and closing the window while it waits never draws
// an X error, round after round.
TEST_F(WindowInput, IdleWindowWakesForInputAndClosesCleanly) {
    const std::string headless = GameDir("headless");
    const RunResult r = RunFragdock(headless, Script("key F1\nshot " + headless + "/help.png\n"));
    ASSERT_EQ(r.status, 3) << r.err;
    Picture help;
    ASSERT_TRUE(ReadPng(headless + "/help.png", &help));
    ASSERT_TRUE(xclient::HaveXlib());
    const char* const actions[] = {"close", "sigint", "help", "start"};
    for (int round = 0; round < 8; ++round) {
        const std::string action = actions[round % 4];
        const std::string name = action + std::to_string(round);
        Start(GameDir(name));
        ASSERT_TRUE(PassSplash()) << name;
        // Well past the quiet time after which polls wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int want = kQuitStatus;
        if (action == "close") {
            EXPECT_TRUE(xclient::CloseButton(x_.display, window_)) << name;
        } else if (action == "sigint") {
            kill(fragdock_, SIGINT);
        } else if (action == "help") {
            Keys({"F1"});
            EXPECT_TRUE(Shows(help, name.c_str(), kDeadlineMs));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_TRUE(xclient::CloseButton(x_.display, window_)) << name;
        } else {
            Keys({"shift+F1"});
            want = kStandInStatus;
        }
        EXPECT_EQ(Ended(kDeadlineMs), want) << name << ": " << ReadFile(dir_ + ".err");
        EXPECT_EQ(ReadFile(dir_ + ".err"), "") << name;
    }
}

// FRAGDOCK_FULLSCREEN=1 starts full screen: the frame at the largest whole scale, black
// around it, the pointer in logical pixels; Alt+Enter switches to the window and back.
TEST_F(WindowInput, FullScreenKeepsTheWholeScaleAndAltEnterSwitches) {
    if (!OnPath("evilwm")) {
        GTEST_SKIP() << "no window manager (evilwm) to go full screen with";
    }
    const std::string headless = GameDir("headless");
    const RunResult r = RunFragdock(
        headless,
        Script("shot " + headless + "/main.png\nclick 35 216\nshot " + headless + "/skill.png\n"));
    ASSERT_EQ(r.status, 3) << r.err;
    Picture main;
    Picture skill;
    ASSERT_TRUE(ReadPng(headless + "/main.png", &main));
    ASSERT_TRUE(ReadPng(headless + "/skill.png", &skill));
    ASSERT_FALSE(main == skill);

    const pid_t wm = Spawn({"evilwm", "-fn", "fixed"}, "", {"DISPLAY=" + x_.display});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Start(GameDir("window"), "COMSPEC", "FRAGDOCK_FULLSCREEN=1");
    ASSERT_TRUE(PassSplash());
    EXPECT_TRUE(SizeBecomes(1280, 1024, kDeadlineMs));
    EXPECT_TRUE(ShowsFullScreen(main, "full-main", kDeadlineMs));
    // The fourth skill button, at (35, 216) of the frame.
    Click(70, 32 + 432);
    EXPECT_TRUE(ShowsFullScreen(skill, "full-skill", kDeadlineMs));
    Keys({"alt+Return"});
    EXPECT_TRUE(SizeBecomes(640, 480, kDeadlineMs));
    EXPECT_TRUE(Shows(skill, "windowed", kDeadlineMs));
    Keys({"alt+Return"});
    EXPECT_TRUE(SizeBecomes(1280, 1024, kDeadlineMs));
    EXPECT_TRUE(ShowsFullScreen(skill, "full-again", kDeadlineMs));
    EXPECT_TRUE(xclient::CloseButton(x_.display, window_));
    EXPECT_EQ(Ended(kDeadlineMs), kQuitStatus) << ReadFile(dir_ + ".err");
    KillGroup(wm);
}

// A start that fails (no interpreter where COMSPEC points) closes the window for the text
// screen and opens a new one with the error; that window works as the first did.
TEST_F(WindowInput, WindowOpenedAgainAfterAFailedStartWorks) {
    const std::string comspec = "COMSPEC=/nonexistent/COMMAND.COM";
    const std::string headless = GameDir("headless");
    const RunResult r =
        RunFragdock(headless,
                    Script("key ShiftF1\nwait 500\nshot " + headless +
                           "/error.png\nkey Enter\nwait 500\nshot " + headless + "/main.png\n"),
                    {}, {comspec});
    ASSERT_EQ(r.status, 3) << r.err;
    Picture error;
    Picture main;
    ASSERT_TRUE(ReadPng(headless + "/error.png", &error));
    ASSERT_TRUE(ReadPng(headless + "/main.png", &main));

    Start(GameDir("window"), comspec);
    ASSERT_TRUE(PassSplash());
    Keys({"shift+F1"});
    // The text screen is written once the first window is gone, so a window after it is the new
    // one. Its id may be the first one's: SDL starts again on a new connection to the server,
    // which hands out the same ids.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (ReadFile(dir_ + ".out").find("NOW RUNNING") == std::string::npos &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(ReadFile(dir_ + ".out").find("NOW RUNNING"), std::string::npos)
        << "no text screen for the start; " << ReadFile(dir_ + ".err");
    window_.clear();
    while (window_.empty() && Clock::now() < deadline) {
        const std::string found = Xdo(x_, {"search", "--onlyvisible", "--name", "^Fragdock$"});
        window_ = found.substr(0, found.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window_.empty()) << "waited for a new window; saw " << DescribeWindows(x_) << "; "
                                  << ReadFile(dir_ + ".err");
    // The pointer over the window, where it shows.
    Xdo(x_, {"mousemove", "--window", window_, "10", "10"});
    EXPECT_TRUE(Shows(error, "error", kDeadlineMs));
    EXPECT_TRUE(PointerBecomes(1, kDeadlineMs)) << "no pointer in the new window";
    Keys({"Return"});
    EXPECT_TRUE(Shows(main, "main", kDeadlineMs));
    Click(kTimerFieldX, kTimerFieldY);
    Type("42");
    Keys({"Return"});
    EXPECT_TRUE(xclient::CloseButton(x_.display, window_));
    EXPECT_EQ(Ended(kDeadlineMs), kQuitStatus) << ReadFile(dir_ + ".err");
    // The settings were saved by the start, before the typing.
    EXPECT_NE(ReadFile(dir_ + "/fragdock.ini").find("\ntimer_s=\r\n"), std::string::npos);
}

}  // namespace
