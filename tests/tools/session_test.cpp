// fragdock-session with the real fragdock (headless) and stand-in games: Fragdock comes back
// after every game whatever the game's status, a quit ends the session with 0, and Fragdock
// ending without a game ends the session at once with its own status; a SIGTERM or SIGHUP
// to the session ends whatever it runs before the session itself ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"
#include "tests/support/main_layout.h"

namespace {

const std::string kSession = std::string(FRAGDOCK_BINARY_DIR) + "/fragdock-session";

// A game directory whose COMMAND.COM is a game that logs its command line, ends with status
// 0 the first time and 1 the second, and leaves fragdock's next run the script
// SCRIPT.<n> (n: the games played so far).
constexpr const char* kStandInGame =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$2\" >> games.log\n"
    "n=$(grep -c . games.log)\n"
    "cp \"$FRAGDOCK_SCRIPT.$n\" \"$FRAGDOCK_SCRIPT\"\n"
    "exit $((n - 1))\n";

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

struct Session {
    std::string dir;     // the game directory
    std::string script;  // fragdock's input script (the first run's)
};

Session MakeSession(const std::string& name, const std::vector<std::string>& scripts) {
    Session s;
    s.dir = MakeGameDir("session-" + name, "doom2.exe", "");
    WriteHostFile(s.dir + "/COMMAND.COM", kStandInGame, true);
    s.script = s.dir + ".script";
    for (size_t i = 0; i < scripts.size(); ++i) {
        WriteHostFile(i == 0 ? s.script : s.script + "." + std::to_string(i), scripts[i]);
    }
    return s;
}

// The session run in the game directory (killed after 60 s, so a loop cannot hang the test).
RunResult RunSession(const Session& s, const std::string& env, const std::string& args = "") {
    // Output files of its own: the tests run side by side.
    return RunShell(
        MakeScratchDir(s.dir.substr(s.dir.rfind('/') + 1) + "-output"), s.dir,
        "FRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=" + ShellQuoted(s.script) +
            " " + env + " timeout 60 " + kSession + " " + args + " </dev/null");
}

// Two games, the first ending with 0 and the second with 1: Fragdock comes back after each
// (without the music set-up that -s asked for the first time), and the player's quit ends
// the session with 0.
TEST(ToolsSession, FragdockComesBackAfterEveryGameUntilTheQuit) {
    struct Case {
        const char* name;
        const char* quit;  // the third run's script
    };
    const Case cases[] = {{"confirmed", "key Esc\nkey Enter\nwait 5000\n"},
                          {"interrupt", "interrupt\nwait 5000\n"}};
    for (const Case& c : cases) {
        // First start: the music set-up (-s), the splash, then the game.
        const Session s = MakeSession(c.name, {"key Enter\nkey 32\nkey ShiftF1\nwait 5000\n",
                                               "key ShiftF1\nwait 5000\n", c.quit});
        const RunResult r = RunSession(s, "", "-s");
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(ReadFile(s.dir + "/games.log"), "DOOM2 @fragdock.rsp\nDOOM2 @fragdock.rsp\n")
            << c.name;
        EXPECT_EQ(Count(r.out, "NOW RUNNING DOOM"), 2) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

// After SETUP (which leaves no RunInfo file) Fragdock comes back on the main screen: the
// splash belongs to the session's first start only.
TEST(ToolsSession, FragdockComesBackAfterSetupWithoutTheSplash) {
    const Session s =
        MakeSession("setup", {"key 32\n" + ClickMainButton("Run SETUP") + "wait 5000\n", ""});
    const std::string shot = s.dir + ".png";
    WriteHostFile(s.script + ".1", "shot " + shot + "\nkey Esc\nkey Enter\nwait 5000\n");
    const RunResult r = RunSession(s, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(s.dir + "/games.log"), "SETUP.EXE\n");
    // The main screen is 640 pixels wide, the splash 320 (the PNG header's width).
    EXPECT_EQ(ReadFile(shot).substr(16, 4), std::string("\0\0\x02\x80", 4)) << r.err;
}

// Fragdock ending on its own, before or after a start that failed, ends the session at once
// with Fragdock's status: one run, never a loop.
TEST(ToolsSession, FragdockEndingWithoutAGameEndsTheSessionWithItsStatus) {
    struct Case {
        const char* name;
        const char* script;
        const char* env;
        int status;
        const char* message;  // on standard error, once
    };
    const Case cases[] = {
        {"no_display", "", "FRAGDOCK_VIDEO=sdl DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=", 1,
         "fragdock: no display"},
        {"script_end", "key 32\n", "", 3, "input script ended"},
        {"failed_start", "key 32\nkey ShiftF1\nwait 500\nkey Enter\n",
         "COMSPEC=/nonexistent/COMMAND.COM", 3, "input script ended"},
    };
    for (const Case& c : cases) {
        const Session s = MakeSession(c.name, {c.script});
        const RunResult r = RunSession(s, c.env);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(Count(r.err, c.message), 1) << c.name << ": " << r.err;
        EXPECT_FALSE(FileExists(s.dir + "/games.log")) << c.name;
    }
}

// A closed terminal or a logout signals the session: the signal reaches Fragdock or the game
// it became, the session waits for that to end and then ends by the same signal.
TEST(ToolsSession, TermAndHangUpEndFragdockOrTheGameFirst) {
    struct Case {
        const char* name;
        const char* signal;
        const char* script;  // the game starts at the end, else Fragdock waits
        int status;          // the session's: 128 + the signal
    };
    const Case cases[] = {
        {"term_in_fragdock", "TERM", "wait 60000\n", 143},
        {"hup_in_fragdock", "HUP", "wait 60000\n", 129},
        {"term_in_game", "TERM", "key 32\nkey ShiftF1\nwait 60000\n", 143},
        {"hup_in_game", "HUP", "key 32\nkey ShiftF1\nwait 60000\n", 129},
    };
    for (const Case& c : cases) {
        const Session s = MakeSession(c.name, {c.script});
        // The game stays until a signal ends it.
        WriteHostFile(s.dir + "/COMMAND.COM", "#!/bin/sh\n: >game.started\nexec sleep 60\n", true);
        const bool inGame = std::string(c.name).find("game") != std::string::npos;
        const std::string ready = inGame ? "[ -e game.started ]" : "pgrep -P $s >/dev/null";
        const std::string script =
            "FRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=" +
            ShellQuoted(s.script) + " " + kSession + " </dev/null >/dev/null & s=$!\n" +
            "i=0; until " + ready + " || [ $i -ge 300 ]; do sleep 0.1; i=$((i + 1)); done\n" +
            "sleep 0.5; c=$(pgrep -P $s); kill -" + c.signal + " $s; wait $s; status=$?\n" +
            "echo \"session $status\"\n" +
            "kill -0 $c 2>/dev/null && echo \"still running: $(tr '\\0' ' ' </proc/$c/cmdline)\" " +
            "&& kill $c\nexit 0\n";
        const RunResult r = RunShell(MakeScratchDir(std::string("session-") + c.name + "-output"),
                                     s.dir, "sh -c " + ShellQuoted(script));
        EXPECT_EQ(r.out, "session " + std::to_string(c.status) + "\n") << c.name << ": " << r.err;
        EXPECT_EQ(FileExists(s.dir + "/game.started"), inGame) << c.name;
    }
}

// Started under nohup, the session and what it runs stay through a hang-up.
TEST(ToolsSession, AHangUpIgnoredFromTheStartStaysIgnored) {
    const Session s = MakeSession("hup_ignored", {"wait 60000\n"});
    const std::string script =
        "trap '' HUP\nFRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=" +
        ShellQuoted(s.script) + " " + kSession + " </dev/null >/dev/null & s=$!\n" +
        "i=0; until pgrep -P $s >/dev/null || [ $i -ge 300 ]; do sleep 0.1; i=$((i + 1)); done\n" +
        "sleep 0.5; c=$(pgrep -P $s); kill -HUP $s; sleep 1\n" +
        "kill -0 $s && kill -0 $c && echo 'both run on'\nkill -TERM $s; wait $s; echo $?\n";
    const RunResult r = RunShell(MakeScratchDir("session-hup_ignored-output"), s.dir,
                                 "sh -c " + ShellQuoted(script));
    EXPECT_EQ(r.out, "both run on\n143\n") << r.err;
}

}  // namespace
