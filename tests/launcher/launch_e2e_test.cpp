// The real program started in a scratch game directory whose COMMAND.COM is a script that
// records what it was asked to run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/main_layout.h"
#include "tests/support/wad_builder.h"

namespace {

std::string ClickSingle() {
    return ClickMainButton("Start Single Player");
}

struct StartCase {
    const char* name;
    const char* gameFile;  // "doom2.exe", "Heretic.exe" or null for DOOM
    const char* ini;       // settings file lines after the header
    std::string action;    // script lines that start the game
    const char* rsp;       // expected response file
    const char* command;   // the interpreter's second argument
    bool stuffed;          // an Enter key waits for the game
};

TEST(LauncherStartE2E, ResponseFileAndCommandForEachStart) {
    const std::string single = ClickSingle();
    const std::string ipx = ClickMainButton("Start IPX Game");
    const std::string serial = ClickMainButton("Start Serial/Modem");
    const StartCase cases[] = {
        {"single", nullptr,
         "skill2=1\nepisode1=1\nlevel3=1\nnomonsters=1\npwad=C:\\WADS\\MYMAPS.WAD\n", single,
         "-skill 3\n-warp 2 4\n-nomonsters\n-file C:\\WADS\\MYMAPS.WAD\n", "DOOM @fragdock.rsp",
         true},
        {"ipx", nullptr, "players1=1\nport=1\nport_str=$10\n", ipx, "-nodes 3\n-port 16\n",
         "IPXSETUP @fragdock.rsp", false},
        {"ipx_key", "Heretic.exe", "players2=1\n", "key ShiftF2\n", "-nodes 4\n",
         "IPXSETUP @fragdock.rsp", false},
        {"serial", nullptr, "dial=1\ndial_phone=5551234\ncom2=1\nbaud38400=1\n", serial,
         "-dial 5551234\n-com2\n-38400\n", "SERSETUP @fragdock.rsp", false},
        {"serial_ports", nullptr, "port2F8=1\nport3E8=1\n", "key ShiftF3\n", "-port 0x3E8\n",
         "SERSETUP @fragdock.rsp", false},
        {"single_no_network", "doom2.exe", "deathmatch=1\ntimer=1\ntimer_s=10\n", "key ShiftF1\n",
         "", "DOOM2 @fragdock.rsp", false},
        {"doom2_warp", "doom2.exe", "episode3=1\nlevel0=1\n", single, "-warp 25\n",
         "DOOM2 @fragdock.rsp", false},
        {"empty", nullptr, "episode0=1\nlevel0=1\n", single, "", "DOOM @fragdock.rsp", false},
        {"maxdemo128", nullptr, "recdemo=1\nrecdemo_s=DEMO1\nmaxdemo_s=128K\n", single,
         "-record DEMO1\n", "DOOM @fragdock.rsp", false},
        {"maxdemo256", nullptr, "recdemo=1\nrecdemo_s=DEMO1\nmaxdemo_s=256K\n", single,
         "-record DEMO1\n-maxdemo 256\n", "DOOM @fragdock.rsp", false},
        {"loadgame", "Heretic.exe", "loadgame=1\n", single, "-loadgame 0\n",
         "HERETIC @fragdock.rsp", false},
        {"pwad2", nullptr, "pwad2=B.WAD\n", single, "-file B.WAD\n", "DOOM @fragdock.rsp", true},
        {"both_pwads", nullptr, "pwad=A.WAD\npwad2=B.WAD\n", single, "-file A.WAD B.WAD\n",
         "DOOM @fragdock.rsp", true},
    };
    for (const StartCase& c : cases) {
        std::string dir = MakeGameDir(std::string("launch-") + c.name, c.gameFile, c.ini);
        // The wait keeps the script alive while the program shuts down for the start.
        RunResult r = RunFragdock(dir, Script(c.action + "wait 5000\n"));
        EXPECT_EQ(r.status, 42) << c.name << "\n" << r.err;
        EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf(c.rsp)) << c.name;
        EXPECT_EQ(ReadFile(dir + "/args.txt"), std::string("/C\n") + c.command + "\n") << c.name;
        EXPECT_EQ(ReadFile(dir + "/key.txt").empty(), !c.stuffed) << c.name;
        // The box, seven lines each indented by eight spaces, is all that is printed.
        const std::vector<std::string> box = Lines(r.out);
        ASSERT_EQ(box.size(), 7u) << c.name;
        EXPECT_EQ(box[0].rfind("        \u2554\u2550 Fragdock \u2550", 0), 0u) << c.name;
        EXPECT_NE(box[3].find(" NOW RUNNING DOOM "), std::string::npos) << c.name;
        for (const std::string& line : box) {
            EXPECT_EQ(line.compare(0, 9, "        \xE2"), 0) << c.name << ": " << line;
        }
        // The settings of the moment of the start are kept.
        const std::string ini = ReadFile(dir + "/fragdock.ini");
        for (const std::string& line : Lines(c.ini)) {
            EXPECT_NE(ini.find("\n" + line + "\r\n"), std::string::npos) << c.name << ": " << line;
        }
    }
}

