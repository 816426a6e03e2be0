// Four WADs and two DEHACKED patches of the add-on list, started from fragdock's main screen,
// reach each real Debian port in load order: checked in the port's own command line, headless,
// with SDL's dummy drivers. A port that is not installed is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kGames = "/usr/games";

constexpr const char* kIni =
    "[GADGETS]\r\npwad=A.WAD\r\npwad2=B.WAD\r\naddon3=X.DEH\r\naddon4=C.WAD\r\naddon5=D.WAD\r\n"
    "addon6=Y.BEX\r\n";

// A PWAD of one empty lump.
std::string SmallWad() {
    // Header (one lump, directory at 12), then its entry: at 0, 0 bytes.
    return std::string("PWAD\1\0\0\0\14\0\0\0\0\0\0\0\0\0\0\0NOTHING\0", 28);
}

constexpr const char* kPatch =
    "Patch File for DeHackEd v3.0\n\nDoom version = 21\nPatch format = 6\n";

TEST(ToolsRealPortAddOns, EveryWadAndPatchInLoadOrder) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    const std::string root = MakeScratchDir("real-port-addons");
    for (const char* port : {"chocolate-doom", "crispy-doom", "woof", "dsda-doom"}) {
        SCOPED_TRACE(port);
        if (!fs::exists(std::string(kGames) + "/" + port)) {
            GTEST_SKIP() << port << " is not installed";
        }
        const std::string dir = root + "/" + port;
        fs::create_directories(dir);
        fs::create_directories(root + "/home");
        fs::create_symlink(kFreedoom2, dir + "/freedoom2.wad");
        RunResult made = RunShell(root, dir,
                                  "FRAGDOCK_PORT_PATH=" + std::string(kGames) + " " +
                                      FRAGDOCK_BINARY_DIR "/fragdock-port . " + port);
        ASSERT_EQ(made.status, 0) << made.err;
        for (const char* wad : {"A.WAD", "B.WAD", "C.WAD", "D.WAD"}) {
            WriteFile(dir + "/" + wad, SmallWad());
        }
        WriteFile(dir + "/X.DEH", kPatch);
        WriteFile(dir + "/Y.BEX", kPatch);
        WriteFile(dir + "/fragdock.ini", kIni);
        WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        WriteFile(root + "/script", "key 32\nkey ShiftF1\nwait 30000\n");
        // The command lines of the programs running in the game directory, until the port's
        // holds the last patch.
        const std::string seen = ShellQuoted(root + "/seen.txt");
        WriteFile(root + "/seen.txt", "");
        const std::string line =
            "(cd " + ShellQuoted(dir) +
            " && FRAGDOCK_VIDEO=headless FRAGDOCK_SCRIPT=" + ShellQuoted(root + "/script") +
            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + ShellQuoted(root + "/home") +
            " exec " FRAGDOCK_BINARY_DIR
            "/fragdock </dev/null >/dev/null 2>&1) & pid=$!\n"
            "i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do\n"
            "  for p in /proc/[0-9]*; do [ \"$(readlink $p/cwd)\" = " +
            ShellQuoted(dir) + " ] && { tr '\\0' ' ' <$p/cmdline; echo; } >>" + seen +
            "; done 2>/dev/null\n"
            "  grep -q -e '-deh .*Y.BEX' " +
            seen +
            " && break; sleep 0.1; i=$((i + 1)); done\n"
            "kill -TERM $pid 2>/dev/null; wait $pid; echo status $?\n";
        RunResult r = RunShell(root, root, "{\n" + line + "}");
        const std::string lines = ReadFile(root + "/seen.txt");
        const std::string expected = "-file " + dir + "/A.WAD " + dir + "/B.WAD " + dir +
                                     "/C.WAD " + dir + "/D.WAD -deh " + dir + "/X.DEH " + dir +
                                     "/Y.BEX";
        bool found = false;
        for (const std::string& l : Lines(lines)) {
            found = found || (l.find(std::string(kGames) + "/" + port) == 0 &&
                              l.find(expected) != std::string::npos);
        }
        EXPECT_TRUE(found) << r.out << "\n" << lines;
    }
}

}  // namespace
