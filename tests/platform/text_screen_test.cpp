// The text screen on standard output, code page 437 and the command interpreter hand-over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"
#include "tests/support/e2e.h"

namespace {

std::string Flushed() {
    ::testing::internal::CaptureStdout();
    TextScreenFlush();
    return ::testing::internal::GetCapturedStdout();
}

TEST(PlatformCp437, SpotChecks) {
    const struct {
        uint8_t byte;
        const char* utf8;
    } kCases[] = {
        {'A', "A"},       {0x00, " "},      {0x01, "\u263A"}, {0x1B, "\u2190"}, {0x7F, "\u2302"},
        {0x80, "\u00C7"}, {0x82, "\u00E9"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xBA, "\u2551"},
        {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xDF, "\u2580"}, {0xE1, "\u00DF"},
        {0xE6, "\u00B5"}, {0xFB, "\u221A"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : kCases) {
        EXPECT_STREQ(Cp437ToUtf8(c.byte), c.utf8) << int{c.byte};
    }
    // Every character but the blank of byte 0 comes back to its byte.
    for (int b = 1; b < 256; ++b) {
        const std::string s = Cp437ToUtf8(static_cast<uint8_t>(b));
        uint32_t cp = static_cast<uint8_t>(s[0]);
        if (s.size() == 2) {
            cp = (cp & 0x1F) << 6 | (static_cast<uint8_t>(s[1]) & 0x3F);
        } else if (s.size() == 3) {
            cp = (cp & 0x0F) << 12 | (static_cast<uint8_t>(s[1]) & 0x3F) << 6 |
                 (static_cast<uint8_t>(s[2]) & 0x3F);
        }
        EXPECT_EQ(UnicodeToCp437(cp), b);
    }
    EXPECT_EQ(UnicodeToCp437(0x20AC), -1);  // no euro sign in 1981
}

TEST(PlatformTextScreen, LinesComeOutAsUtf8WithoutColourOffATerminal) {
    PlatformSetMode(3);
    Flushed();
    PlatformTextPrint("        \xC9\xCD Fragdock \xCD\xBB\n");
    PlatformTextPrint("        \xBA NOW \xBA\n");
    PlatformTextSetAttribute(0, 8, 64, 0x4F);
    PlatformTextSetAttribute(1, 8, 64, 0x4F);
    EXPECT_EQ(Flushed(), "        \u2554\u2550 Fragdock \u2550\u2557\n        \u2551 NOW \u2551\n");
    EXPECT_EQ(Flushed(), "");  // a flush empties the screen
}

// On a terminal the box's attribute 0x4F is bright white on red, and only its cells are.
TEST(PlatformTextScreen, BoxColourOnATerminal) {
    Flushed();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(slave, STDOUT_FILENO);
        PlatformTextPrint("        AB\nplain\n");
        PlatformTextSetAttribute(0, 8, 64, 0x4F);
        TextScreenFlush();
        _exit(0);
    }
    // The output is far less than the terminal holds: read it once the child is done, until
    // the last slave is closed (reads then fail with EIO).
    waitpid(pid, nullptr, 0);
    close(slave);
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    EXPECT_EQ(out, "        \x1b[0;1;37;41mAB" + std::string(62, ' ') + "\x1b[0m\r\nplain\r\n");
}

TEST(PlatformTextScreen, PartialLinesTabsAndScrolling) {
    Flushed();
    PlatformTextPrint("a\tb");
    EXPECT_EQ(Flushed(), "a       b");
    // Rows that scroll off the top go out at once.
    ::testing::internal::CaptureStdout();
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        PlatformTextPrint(("line " + std::to_string(i) + "\n").c_str());
        expected += "line " + std::to_string(i) + "\n";
    }
    TextScreenFlush();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
    // A full row wraps to the next one.
    PlatformTextPrint(std::string(85, 'x').c_str());
    EXPECT_EQ(Flushed(), std::string(80, 'x') + "\nxxxxx");
    PlatformTextSetAttribute(-1, 0, 10, 0x4F);  // off the screen: ignored
    PlatformTextSetAttribute(0, 75, 100, 0x4F);
    EXPECT_EQ(Flushed(), "");
}

