// The input script: what it parses to, and when each command reaches the program.
#include "platform/common/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"
#include "tests/support/host_shell.h"

namespace {

std::string Ops(const std::vector<ScriptCommand>& commands) {
    std::string s;
    for (const ScriptCommand& c : commands) {
        static const char* kNames[] = {"move", "down", "up",   "rdown",    "rup",
                                       "key",  "shot", "wait", "interrupt"};
        s += kNames[static_cast<int>(c.op)];
        if (c.op == ScriptOp::kMove) {
            s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
        } else if (c.op == ScriptOp::kKey) {
            s += "(" + std::to_string(c.word) + ")";
        } else if (c.op == ScriptOp::kWait) {
            s += "(" + std::to_string(c.ms) + ")";
        } else if (c.op == ScriptOp::kShot) {
            s += "(" + c.path + ")";
        }
        s += "@" + std::to_string(c.line) + " ";
    }
    return s;
}

TEST(PlatformScriptParse, CommandsAndTheirLines) {
    const struct {
        const char* script;
        const char* ops;
    } kCases[] = {
        {"move 10 20\n", "move(10,20)@1 "},
        {"click 5 6", "move(5,6)@1 down@1 up@1 "},
        {"# comment\n\n  rdown\nrup # why\n", "rdown@3 rup@4 "},
        {"key Enter\nkey esc\nkey AltU\nkey ShiftTab\n",
         "key(13)@1 key(27)@2 key(5632)@3 key(3840)@4 "},
        {"key F10\nkey ShiftF1\nkey 297\nkey 0\n",
         "key(17408)@1 key(21504)@2 key(5632)@3 key(0)@4 "},
        {"type a #\n", "key(97)@1 key(32)@1 key(35)@1 "},
        {"type \xc3\xa9\xe2\x95\x94\r\n", "key(130)@1 key(201)@1 "},
        {"shot out.png\nwait 250\ninterrupt\n", "shot(out.png)@1 wait(250)@2 interrupt@3 "},
        {"", ""},
    };
    for (const auto& c : kCases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(ParseScript(c.script, &commands, &error)) << c.script << ": " << error;
        EXPECT_EQ(Ops(commands), c.ops) << c.script;
    }
}

TEST(PlatformScriptParse, BrokenLinesNameTheLine) {
    const struct {
        const char* script;
        const char* error;
    } kCases[] = {
        {"move 1 2\njump 3\n", "line 2: unknown command \"jump\""},
        {"move 1\n", "line 1: move needs X Y"},
        {"click a b\n", "line 1: click needs X Y"},
        {"key F11\n", "line 1: unknown key \"F11\""},
        {"key 400\n", "line 1: unknown key \"400\""},
        {"\n\nkey\n", "line 3: unknown key \"\""},
        {"wait -5\n", "line 1: wait needs milliseconds"},
        {"down now\n", "line 1: down takes nothing after it"},
        {"type \xe2\x82\xac\n", "line 1: type needs text in code page 437"},
        {"type \xc3\n", "line 1: type needs text in code page 437"},
        {"shot\n", "line 1: shot needs one file name"},
        {"type\n", "line 1: type needs text in code page 437"},
        {"wait\n", "line 1: wait needs milliseconds"},
        {"click 1 2 3\n", "line 1: click needs X Y"},
        {"interrupt now\n", "line 1: interrupt takes nothing after it"},
    };
    for (const auto& c : kCases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ParseScript(c.script, &commands, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(PlatformScriptParse, KeyNames) {
    const struct {
        const char* name;
        int keyCode;
    } kCases[] = {
        {"Enter", 13},     {"Esc", 27},       {"Tab", 9},
        {"ShiftTab", 276}, {"Backspace", 8},  {"CtrlBackspace", 127},
        {"Up", 266},       {"Down", 267},     {"Left", 268},
        {"Right", 269},    {"PgUp", 270},     {"PgDn", 271},
        {"Home", 272},     {"End", 273},      {"Ins", 274},
        {"Del", 275},      {"F1", 256},       {"F10", 265},
        {"ShiftF1", 303},  {"ShiftF10", 312}, {"AltA", 277},
        {"AltZ", 302},     {"AltF1", 317},    {"65", 65},
        {"326", 326},      {"F0", -2},        {"F11", -2},
        {"Alt1", -2},      {"327", -2},       {"Shift", -2},
        {"F+1", -2},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(KeyCodeForName(c.name), c.keyCode) << c.name;
    }
}

TEST(PlatformKeyboard, WordsReadAsKeyCodes) {
    const struct {
        uint16_t word;
        int keyCode;
    } kCases[] = {
        {0x1C0D, 13}, {0x0E7F, 127}, {0x1600, 297}, {0x0F00, 276}, {0x8500, -1},
        {0x5E00, -1}, {0x0000, 0},   {0x3B00, 256}, {0x7100, 326}, {0x00E9, 0xE9},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(KeyCodeForWord(c.word), c.keyCode) << std::hex << c.word;
    }
    for (int k = 256; k <= 326; ++k) {
        uint16_t word = 0;
        ASSERT_TRUE(WordForKeyCode(k, &word)) << k;
        EXPECT_EQ(KeyCodeForWord(word), k);
    }
}

// The program's side of a scripted run: the polls the toolkit makes.
class PlatformScript : public ::testing::Test {
protected:
    void SetUp() override { PlatformMouseInit(); }
    void TearDown() override { PlatformUseScript(nullptr); }
    static int Position() {
        int x = 0, y = 0;
        PlatformMousePosition(&x, &y);
        return x * 1000 + y;
    }
};

// The polls of a program, one letter each (B buttons, P position, K key read), and what
// each returned. A command takes effect at a poll once the polls after the one before it
// took effect observed it: a move two button or position polls, a button change two button
// polls, a key its read.
std::string Trace(const char* polls) {
    std::string out;
    for (const char* p = polls; *p != '\0'; ++p) {
        int x = 0, y = 0;
        switch (*p) {
            case 'B':
                out += "B" + std::to_string(PlatformMouseButtons()) + " ";
                break;
            case 'P':
                PlatformMousePosition(&x, &y);
                out += "P" + std::to_string(x) + "," + std::to_string(y) + " ";
                break;
            default:
                out += "K" + std::to_string(PlatformReadKey()) + " ";
                break;
        }
    }
    return out;
}

TEST_F(PlatformScript, WhenEachCommandReachesTheProgram) {
    const struct {
        const char* script;
        const char* polls;
        const char* seen;
    } kCases[] = {
        // The move shows at the first poll; a button and a position poll observe it; the
        // press shows at the next poll and lasts two button polls (position and key polls
        // do not count for it), so the screen's next pass still finds it down.
        {"click 100 200\nkey Esc\n", "PBPKPBPBBKBBK",
         "P100,200 B0 P100,200 K-1 P100,200 B1 P100,200 B1 B0 K-1 B0 B0 K27 "},
        // A press that lands on a key poll is seen by both button polls after it.
        {"down\nup\nrdown\n", "KBBBBBB", "K-1 B1 B1 B0 B0 B0 B2 "},
        // Keys come one at a time, each once the one before was read.
        {"type ab\nkey F1\nmove 1 1\n", "KBPKKP", "K97 B0 P320,240 K98 K256 P1,1 "},
        {"key Enter\nkey Esc\n", "BBKBK", "B0 B0 K13 B0 K27 "},
    };
    for (const auto& c : kCases) {
        PlatformMouseInit();
        PlatformUseScript(c.script);
        EXPECT_EQ(Trace(c.polls), c.seen) << c.script;
    }
}

TEST_F(PlatformScript, WaitingKeyIsNotTakenByALook) {
    PlatformUseScript("key Esc\n");
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_EQ(PlatformReadKey(), 27);
}

TEST_F(PlatformScript, ShotTakesEffectAtOnce) {
    const std::string path = std::string(FRAGDOCK_BINARY_DIR) + "/platform-script-shot.png";
    std::remove(path.c_str());
    PlatformSetMode(0x12);
    PlatformUseScript(("shot " + path + "\nkey Enter\n").c_str());
    EXPECT_EQ(PlatformReadKey(), 13);
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
        std::fclose(f);
    }
    std::remove(path.c_str());
    PlatformSetMode(3);
}

TEST_F(PlatformScript, WaitHoldsBackTheNextCommand) {
    PlatformUseScript("wait 30\nkey Enter\n");
    const auto start = std::chrono::steady_clock::now();
    int polls = 0;
    while (PlatformReadKey() != 13) {
        ++polls;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // Real time, however loaded the machine; and the polls of a wait sleep (about a
    // millisecond each), so there are never more of them than milliseconds.
    EXPECT_GE(ms, 30);
    EXPECT_LE(polls, ms + 2);
}

int gInterrupts = 0;
void CountInterrupt(int) {
    ++gInterrupts;
}

TEST_F(PlatformScript, InterruptRunsTheHandlerAtAPoll) {
    gInterrupts = 0;
    PlatformSetInterruptHandler(CountInterrupt);
    PlatformUseScript("interrupt\nkey Enter\n");
    EXPECT_EQ(PlatformMouseButtons(), 0);
    EXPECT_EQ(gInterrupts, 1);
    EXPECT_EQ(PlatformReadKey(), 13);
    PlatformIgnoreInterrupt();
    PlatformUseScript("interrupt\nkey Esc\n");
    EXPECT_EQ(PlatformMouseButtons(), 0);
    EXPECT_EQ(PlatformReadKey(), 27);
    EXPECT_EQ(gInterrupts, 1);
}

TEST_F(PlatformScript, PointerStaysOnTheScreen) {
    PlatformUseScript("move -5 900\nmove 700 -1\n");
    EXPECT_EQ(Position(), 479);
    EXPECT_EQ(Position(), 479);
    EXPECT_EQ(Position(), 479);
    EXPECT_EQ(Position(), 639000);
}

TEST_F(PlatformScript, HideShowCounterStartsHidden) {
    EXPECT_EQ(Mouse().shown, -1);
    PlatformShowPointer();
    EXPECT_EQ(Mouse().shown, 0);
    PlatformShowPointer();  // never above shown
    PlatformHidePointer();
    PlatformHidePointer();
    EXPECT_EQ(Mouse().shown, -2);
    PlatformShowPointer();
    PlatformShowPointer();
    EXPECT_EQ(Mouse().shown, 0);
}

TEST(PlatformScriptDeathTest, UsedUpScriptEndsWithStatus3) {
    EXPECT_EXIT(
        {
            PlatformUseScript("# start\nkey Enter\n\n");
            PlatformReadKey();
            PlatformReadKey();
        },
        ::testing::ExitedWithCode(3), "input script ended at line 2");
}

TEST(PlatformScriptDeathTest, ACommandNeverObservedEndsWithStatus4) {
    EXPECT_EXIT(
        {
            PlatformUseScript("key Enter\nmove 3 3\n");
            PlatformReadKey();
            for (;;) {
                PlatformReadKey();  // a loop that never looks at the mouse
            }
        },
        ::testing::ExitedWithCode(4), "stalled at line 2");
}

TEST(PlatformScriptDeathTest, UnknownCommandEndsTheRun) {
    EXPECT_EXIT(PlatformUseScript("move 1 1\n  frobnicate\n"), ::testing::ExitedWithCode(2),
                "line 2: unknown command \"frobnicate\"");
}

// FRAGDOCK_SCRIPT names a file to read whole before the start: what is no regular file of a
// bounded size ends the start at once with its reason, never a wait or an endless read.
TEST(PlatformScriptFile, OnlyABoundedRegularFileIsRead) {
    const std::string dir = MakeScratchDir("script-file");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0666), 0);
    WriteFile(dir + "/big", "");
    ASSERT_EQ(truncate((dir + "/big").c_str(), kMaxScriptBytes + 1), 0);
    WriteFile(dir + "/ok", std::string(kMaxScriptBytes - 6, '#') + "\nwait");
    const struct {
        std::string script;
        int status;
        std::string said;
    } cases[] = {
        {"/dev/zero", 2, "fragdock: input script /dev/zero is not a regular file\n"},
        {dir + "/fifo", 2, "fragdock: input script " + dir + "/fifo is not a regular file\n"},
        {dir + "/big", 2, "fragdock: input script " + dir + "/big is larger than 16 MB\n"},
        {dir, 2, "fragdock: cannot read input script " + dir + "\n"},
        {dir + "/none", 2, "fragdock: cannot read input script " + dir + "/none\n"},
        // As long as it may be: read, and the broken last line named.
        {dir + "/ok", 2, dir + "/ok: line 2: "},
    };
    for (const auto& c : cases) {
        const RunResult r =
            RunShell(dir, dir,
                     "FRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=" +
                         ShellQuoted(c.script) +
                         " timeout 20 " FRAGDOCK_BINARY_DIR "/fragdock </dev/null >/dev/null");
        EXPECT_EQ(r.status, c.status) << c.script << ": " << r.err;
        EXPECT_EQ(r.err.substr(0, c.said.size()), c.said) << c.script;
    }
}

}  // namespace
