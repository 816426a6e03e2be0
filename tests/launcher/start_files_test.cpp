// What a start writes, from the settings as a settings file gives them: the response file, the
// path the RunInfo file names and the program chosen, over a table that reaches every group
// rule (several members on, none on, members the game does not show) and every kind of line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/response_file.h"
#include "settings/settings_file.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/game_dir.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"
#include "tests/support/wad_builder.h"

namespace {

struct StartFiles {
    std::string rsp;
    std::string runPath;  // the RunInfo file's path field, up to its first NUL
    std::string program;
    bool addOn;
};

// The start's files for `mode` with the settings of `ini` (lines after the header).
StartFiles WriteStart(const std::string& ini, int mode) {
    WriteFile("fragdock.ini", Crlf("[GADGETS]\n" + ini));
    ClearSettings();
    LoadSettings("fragdock.ini");
    StartFiles out;
    const LaunchPlan plan = WriteResponseFile(mode, TakeLaunchSettings());
    out.program = plan.command;
    out.addOn = plan.addOn;
    out.rsp = ReadFile("fragdock.rsp");
    const std::string runInfo = ReadFile("fragdock.___");
    if (runInfo.size() >= 88) {
        std::string field = runInfo.substr(8, 80);
        out.runPath = field.substr(0, field.find('\0'));
    }
    return out;
}

struct StartCase {
    const char* name;
    Game game;
    int mode;
    const char* ini;
    const char* rsp;  // "\n" standing for CR LF
    const char* runPath;
    const char* program;
    bool addOn;
};

// Each case's start writes what it expects.
template <size_t N>
void ExpectStartFiles(const StartCase (&cases)[N]) {
    for (const StartCase& c : cases) {
        SetGame(c.game);
        const StartFiles got = WriteStart(c.ini, c.mode);
        EXPECT_EQ(got.rsp, Crlf(c.rsp)) << c.name;
        EXPECT_EQ(got.runPath, c.runPath) << c.name;
        EXPECT_EQ(got.program, c.program) << c.name;
        EXPECT_EQ(got.addOn, c.addOn) << c.name;
    }
}

using LauncherStartFiles = ScratchDirTest;

TEST_F(LauncherStartFiles, TableOfSettings) {
    const StartCase cases[] = {
        {"nothing set", kDoom, kSinglePlayer, "", "", "", "DOOM", false},
        {"first level alone is no warp", kDoom2, kSinglePlayer, "episode0=1\nlevel0=1\n", "", "",
         "DOOM2", false},
        {"DOOM warp", kDoom, kSinglePlayer, "episode2=1\nlevel8=1\n", "-warp 3 9\n", "", "DOOM",
         false},
        {"DOOM II map number", kDoom2, kSinglePlayer, "episode2=1\nlevel5=1\n", "-warp 22\n", "",
         "DOOM2", false},
        {"Heretic warp", kHeretic, kSinglePlayer, "episode1=1\nlevel2=1\n", "-warp 2 3\n", "",
         "HERETIC", false},
        {"several episodes and levels: the highest counts", kDoom, kSinglePlayer,
         "episode0=1\nepisode2=1\nepisode1=1\nlevel1=1\nlevel4=1\n", "-warp 3 5\n", "", "DOOM",
         false},
        {"an episode the game does not show asks for no warp", kDoom, kSinglePlayer, "episode3=1\n",
         "", "", "DOOM", false},
        {"nor does it count with a warp", kHeretic, kSinglePlayer, "episode3=1\nlevel1=1\n",
         "-warp 1 2\n", "", "HERETIC", false},
        {"DOOM II: level8 asks for the warp but is no map", kDoom2, kSinglePlayer,
         "episode3=1\nlevel8=1\nlevel2=1\n", "-warp 27\n", "", "DOOM2", false},
        {"a skill alone: first episode and level", kDoom2, kSinglePlayer, "skill4=1\n",
         "-skill 5\n-warp 1\n", "", "DOOM2", false},
        {"several skills each have a line", kDoom, kSinglePlayer, "skill3=1\nskill0=1\n",
         "-skill 1\n-skill 4\n-warp 1 1\n", "", "DOOM", false},
        {"switches in their order", kHeretic, kSinglePlayer,
         "nosfx=1\ndevparm=1\nnomouse=1\nfast=1\nnomusic=1\nrespawn=1\nnosound=1\n"
         "nomonsters=1\n",
         "-warp 1 1\n-nomonsters\n-nomouse\n-nomusic\n-nosfx\n-nosound\n-respawn\n-fast\n"
         "-devparm\n",
         "", "HERETIC", false},
        {"turbo and savegame", kDoom, kSinglePlayer, "turbo=1\nturbo_s=$FF\nloadgame=6\n",
         "-turbo 255\n-loadgame 5\n", "", "DOOM", false},
        {"recording with its buffer", kDoom, kSinglePlayer,
         "recdemo=1\nrecdemo_s=RUN1\nmaxdemo_s=300\nplaydemo=1\nplaydemo_s=P\n",
         "-record RUN1\n-maxdemo 300\n", "", "DOOM", false},
        {"default buffer writes no line", kDoom, kSinglePlayer,
         "recdemo=1\nrecdemo_s=RUN1\nmaxdemo_s=128\n", "-record RUN1\n", "", "DOOM", false},
        {"a demo format after the buffer", kDoom2, kSinglePlayer,
         "recdemo=1\nrecdemo_s=RUN1\nmaxdemo_s=300\ndemo_format=mbf21\n",
         "-record RUN1\n-maxdemo 300\n-complevel mbf21\n", "", "DOOM2", false},
        {"a demo format is a recording's only", kDoom2, kSinglePlayer,
         "playdemo=1\nplaydemo_s=P\ndemo_format=boom\n", "-playdemo P\n", "", "DOOM2", false},
        {"playing a demo", kDoom2, kSinglePlayer, "playdemo=1\nplaydemo_s=DEMO2\n",
         "-playdemo DEMO2\n", "", "DOOM2", false},
        {"network lines stay out of a single-player start", kDoom, kSinglePlayer,
         "players2=1\nport=1\nport_str=7\ndeathmatch=1\ntimer=1\ntimer_s=5\ncom3=1\n", "", "",
         "DOOM", false},
        {"IPX: every player count that is on", kDoom, kIpxGame,
         "players0=1\nplayers2=1\nport=1\nport_str=2+3\ncooperative=1\n",
         "-nodes 2\n-nodes 4\n-port 5\n", "", "IPXSETUP", false},
        {"IPX game types and timer", kDoom2, kIpxGame,
         "players1=1\ndeathmatch=1\naltdeath=1\ntimer=1\ntimer_s=20\nskill2=1\n",
         "-nodes 3\n-deathmatch\n-deathmatch -altdeath\n-timer 20\n-skill 3\n-warp 1\n", "",
         "IPXSETUP", false},
        {"serial: dial wins over answer, first member of each group", kDoom, kSerialGame,
         "dial=1\ndial_phone=555 1234\nanswer=1\ncom4=1\ncom2=1\nirq4=1\nirq3=1\n8250=1\n"
         "port2E8=1\nport3E8=1\nport2F8=1\nbaud57600=1\nbaud14400=1\nplayers1=1\n",
         "-dial 555 1234\n-com2\n-irq3\n-8250\n-port 0x3E8\n-14400\n", "", "SERSETUP", false},
        {"serial answering", kHeretic, kSerialGame, "answer=1\nport3F8=1\nbaud9600=1\n",
         "-answer\n-port 0x3F8\n-9600\n", "", "SERSETUP", false},
        {"first add-on", kDoom, kSinglePlayer, "pwad=C:\\WADS\\ONE.WAD\nepisode1=1\n",
         "-warp 2 1\n-file C:\\WADS\\ONE.WAD\n", "C:\\WADS\\ONE.WAD", "DOOM", true},
        {"second add-on alone", kDoom2, kIpxGame, "pwad2=TWO.WAD\n", "-file TWO.WAD\n", "TWO.WAD",
         "IPXSETUP", true},
        {"both add-ons: the first is kept", kHeretic, kSerialGame, "pwad=ONE.WAD\npwad2=TWO.WAD\n",
         "-file ONE.WAD TWO.WAD\n", "ONE.WAD", "SERSETUP", true},
    };
    ExpectStartFiles(cases);
    ClearSettings();
    IsDoom2 = IsHeretic = 0;
}

// With no settings file the start is at the first level, "Hurt me plenty", no demo; a settings
// file that is there is taken as it stands, even an empty one that chooses none of them.
TEST_F(LauncherStartFiles, AFolderWithoutSettingsStartsAtTheFirstLevelHurtMePlenty) {
    const struct {
        Game game;
        const char* name;
        const char* rsp;
    } cases[] = {
        {kDoom, "DOOM", "-skill 3\n-warp 1 1\n"},
        {kDoom2, "DOOM II", "-skill 3\n-warp 1\n"},
        {kHeretic, "Heretic", "-skill 3\n-warp 1 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGame(c.game);
        std::filesystem::remove("fragdock.ini");
        ClearSettings();
        LoadSettings("fragdock.ini");
        EXPECT_TRUE(IsOn(SettingGadgets::nodemo));
        WriteResponseFile(kSinglePlayer, TakeLaunchSettings());
        EXPECT_EQ(ReadFile("fragdock.rsp"), Crlf(c.rsp));
        EXPECT_FALSE(FileExists("fragdock.ini"));

        // Read over the fresh choices: the file turns them off.
        for (const char* ini : {"", "[GADGETS]\r\n", "[GADGETS]\r\nnomouse=0\r\n"}) {
            WriteFile("fragdock.ini", ini);
            LoadSettings("fragdock.ini");
            EXPECT_FALSE(IsOn(SettingGadgets::nodemo)) << ini;
            WriteResponseFile(kSinglePlayer, TakeLaunchSettings());
            EXPECT_EQ(ReadFile("fragdock.rsp"), "") << ini;
        }
    }
}

// Any number of add-ons: every WAD in load order on the -file line (the two WAD paths
// first), every patch on a -deh line, the first WAD kept for the RunInfo file.
TEST_F(LauncherStartFiles, MoreAddOnsInLoadOrder) {
    const StartCase cases[] = {
        {"WADs and patches", kDoom2, kSinglePlayer,
         "pwad=A.WAD\npwad2=B.WAD\naddon3=X.DEH\naddon4=C.WAD\naddon5=Y.bex\naddon6=D.WAD\n",
         "-file A.WAD B.WAD C.WAD D.WAD\n-deh X.DEH Y.bex\n", "A.WAD", "DOOM2", true},
        {"a patch alone", kDoom, kSinglePlayer, "skill1=1\naddon3=ONLY.DEH\n",
         "-skill 2\n-warp 1 1\n-deh ONLY.DEH\n", "", "DOOM", false},
        {"no first WAD path: the next WAD is the first", kHeretic, kIpxGame,
         "pwad2=B.WAD\naddon3=C.WAD\naddon4=my maps\\D.WAD\n",
         "-file B.WAD C.WAD \"my maps\\D.WAD\"\n", "B.WAD", "IPXSETUP", true},
        {"only beyond the two paths", kDoom, kSinglePlayer, "addon3=C.WAD\n", "-file C.WAD\n",
         "C.WAD", "DOOM", true},
    };
    ExpectStartFiles(cases);
    // Sixteen add-ons, the most the settings hold, all on one line.
    SetGame(kDoom);
    std::string ini, rsp = "-file";
    for (int i = 1; i <= 16; i++) {
        const std::string name = "LONGER_NAME_OF_ADDON_" + std::to_string(i) + ".WAD";
        ini += (i == 1   ? "pwad"
                : i == 2 ? "pwad2"
                         : "addon" + std::to_string(i)) +
               "=" + name + "\n";
        rsp += " " + name;
    }
    EXPECT_EQ(WriteStart(ini, kSinglePlayer).rsp, Crlf(rsp + "\n"));
    ClearSettings();
    IsDoom2 = IsHeretic = 0;
}

// A loaded WAD holding a DEHACKED lump asks the DOOM ports for it with -dehlump, after the WADs;
// without one (a lump of another name, only a patch file, no file there) the lines stay.
// Heretic's ports have no such switch.
TEST_F(LauncherStartFiles, DehackedLumpOfALoadedWadIsAskedFor) {
    WriteAll("DEH.WAD", BuildWad({{"MAP01", {}}, {"DEHACKED", {'x'}}}));
    WriteAll("PLAIN.WAD", BuildWad({{"MAP01", {}}, {"DEHACKEX", {'x'}}}));
    WriteFile("X.DEH", "Patch File for DeHackEd v3.0\n");
    const struct {
        Game game;
        const char* ini;
        const char* rsp;
    } cases[] = {
        {kDoom2, "pwad=DEH.WAD\n", "-file DEH.WAD\n-dehlump\n"},
        {kDoom, "pwad=PLAIN.WAD\naddon3=DEH.WAD\naddon4=X.DEH\n",
         "-file PLAIN.WAD DEH.WAD\n-dehlump\n-deh X.DEH\n"},
        {kDoom2, "pwad=PLAIN.WAD\naddon3=X.DEH\n", "-file PLAIN.WAD\n-deh X.DEH\n"},
        {kDoom2, "pwad=MISSING.WAD\n", "-file MISSING.WAD\n"},
        {kHeretic, "pwad=DEH.WAD\n", "-file DEH.WAD\n"},
    };
    for (const auto& c : cases) {
        SetGame(c.game);
        EXPECT_EQ(WriteStart(c.ini, kSinglePlayer).rsp, Crlf(c.rsp)) << c.ini;
    }
    ClearSettings();
    IsDoom2 = IsHeretic = 0;
}

}  // namespace
