#include "launcher/response_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/game.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"

namespace {

using namespace SettingGadgets;

// Every setting on (both demo modes too), numbers and texts filled.
void SetEverything() {
    for (const SettingEntry& e : SettingsTable) {
        if (e.form == SettingForm::OnOff) {
            SetOn(*e.gadget, true);
        }
    }
    for (Gadget* g : {&episode[0], &episode[2], &episode[3], &level[0], &level[3], &level[4],
                      &level[5], &level[6], &level[7], &level[8]}) {
        SetOn(*g, false);
    }
    std::strcpy(port_str.Buffer, "10");
    std::strcpy(timer_s.Buffer, "5");
    std::strcpy(turbo_s.Buffer, "200");
    std::strcpy(dial_phone.Buffer, "5551234");
    std::strcpy(recdemo_s.Buffer, "R");
    std::strcpy(maxdemo_s.Buffer, "512K");
    std::strcpy(playdemo_s.Buffer, "P");
    std::strcpy(PwadPath1, "A.WAD");
    std::strcpy(PwadPath2, "B.WAD");
    SavegameChoice.Current = 3;
}

// Recording DEMO1 with `maxdemo` as the buffer's text.
void RecordDemo1(const char* maxdemo) {
    SetOn(recdemo, true);
    std::strcpy(recdemo_s.Buffer, "DEMO1");
    std::strcpy(maxdemo_s.Buffer, maxdemo);
}

// The lines both modes share are split in two because the -warp line stands between them and
// differs by game: episode and level for DOOM, a single map number for DOOM II.
constexpr const char* kPlayTail = "-turbo 200\n-skill 1\n-skill 2\n-skill 3\n-skill 4\n-skill 5\n";
constexpr const char* kSwitchTail =
    "-loadgame 2\n-nomonsters\n-nomouse\n-nomusic\n-nosfx\n-nosound\n-respawn\n-fast\n"
    "-devparm\n-record R\n-maxdemo 512\n-file A.WAD B.WAD\n";
const std::string kEverythingIpxText =
    std::string(
        "-nodes 2\n-nodes 3\n-nodes 4\n-port 10\n-deathmatch\n-deathmatch -altdeath\n"
        "-timer 5\n") +
    kPlayTail + "-warp 2 3\n" + kSwitchTail;
// Where a group gives one line, the first member tested wins: -com1, -irq3, -port 0x3F8 and -9600.
// Dialling hides the answer switch, and a serial game gets no -nodes line.
const std::string kEverythingSerialText =
    std::string(
        "-deathmatch\n-deathmatch -altdeath\n-timer 5\n-dial 5551234\n-com1\n-irq3\n"
        "-8250\n-port 0x3F8\n-9600\n") +
    kPlayTail + "-warp 11\n" + kSwitchTail;
// Case holds plain pointers, so the strings behind these must outlive the table and be declared
// above them: globals of one source file are initialised in the order of their declarations.
const char* const kEverythingIpx = kEverythingIpxText.c_str();
const char* const kEverythingSerial = kEverythingSerialText.c_str();

struct Case {
    const char* name;
    Game game;
    int mode;
    std::function<void()> set;
    const char* lines;  // expected file, "\n" standing for CR LF
    // The game's own program for a single player game; IPXSETUP or SERSETUP for the other two
    // modes, whichever game it is.
    const char* program;
    int usedWad;
    const char* runInfoPath = "";  // the path the RunInfo file names
};

std::string Crlf(const char* lines) {
    std::string out;
    for (const char* p = lines; *p != '\0'; p++) {
        if (*p == '\n') {
            out += '\r';
        }
        out += *p;
    }
    return out;
}

using LauncherResponseFile = ScratchDirTest;

TEST_F(LauncherResponseFile, LinesForEachMode) {
    const Case cases[] = {
        {"single player example", kDoom, kSinglePlayer,
         [] {
             SetOn(skill[2], true);
             SetOn(episode[1], true);
             SetOn(level[3], true);
             SetOn(nomonsters, true);
             std::strcpy(PwadPath1, "C:\\WADS\\MYMAPS.WAD");
         },
         "-skill 3\n-warp 2 4\n-nomonsters\n-file C:\\WADS\\MYMAPS.WAD\n", "DOOM", 1,
         "C:\\WADS\\MYMAPS.WAD"},
        {"IPX nodes and port first", kHeretic, kIpxGame,
         [] {
             SetOn(players[1], true);
             SetOn(port, true);
             std::strcpy(port_str.Buffer, "$10");
             SetOn(deathmatch, true);
             SetOn(skill[0], true);
         },
         "-nodes 3\n-port 16\n-deathmatch\n-skill 1\n-warp 1 1\n", "IPXSETUP", 0},
        {"serial order", kDoom2, kSerialGame,
         [] {
             SetOn(baud38400, true);
             SetOn(com[1], true);
             SetOn(dial, true);
             SetOn(answer, true);
             std::strcpy(dial_phone.Buffer, "555-1234");
             SetOn(altdeath, true);
             SetOn(timer, true);
             std::strcpy(timer_s.Buffer, "20");
             SetOn(irq4, true);
             SetOn(uart8250, true);
             SetOn(players[2], true);
         },
         "-deathmatch -altdeath\n-timer 20\n-dial 555-1234\n-com2\n-irq4\n-8250\n-38400\n",
         "SERSETUP", 0},
        {"answer without dial, first COM port wins", kDoom, kSerialGame,
         [] {
             SetOn(answer, true);
             SetOn(com[3], true);
             SetOn(com[2], true);
             SetOn(baud9600, true);
             SetOn(baud57600, true);
         },
         "-answer\n-com3\n-9600\n", "SERSETUP", 0},
        {"0x3E8 is tested before 0x2F8", kDoom, kSerialGame,
         [] {
             SetOn(port2F8, true);
             SetOn(port3E8, true);
         },
         "-port 0x3E8\n", "SERSETUP", 0},
        {"single player ignores network lines", kDoom2, kSinglePlayer,
         [] {
             SetOn(deathmatch, true);
             SetOn(timer, true);
             std::strcpy(timer_s.Buffer, "10");
             SetOn(players[0], true);
             SetOn(com[0], true);
             SetOn(port, true);
         },
         "", "DOOM2", 0},
        {"DOOM II block 25-32, first map", kDoom2, kSinglePlayer,
         [] {
             SetOn(episode[3], true);
             SetOn(level[0], true);
         },
         "-warp 25\n", "DOOM2", 0},
        {"DOOM first episode and level only", kDoom, kSinglePlayer,
         [] {
             SetOn(episode[0], true);
             SetOn(level[0], true);
         },
         "", "DOOM", 0},
        {"episode3 is not DOOM's", kDoom, kSinglePlayer, [] { SetOn(episode[3], true); }, "",
         "DOOM", 0},
        {"episode3 is the fourth episode of a main WAD that has one", kDoomE4, kSinglePlayer,
         [] {
             SetOn(episode[3], true);
             SetOn(level[2], true);
         },
         "-warp 4 3\n", "DOOM", 0},
        {"the fourth episode's first level is a warp too", kDoomE4, kSinglePlayer,
         [] { SetOn(episode[3], true); }, "-warp 4 1\n", "DOOM", 0},
        {"with a fourth episode the first episode alone is still no warp", kDoomE4, kSinglePlayer,
         [] {
             SetOn(episode[0], true);
             SetOn(level[0], true);
         },
         "", "DOOM", 0},
        {"only a skill: empty groups count as the first member", kDoom2, kSinglePlayer,
         [] { SetOn(skill[4], true); }, "-skill 5\n-warp 1\n", "DOOM2", 0},
        {"highest member wins", kHeretic, kSinglePlayer,
         [] {
             SetOn(episode[0], true);
             SetOn(episode[2], true);
             SetOn(level[1], true);
             SetOn(level[8], true);
         },
         "-warp 3 9\n", "HERETIC", 0},
        {"record with the default buffer", kDoom, kSinglePlayer,
         [] {
             RecordDemo1("128K");
             SetOn(playdemo, true);
         },
         "-record DEMO1\n", "DOOM", 0},
        {"record with a bigger buffer", kDoom, kSinglePlayer, [] { RecordDemo1("256K"); },
         "-record DEMO1\n-maxdemo 256\n", "DOOM", 0},
        {"record with a buffer that holds no number: the default", kDoom, kSinglePlayer,
         [] { RecordDemo1("K"); }, "-record DEMO1\n", "DOOM", 0},
        {"record with an empty buffer: the default", kDoom, kSinglePlayer, [] { RecordDemo1(""); },
         "-record DEMO1\n", "DOOM", 0},
        {"record with a hexadecimal buffer of letters only", kDoom, kSinglePlayer,
         [] { RecordDemo1(" $FF"); }, "-record DEMO1\n-maxdemo 255\n", "DOOM", 0},
        {"play a demo", kDoom, kSinglePlayer,
         [] {
             SetOn(playdemo, true);
             std::strcpy(playdemo_s.Buffer, "DEMO2");
         },
         "-playdemo DEMO2\n", "DOOM", 0},
        {"loadgame 1 is slot 0", kDoom, kSinglePlayer, [] { SavegameChoice.Current = 1; },
         "-loadgame 0\n", "DOOM", 0},
        {"every play switch in order", kHeretic, kSinglePlayer,
         [] {
             SetOn(devparm, true);
             SetOn(fast, true);
             SetOn(respawn, true);
             SetOn(nosound, true);
             SetOn(nosfx, true);
             SetOn(nomusic, true);
             SetOn(nomouse, true);
             SetOn(nomonsters, true);
             SetOn(turbo, true);
             std::strcpy(turbo_s.Buffer, "150");
         },
         "-turbo 150\n-warp 1 1\n-nomonsters\n-nomouse\n-nomusic\n-nosfx\n-nosound\n"
         "-respawn\n-fast\n-devparm\n",
         "HERETIC", 0},
        {"IPX with everything on: every kind in order, no serial line", kDoom, kIpxGame,
         [] { SetEverything(); }, kEverythingIpx, "IPXSETUP", 1, "A.WAD"},
        {"serial with everything on", kDoom2, kSerialGame, [] { SetEverything(); },
         kEverythingSerial, "SERSETUP", 1, "A.WAD"},
        {"fast alone asks for the first level", kDoom, kSinglePlayer, [] { SetOn(fast, true); },
         "-warp 1 1\n-fast\n", "DOOM", 0},
        {"respawn alone too", kHeretic, kSinglePlayer, [] { SetOn(respawn, true); },
         "-warp 1 1\n-respawn\n", "HERETIC", 0},
        {"level8 counts for DOOM II but is no map of its block", kDoom2, kSinglePlayer,
         [] {
             SetOn(episode[1], true);
             SetOn(level[8], true);
         },
         "-warp 9\n", "DOOM2", 0},
        {"only the second WAD", kDoom, kSinglePlayer, [] { std::strcpy(PwadPath2, "B.WAD"); },
         "-file B.WAD\n", "DOOM", 1, "B.WAD"},
        {"both WADs on one line", kDoom, kSinglePlayer,
         [] {
             std::strcpy(PwadPath1, "A.WAD");
             std::strcpy(PwadPath2, "B.WAD");
         },
         "-file A.WAD B.WAD\n", "DOOM", 1, "A.WAD"},
    };
    for (const Case& c : cases) {
        ClearSettings();
        SetGame(c.game);
        c.set();
        const LaunchPlan plan = WriteResponseFile(c.mode, TakeLaunchSettings());
        EXPECT_EQ(ReadFile("fragdock.rsp"), Crlf(c.lines)) << c.name;
        EXPECT_STREQ(plan.command, c.program) << c.name;
        EXPECT_EQ(plan.addOn ? 1 : 0, c.usedWad) << c.name;
        const std::string runInfo = ReadFile("fragdock.___");
        ASSERT_EQ(runInfo.size(), 92u) << c.name;
        std::string path(c.runInfoPath);
        path.resize(80, '\0');
        EXPECT_EQ(runInfo.substr(0, 8), "FRAGINFO") << c.name;
        EXPECT_EQ(runInfo.substr(8, 80), path) << c.name;
    }
    SetGame(kDoom);
}

// A blank would split a path into several words for the game, which would then play without
// the add-on Fragdock looked at: such a path is given with its names as a search shows them,
// and only one that names nothing is quoted. The RunInfo file keeps the path as it was set.
TEST_F(LauncherResponseFile, PathsWithBlanksReachTheGameAsOneWord) {
    std::filesystem::create_directory(dir_ / "my wads");
    WriteFile((dir_ / "my wads" / "X.WAD").string(), "x");
    WriteFile((dir_ / "my maps.wad").string(), "maps");
    struct Case {
        const char* first;
        const char* second;
        const char* line;  // "\n" standing for CR LF
    } cases[] = {
        {"my wads\\X.WAD", "", "-file MYWADS~1\\X.WAD\n"},
        {"", "my maps.wad", "-file MYMAPS~1.WAD\n"},
        {"MAPS.WAD", "my wads\\x.wad", "-file MAPS.WAD MYWADS~1\\X.WAD\n"},
        {"my wads\\gone.wad", "", "-file \"my wads\\gone.wad\"\n"},
        {"my\twads\\x.wad", "", "-file \"my\twads\\x.wad\"\n"},
        {"my \"wads\\x.wad", "", "-file my \"wads\\x.wad\n"},
    };
    for (const Case& c : cases) {
        ClearSettings();
        std::strcpy(PwadPath1, c.first);
        std::strcpy(PwadPath2, c.second);
        WriteResponseFile(kSinglePlayer, TakeLaunchSettings());
        EXPECT_EQ(ReadFile("fragdock.rsp"), Crlf(c.line)) << c.first << c.second;
        std::string path(c.first[0] != '\0' ? c.first : c.second);
        path.resize(80, '\0');
        EXPECT_EQ(ReadFile("fragdock.___").substr(8, 80), path) << c.first << c.second;
    }
    ClearSettings();
}

TEST_F(LauncherResponseFile, LongWadPathIsCutForTheRunInfo) {
    ClearSettings();
    std::string longPath = "C:\\" + std::string(120, 'W');
    std::strcpy(PwadPath1, longPath.c_str());
    WriteResponseFile(kSinglePlayer, TakeLaunchSettings());
    EXPECT_EQ(ReadFile("fragdock.rsp"), "-file " + longPath + "\r\n");
    const std::string runInfo = ReadFile("fragdock.___");
    ASSERT_EQ(runInfo.size(), 92u);
    EXPECT_EQ(runInfo.substr(8, 80), longPath.substr(0, 79) + std::string(1, '\0'));
    ClearSettings();
}

}  // namespace
