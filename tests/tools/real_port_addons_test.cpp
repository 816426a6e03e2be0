// Four WADs and two DEHACKED patches of the add-on list, started from fragdock's main screen,
// reach each real Debian port in load order: checked in the port's own command line, headless,
// with SDL's dummy drivers. A port that is not installed is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamedata/level_names.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"
#include "tests/support/real_port.h"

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
        fs::create_directories(root + "/home");
        RunResult made = MakeRealPortDir(root, dir, port);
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
            StartFragdockLine(dir, root + "/script", root + "/home", ">/dev/null 2>&1", "setsid ") +
            "i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do\n" +
            NoteCommandLinesLine(dir, seen) + "  grep -q -e '-deh .*Y.BEX' " + seen +
            " && break; sleep 0.1; i=$((i + 1)); done\n" + EndFragdockLine();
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

// An add-on WAD whose DEHACKED lump renames MAP01: each DOOM port applies the lump (by itself,
// or asked with -dehlump by its wrapper), as its own startup lines say, and the name fragdock
// reads from the same files is the lump's, not the main WAD's.
TEST(ToolsRealPortAddOns, DehackedLumpOfAnAddOnIsAppliedByEveryPort) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    const std::string deh =
        "Patch File for DeHackEd v3.0\n\nDoom version = 21\nPatch format = 6\n\n[STRINGS]\n"
        "HUSTR_1 = level 1: Fragtest Hall\n";
    // Header (one lump, directory after it), the lump, its entry.
    auto le32 = [](size_t v) {
        std::string out;
        for (int i = 0; i < 4; i++) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return out;
    };
    const std::string wad =
        "PWAD" + le32(1) + le32(12 + deh.size()) + deh + le32(12) + le32(deh.size()) + "DEHACKED";
    const struct {
        const char* port;
        const char* applied;  // the port's line for the lump; more than once: "count" times
        int count;
        bool dehlump;  // the port is given -dehlump
    } cases[] = {
        {"chocolate-doom", "loaded 1 DEHACKED lumps from PWAD files.", 1, true},
        {"crispy-doom", "loaded 1 DEHACKED lumps from PWAD files.", 1, true},
        // Freedoom's own lump first, then the add-on's.
        {"woof", "Loading DEH file (WAD)", 2, false},
        {"dsda-doom", "Loading DEH lump from ", 2, false},
    };
    const std::string root = MakeScratchDir("real-port-dehlump");
    fs::create_directories(root + "/home");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        if (RealPortMissing(c.port)) {
            continue;
        }
        const std::string dir = root + "/" + c.port;
        RunResult made = MakeRealPortDir(root, dir, c.port);
        ASSERT_EQ(made.status, 0) << made.err;
        WriteFile(dir + "/DEH.WAD", wad);
        // A demo of the smallest buffer ends the ports that take -maxdemo by themselves.
        WriteFile(dir + "/fragdock.ini",
                  "[GADGETS]\r\nepisode0=1\r\nlevel0=1\r\nrecdemo=1\r\nrecdemo_s=DEMO1\r\n"
                  "maxdemo_s=1\r\npwad=DEH.WAD\r\n");
        WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        WriteFile(root + "/script", "key 32\nkey ShiftF1\nwait 30000\n");
        const std::string out = ShellQuoted(root + "/out.txt");
        const std::string seen = ShellQuoted(root + "/seen.txt");
        WriteFile(root + "/seen.txt", "");
        const std::string applied = ShellQuoted(c.applied);
        const std::string line = StartFragdockLine(dir, root + "/script", root + "/home",
                                                   ">" + out + " 2>&1", "setsid ") +
                                 "i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do\n" +
                                 NoteCommandLinesLine(dir, seen) + "  [ \"$(grep -c -F -e " +
                                 applied + " " + out + ")\" -ge " + std::to_string(c.count) +
                                 // The port's output can come before its command line was noted.
                                 " ] && grep -q '^" + std::string(kGames) + "/" + c.port + " ' " +
                                 seen + " && { sleep 1; break; }; sleep 0.1; i=$((i + 1)); done\n" +
                                 EndFragdockLine();
        RunResult r = RunShell(root, root, "{\n" + line + "}");
        const std::string said = ReadFile(root + "/out.txt");
        SCOPED_TRACE(r.out + "\n" + said);
        int count = 0;
        for (size_t at = said.find(c.applied); at != std::string::npos;
             at = said.find(c.applied, at + 1)) {
            count++;
        }
        EXPECT_EQ(count, c.count);
        bool given = false;
        for (const std::string& l : Lines(ReadFile(root + "/seen.txt"))) {
            given = given || (l.find(std::string(kGames) + "/" + c.port) == 0 &&
                              l.find(" -dehlump") != std::string::npos);
        }
        EXPECT_EQ(given, c.dehlump);
        if (!c.dehlump) {
            EXPECT_NE(said.find(std::string(c.port) + " has no -dehlump; dropped"),
                      std::string::npos);
        }
    }
    // What fragdock shows for MAP01 from the same folder: the add-on's name.
    const fs::path previous = fs::current_path();
    fs::current_path(root + "/chocolate-doom");
    IsDoom2 = 1;
    LoadSettings("fragdock.ini");
    char skipped[kMaxSkippedNameLumps][kSkippedLumpLineSize];
    ReadLevelNames(skipped);
    const char* name = WadLevelName("MAP01");
    EXPECT_STREQ(name != nullptr ? name : "", "Fragtest Hall");
    // Without the add-on, the main WAD's own name, which the port shows without -dehlump.
    PwadPath1[0] = '\0';
    ReadLevelNames(skipped);
    name = WadLevelName("MAP01");
    EXPECT_STRNE(name != nullptr ? name : "", "Fragtest Hall");
    EXPECT_STRNE(name != nullptr ? name : "", "");
    IsDoom2 = 0;
    fs::current_path(previous);
}

}  // namespace