TEST(PlatformTextScreenDeathTest, ExitFlushesTheScreen) {
    EXPECT_EXIT(
        {
            PlatformTextPrint("bye");
            PlatformExit(123);
        },
        ::testing::ExitedWithCode(123), "");
}

// A stand-in interpreter that records its arguments and environment.
std::string MakeRecorder(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name;
    WriteFile(path,
              "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
              "printf '%s' \"$FRAGDOCK_STUFFED_KEY\" > \"$(dirname \"$0\")/key.txt\"\nexit 7\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(PlatformExecDeathTest, ComspecGetsSlashCAndTheCommandLine) {
    const std::string dir = MakeScratchDir("platform-exec-comspec");
    const std::string recorder = MakeRecorder(dir, "interp.sh");
    EXPECT_EXIT(
        {
            // No terminal to stuff into: the key goes into the environment.
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            setenv("COMSPEC", recorder.c_str(), 1);
            PlatformStuffKey(13);
            PlatformExecCommandInterpreter("DOOM2 @fragdock.rsp");
            std::exit(99);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C|DOOM2 @fragdock.rsp|");
    EXPECT_EQ(ReadFile(dir + "/key.txt"), "13");
}

TEST(PlatformExecDeathTest, CommandComInTheGameDirectoryInAnyCase) {
    const std::string dir = MakeScratchDir("platform-exec-here");
    MakeRecorder(dir, "Command.Com");
    EXPECT_EXIT(
        {
            unsetenv("COMSPEC");
            if (chdir(dir.c_str()) != 0) {
                std::exit(98);
            }
            PlatformExecCommandInterpreter("SETUP.EXE");
            std::exit(99);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C|SETUP.EXE|");
    EXPECT_EQ(ReadFile(dir + "/key.txt"), "");
}

TEST(PlatformExec, ADosCommandComIsPassedBy) {
    const std::string dir = MakeScratchDir("platform-exec-dos");
    // A DOS program (MZ image), even with its run bit, is no interpreter for this host.
    WriteFile(dir + "/COMMAND.COM", "MZ\x90\x00 a DOS program");
    chmod((dir + "/COMMAND.COM").c_str(), 0755);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const char* old = std::getenv("COMSPEC");
    const std::string saved = old != nullptr ? old : "";
    unsetenv("COMSPEC");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::string found = FindCommandInterpreter();
    ASSERT_EQ(chdir(here), 0);
    if (old != nullptr) {
        setenv("COMSPEC", saved.c_str(), 1);
    }
    EXPECT_EQ(found.find(dir), std::string::npos) << found;
    EXPECT_NE(found.find("fragdock-command"), std::string::npos) << found;
}

TEST(PlatformExec, AFailedStartReturnsTheErrorNumber) {
    const char* old = std::getenv("COMSPEC");
    const std::string saved = old != nullptr ? old : "";
    setenv("COMSPEC", "/nonexistent/COMMAND.COM", 1);
    EXPECT_EQ(PlatformExecCommandInterpreter("DOOM"), ENOENT);
    if (old != nullptr) {
        setenv("COMSPEC", saved.c_str(), 1);
    } else {
        unsetenv("COMSPEC");
    }
}

TEST(PlatformE2E, NoDisplayIsOneLineAndAFailure) {
    // With no driver named, SDL falls back to one that draws nowhere; that is no display
    // either, not a window nobody sees.
    for (const char* driver : {"SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER"}) {
        const std::string dir = MakeScratchDir("platform-no-display");
        const RunResult r = RunFragdock(
            dir, "", {}, {"FRAGDOCK_VIDEO=sdl", driver, "DISPLAY", "WAYLAND_DISPLAY"}, 10);
        EXPECT_NE(r.status, 0) << driver;
        EXPECT_LT(r.status, 128) << driver;  // an exit, not a crash or a timeout
        const size_t line = r.err.find("fragdock: no display");
        ASSERT_NE(line, std::string::npos) << driver << ": " << r.err;
        // What the player needs; a headless run without a script would run unseen until killed.
        EXPECT_NE(r.err.find("needs a graphical session", line), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("headless", line), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n', line), r.err.size() - 1) << r.err;
    }
}

}  // namespace