struct FieldCase {
    const char* name;
    const char* ini;       // settings before
    std::string actions;   // script lines typed on the main screen
    const char* expected;  // lines the settings file holds at the start
};

// A place on the main screen where no gadget is.
constexpr const char* kClickNowhere = "click 150 314\n";

TEST(LauncherMainScreenE2E, FieldRules) {
    using namespace SettingGadgets;
    const std::string timer = ClickMainGadget(timer_s), turbo = ClickMainGadget(turbo_s),
                      port = ClickMainGadget(port_str), buffer = ClickMainGadget(maxdemo_s),
                      record = ClickMainGadget(recdemo_s), play = ClickMainGadget(playdemo_s),
                      nowhere = kClickNowhere;
    const FieldCase cases[] = {
        {"timer clamped and ticked by Enter", "", timer + "type 500\nkey Enter\n",
         "timer=1\ntimer_s=100\n"},
        {"timer raised to 1, box untouched by a click", "", timer + "type 0\n" + nowhere,
         "timer=0\ntimer_s=1\n"},
        {"turbo clamped by Tab", "", turbo + "type 300\nkey Tab\n", "turbo=1\nturbo_s=250\n"},
        {"turbo expression", "", turbo + "type $10*2\nkey Enter\n", "turbo=1\nturbo_s=32\n"},
        {"port never negative", "", port + "type -5\nkey Enter\n", "port=1\nport_str=0\n"},
        {"a ten-digit port is cut to what the field holds", "",
         port + "type $7FFFFFFF\nkey Enter\n", "port=1\nport_str=999999999\n"},
        {"buffer in hexadecimal", "", buffer + "type $400\nkey Enter\n",
         "maxdemo_s=1024K\nrecdemo=0\n"},
        {"buffer raised to 128", "", buffer + "type 50\n" + nowhere, "maxdemo_s=128K\n"},
        {"buffer lowered to 30000", "", buffer + "type 99999\nkey Enter\n", "maxdemo_s=30000K\n"},
        {"play name selects Play", "nodemo=1\nrecdemo=1\n", play + "type DEMO3\nkey Tab\n",
         "recdemo=0\nplaydemo=1\nplaydemo_s=DEMO3\nnodemo=0\n"},
        {"record name selects Record", "playdemo=1\n", record + "type MINE\nkey Enter\n",
         "recdemo=1\nrecdemo_s=MINE\nplaydemo=0\nnodemo=0\n"},
        {"a name ended by a click changes no choice", "nodemo=1\n", play + "type DEMO3\n" + nowhere,
         "playdemo=0\nplaydemo_s=DEMO3\nnodemo=1\n"},
    };
    int n = 0;
    for (const FieldCase& c : cases) {
        std::string dir = MakeGameDir("field-" + std::to_string(n++), nullptr, c.ini);
        RunResult r = RunFragdock(dir, Script(c.actions + "key ShiftF1\nwait 5000\n"));
        EXPECT_EQ(r.status, 42) << c.name << "\n" << r.err;
        const std::string ini = ReadFile(dir + "/fragdock.ini");
        for (const std::string& line : Lines(c.expected)) {
            EXPECT_NE(ini.find("\n" + line + "\r\n"), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST(LauncherStartE2E, RunSetupKeepsTheOtherFilesAndSavesSettings) {
    std::string dir = MakeGameDir("launch-setup", nullptr, "skill4=1\n");
    WriteFile(dir + "/fragdock.rsp", "old");
    RunResult r = RunFragdock(dir, Script(ClickMainButton("Run SETUP") + "wait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C\nSETUP.EXE\n");
    EXPECT_EQ(ReadFile(dir + "/fragdock.rsp"), "old");
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
    EXPECT_EQ(r.out.find("NOW RUNNING"), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/fragdock.ini").find("skill4=1\r\n"), std::string::npos);
}

TEST(LauncherStartE2E, FailedStartComesBackWithAnError) {
    std::string dir = MakeGameDir("launch-fail", nullptr, "skill1=1\n");
    // Esc leaves the error requester, then Esc and Enter quit: were there no error requester,
    // the second Esc would cancel the quit and the script would run out.
    RunResult r = RunFragdock(dir, Script("key ShiftF1\nkey Esc\nkey Esc\nkey Enter\nwait 5000\n"),
                              {}, {"COMSPEC=/nonexistent/COMMAND.COM"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_NE(ReadFile(dir + "/fragdock.ini").find("skill1=1\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/fragdock.rsp"), "-skill 2\r\n-warp 1 1\r\n");

    // The error stands on the main screen drawn afresh, which is whole again once it is gone.
    dir = MakeGameDir("launch-fail-shots", nullptr, "");
    r = RunFragdock(
        dir,
        Script("key ShiftF1\nwait 30\nshot " + dir + "/error.png\nkey Esc\nwait 30\nshot " + dir +
               "/after.png\nkey Esc\nwait 30\nkey Enter\nwait 5000\n"),
        {}, {"COMSPEC=/nonexistent/COMMAND.COM"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-start-failed", dir + "/error.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "/after.png"));
}

TEST(LauncherStartE2E, ResponseFileNotWrittenWholeStartsNothing) {
    // Esc leaves "Can't open response file!" on the main screen; Esc and Enter then quit.
    const std::string quitAfterError =
        Script("key ShiftF1\nkey Esc\nkey Esc\nkey Enter\nwait 5000\n");
    std::string dir = MakeGameDir("launch-norsp", nullptr, "skill1=1\n");
    std::filesystem::create_directory(dir + "/fragdock.rsp");
    RunResult r = RunFragdock(dir, quitAfterError);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_FALSE(FileExists(dir + "/args.txt"));
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));

    // A full disk: the old response file stays as it was and nothing starts.
    SmallTmpfs disk("dosview-rsp", 256 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    const std::string source = MakeGameDir("launch-fullrsp", nullptr, "skill1=1\npwad=MAPS.WAD\n");
    // The game directory is the disk itself: the input script is kept beside it.
    dir = disk.Path();
    std::filesystem::copy(source, dir, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(WriteFile(dir + "/fragdock.rsp", "-old\r\n"));
    ASSERT_TRUE(disk.Fill());
    r = RunFragdock(dir, quitAfterError);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(ReadFile(dir + "/fragdock.rsp"), "-old\r\n");
    EXPECT_FALSE(FileExists(dir + "/args.txt"));
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
    EXPECT_EQ(ReadFile(dir + "/fragdock.ini"), ReadFile(source + "/fragdock.ini"));
}

TEST(LauncherStartE2E, RepeatedFailedStartsNeverOverrunTheCommand) {
    // No interpreter: each attempt fails and comes back to the error on the main screen; the
    // RunInfo file of the first keeps the splash away from the restarts.
    std::string dir = MakeGameDir("launch-refail", nullptr, "");
    std::string attempt = "key ShiftF1\nwait 30\nkey Esc\nwait 30\n";
    RunResult r = RunFragdock(
        dir,
        Script(attempt + attempt + attempt + attempt + "key Esc\nwait 30\nkey Enter\nwait 5000\n"),
        {}, {"COMSPEC=/nonexistent/COMMAND.COM"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(ReadFile(dir + "/fragdock.rsp"), "-skill 3\r\n-warp 1 1\r\n");
}

TEST(LauncherStartE2E, FifoAndDeviceInPlaceOfFilesCannotHangTheProgram) {
    // The settings file a FIFO, the help text a link to /dev/zero: a pipe is no file to read,
    // F1 says "Can't find file" (Esc), and the game starts; its settings do not replace the
    // FIFO, which stays one.
    std::string dir = MakeGameDir("launch-fifo", nullptr, "");
    ASSERT_EQ(mkfifo((dir + "/fragdock.ini").c_str(), 0666), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/FRAGDOCK.TXT").c_str()), 0);
    RunResult r = RunFragdock(
        dir, Script("key F1\nwait 30\nkey Esc\nwait 30\nkey ShiftF1\nwait 5000\n"), {}, {}, 20);
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), "-skill 3\r\n-warp 1 1\r\n");
    struct stat st;
    ASSERT_EQ(lstat((dir + "/fragdock.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A game program beside the real command interpreter that writes down its arguments.
std::string GameDirWithCommand(const std::string& name, const std::string& ini) {
    std::string dir = MakeGameDir(name, nullptr, ini);
    WriteFile(dir + "/DOOM.EXE", "#!/bin/sh\nprintf '%s\\n' \"$@\" > game.txt\nexit 42\n");
    std::filesystem::permissions(dir + "/DOOM.EXE", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    return dir;
}

const std::vector<std::string> kWithCommand = {"COMSPEC=" FRAGDOCK_BINARY_DIR "/fragdock-command"};

// A drawer typed with a blank in the file requester: the game is given the add-on that was
// inspected, as one argument, through the real command interpreter.
TEST(LauncherStartE2E, AddOnInAFolderWithABlankReachesTheGameWhole) {
    std::string dir = GameDirWithCommand("launch-blank-drawer", "");
    std::filesystem::create_directory(dir + "/my wads");
    Bytes wad = BuildWad({{"E1M3", {}}});
    WriteFile(dir + "/my wads/MAPS.WAD", std::string(wad.begin(), wad.end()));
    WriteFile(dir + "/MAPS.WAD", "another file");  // what a split path would name
    // The first add-on's button, the requester's Drawer field, a double click on the second
    // row (MAPS.WAD, after ".."); Enter answers the inspection's question.
    RunResult r = RunFragdock(
        dir,
        Script(ClickMainButton("", 0) + ClickFileRequester(FileRequesterPart::kDrawer) +
               "type my wads\nkey Enter\n" + ClickFileRequester(FileRequesterPart::kRow, 1) +
               ClickFileRequester(FileRequesterPart::kRow, 1) + "key Enter\n" + ClickSingle() +
               "wait 5000\n"),
        {}, kWithCommand);
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_NE(ReadFile(dir + "/fragdock.ini").find("\npwad=my wads\\MAPS.WAD\r\n"),
              std::string::npos);
    std::vector<std::string> expected = {
        "-skill", "3", "-warp", "1", "3", "-file", dir + "/my wads/MAPS.WAD"};
    EXPECT_EQ(Lines(ReadFile(dir + "/game.txt")), expected);
}

// A demo name with a blank starts nothing: the game would record over my.lmp.
TEST(LauncherStartE2E, DemoNameWithABlankStartsNothing) {
    for (const char* ini : {"recdemo=1\nrecdemo_s=my x\n", "playdemo=1\nplaydemo_s=my x\n"}) {
        SCOPED_TRACE(ini);
        std::string dir = GameDirWithCommand("launch-blank-demo", ini);
        WriteFile(dir + "/my.lmp", "kept");
        // Esc leaves the error; then Esc and Enter quit (a start would have ended the run).
        RunResult r = RunFragdock(
            dir, Script("key ShiftF1\nwait 30\nkey Esc\nkey Esc\nkey Enter\nwait 5000\n"), {},
            kWithCommand);
        EXPECT_EQ(r.status, 123) << r.err;
        EXPECT_FALSE(FileExists(dir + "/game.txt"));
        EXPECT_FALSE(FileExists(dir + "/fragdock.rsp"));
        EXPECT_EQ(ReadFile(dir + "/my.lmp"), "kept");
    }
}

TEST(LauncherStartE2E, QuitAsksFirst) {
    std::string dir = MakeGameDir("launch-quit", nullptr, "");
    // Esc, then Cancel (Esc): still running until the script ends.
    RunResult r = RunFragdock(dir, Script("key Esc\nkey Esc\n"));
    EXPECT_EQ(r.status, 3) << r.err;
    // Esc, then OK (Enter): status 123, nothing printed, no settings written.
    r = RunFragdock(dir, Script("key Esc\nkey Enter\nwait 5000\n"));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(FileExists(dir + "/fragdock.ini"));
    // The interrupt key ends the program at once.
    r = RunFragdock(dir, Script("interrupt\nwait 5000\n"));
    EXPECT_EQ(r.status, 123) << r.err;
}

}  // namespace
