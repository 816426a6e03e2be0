// fragdock-port's wrappers with a stand-in port on the PATH, and the demo game directory with
// the real chocolate-doom, headless, through fragdock-command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class PortTest : public HostFolderTest {
protected:
    void SetUp() override {
        MakeRoot("port");
        WriteHostFile(bin_ / "chocolate-doom", kEchoScript, true);
        WriteHostFile(bin_ / "chocolate-doom-setup", kEchoScript, true);
        fs::create_directories(game_);
    }

    RunResult Port(const std::string& port) {
        // Only the test's own ports and WADs count, whatever the machine has installed.
        return RunShell(root_, root_,
                        "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                            " FRAGDOCK_WAD_PATH=" + ShellQuoted((root_ / "wads").string()) +
                            " " FRAGDOCK_BINARY_DIR "/fragdock-port " +
                            ShellQuoted(game_.string()) + " " + port);
    }
    RunResult Wrapper(const std::string& line, const std::string& env = "") {
        return RunShell(root_, game_, "env -u FRAGDOCK_NET_JOIN " + env + " ./" + line);
    }
};

TEST_F(PortTest, WrappersStartThePortWithTheGameDirectorysFiles) {
    WriteHostFile(game_ / "DOOM2.wad", "");
    WriteHostFile(game_ / "doom2.exe", "an old one");
    RunResult r = Port("chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(game_ / "doom2.exe"));  // replaced, not doubled
    for (const char* name : {"DOOM2.EXE", "SETUP.EXE", "IPXSETUP.EXE", "SERSETUP.EXE"}) {
        EXPECT_EQ(ReadFile(game_ / name).rfind("#!/bin/sh\n", 0), 0u) << name;
    }
    std::string port = (bin_ / "chocolate-doom").string();
    std::vector<std::string> common = {
        "ran chocolate-doom", "-iwad",    "DOOM2.wad", "-config", "default.cfg", "-extraconfig",
        "chocolate-doom.cfg", "-savedir", "."};
    auto with = [&common](std::vector<std::string> more) {
        std::vector<std::string> all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };

    struct Case {
        std::string line;
        std::string env;
        std::vector<std::string> args;
        std::vector<std::string> complaints;  // what must be said on standard error
    } cases[] = {
        {"DOOM2.EXE -warp 7 'a b' '$x;'", "", with({"-warp", "7", "a b", "$x;"}), {}},
    };
    for (const Case& c : cases) {
        RunResult run = Wrapper(c.line, c.env);
        EXPECT_EQ(Lines(run.out), c.args) << c.line;
        for (const std::string& complaint : c.complaints) {
            EXPECT_NE(run.err.find(complaint), std::string::npos) << c.line << ": " << run.err;
        }
        if (c.complaints.empty()) {
            EXPECT_EQ(run.err, "") << c.line;
        }
    }
    RunResult setup = Wrapper("SETUP.EXE");
    std::vector<std::string> expected = {"ran chocolate-doom-setup", "-config", "default.cfg",
                                         "-extraconfig", "chocolate-doom.cfg"};
    EXPECT_EQ(Lines(setup.out), expected);
}

TEST_F(PortTest, PicksTheGameByItsMainWadAndRefusesWhatCannotWork) {
    WriteHostFile(game_ / "doom1.wad", "");
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    EXPECT_TRUE(fs::exists(game_ / "DOOM.EXE"));
    EXPECT_FALSE(fs::exists(game_ / "DOOM2.EXE"));

    EXPECT_EQ(Port("chocolate-heretic").status, 1);  // no Heretic WAD here
    EXPECT_EQ(Port("crispy-doom").status, 1);        // not installed
    EXPECT_EQ(Port("vanilla").status, 1);
    fs::remove(game_ / "doom1.wad");
    RunResult r = Port("chocolate-doom");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no main WAD"), std::string::npos);

    // An unknown port is told the ones there are.
    r = Port("vanilla");
    for (const char* known : {"chocolate-doom", "crispy-doom", "chocolate-heretic",
                              "crispy-heretic", "woof", "dsda-doom", "dsda-heretic"}) {
        EXPECT_NE(r.err.find(known), std::string::npos) << r.err;
    }
}

// Each port gets what it accepts: the rest is dropped with a line on standard error, never
// passed so that the port refuses to start. SETUP.EXE is that port's, whatever was there.
TEST_F(PortTest, EachPortIsGivenOnlyWhatItAccepts) {
    for (const char* program :
         {"crispy-doom", "crispy-setup", "chocolate-heretic", "chocolate-heretic-setup",
          "crispy-heretic", "woof", "woof-setup", "dsda-doom", "dsda-heretic"}) {
        WriteHostFile(bin_ / program, kEchoScript, true);
    }
    WriteHostFile(game_ / "doom2.wad", "");
    WriteHostFile(game_ / "heretic.wad", "");
    const std::string line =
        " -skill 3 -nomouse -turbo 150 -deathmatch -altdeath -fast -devparm -loadgame 2 -record "
        "D -maxdemo 5 -file a.wad b.wad";
    struct Case {
        const char* port;
        const char* program;
        const char* args;  // after "ran PORT", one word a line
        std::vector<std::string> dropped;
        std::vector<std::string> setup;  // SETUP.EXE's output
        int setupStatus;
    } cases[] = {
        {"chocolate-doom",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -extraconfig chocolate-doom.cfg -savedir . "
         "-skill 3 -nomouse -turbo 150 -deathmatch -altdeath -fast -devparm -loadgame 2 "
         "-record D -maxdemo 5 -file a.wad b.wad",
         {},
         {"ran chocolate-doom-setup", "-config", "default.cfg", "-extraconfig",
          "chocolate-doom.cfg"},
         0},
        {"crispy-doom",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -extraconfig crispy-doom.cfg -savedir . "
         "-skill 3 -nomouse -turbo 150 -deathmatch -altdeath -fast -devparm -loadgame 2 "
         "-record D -maxdemo 5 -file a.wad b.wad",
         {},
         {"ran crispy-setup", "-game", "doom", "-config", "default.cfg", "-extraconfig",
          "crispy-doom.cfg"},
         0},
        {"woof",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -save . -skill 3 -turbo 150 -deathmatch "
         "-altdeath -fast -devparm -loadgame 2 -record D -maxdemo 5 -file a.wad b.wad",
         {"woof has no -nomouse; dropped"},
         {"ran woof-setup", "-config", "default.cfg"},
         0},
        {"dsda-doom",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -save . -skill 3 -nomouse -turbo 150 "
         "-deathmatch -altdeath -fast -devparm -record D -file a.wad b.wad -complevel 2",
         {"dsda-doom has no -loadgame 2; dropped", "dsda-doom has no -maxdemo 5; dropped"},
         {"dsda-doom has no set-up program: its settings are in the game's own menu."},
         0},
        {"chocolate-heretic",
         "HERETIC.EXE",
         "-iwad heretic.wad -config default.cfg -extraconfig chocolate-heretic.cfg "
         "-savedir . -skill 3 -nomouse -deathmatch -loadgame 2 -record D -maxdemo 5 "
         "-file a.wad b.wad",
         {"has no -turbo 150; dropped", "has no -altdeath; dropped", "has no -fast; dropped",
          "has no -devparm; dropped"},
         {"ran chocolate-heretic-setup", "-config", "default.cfg", "-extraconfig",
          "chocolate-heretic.cfg"},
         0},
        {"crispy-heretic",
         "HERETIC.EXE",
         "-iwad heretic.wad -config default.cfg -extraconfig crispy-heretic.cfg -savedir "
         ". -skill 3 -nomouse -deathmatch -fast -loadgame 2 -record D -maxdemo 5 -file "
         "a.wad b.wad",
         {"has no -turbo 150; dropped", "has no -altdeath; dropped", "has no -devparm; dropped"},
         {"ran crispy-setup", "-game", "heretic", "-config", "default.cfg", "-extraconfig",
          "crispy-heretic.cfg"},
         0},
        {"dsda-heretic",
         "HERETIC.EXE",
         "-iwad heretic.wad -config default.cfg -save . -skill 3 -nomouse -turbo 150 "
         "-deathmatch -altdeath -fast -devparm -record D -file a.wad b.wad",
         {"dsda-heretic has no -loadgame 2; dropped", "dsda-heretic has no -maxdemo 5; dropped"},
         {"dsda-heretic has no set-up program: its settings are in the game's own menu."},
         0},
    };
    for (const Case& c : cases) {
        RunResult made = Port(c.port);
        ASSERT_EQ(made.status, 0) << c.port << ": " << made.err;
        // Only this game's program: fragdock would take a DOOM II wrapper left behind first.
        int programs = 0;
        for (const char* name : {"DOOM2.EXE", "DOOM.EXE", "HERETIC.EXE"}) {
            programs += fs::exists(game_ / name);
        }
        EXPECT_EQ(programs, 1) << c.port;
        RunResult run = Wrapper(std::string(c.program) + line);
        std::vector<std::string> expected = {std::string("ran ") + c.port};
        const std::vector<std::string> args = Words(c.args);
        expected.insert(expected.end(), args.begin(), args.end());
        EXPECT_EQ(Lines(run.out), expected) << c.port;
        EXPECT_EQ(Lines(run.err).size(), c.dropped.size()) << c.port << ": " << run.err;
        for (const std::string& said : c.dropped) {
            EXPECT_NE(run.err.find(said), std::string::npos) << c.port << ": " << run.err;
        }
        RunResult setup = Wrapper("SETUP.EXE");
        EXPECT_EQ(Lines(setup.out), c.setup) << c.port;
        EXPECT_EQ(setup.status, c.setupStatus) << c.port;
    }
    // A real DOS program of another game is no wrapper of ours and stays.
    WriteHostFile(game_ / "DOOM.EXE", "MZ");
    ASSERT_EQ(Port("dsda-heretic").status, 0);
    EXPECT_EQ(ReadFile(game_ / "DOOM.EXE"), "MZ");

    // A demo recorded at a compatibility of the player's own keeps it.
    ASSERT_EQ(Port("dsda-doom").status, 0);
    RunResult own = Wrapper("DOOM2.EXE -record D -complevel 9");
    EXPECT_EQ(Lines(own.out).back(), "9");
    EXPECT_EQ(own.out.find("-complevel 2"), std::string::npos);

    // A set-up program that is missing: SETUP.EXE says so rather than starting the last one.
    fs::remove(bin_ / "woof-setup");
    ASSERT_EQ(Port("woof").status, 0);
    RunResult missing = Wrapper("SETUP.EXE");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("woof-setup is not installed"), std::string::npos);
}

// The main WAD: the game's names in DIR first, then Freedoom's, then the WAD folders; it is
// linked under the name the map viewer opens and given to the port under one it knows.
TEST_F(PortTest, FindsTheMainWadAndLinksItUnderTheGamesName) {
    fs::path wads = root_ / "wads";
    struct Case {
        std::vector<std::string> inDir;
        std::vector<std::string> inWads;  // in FRAGDOCK_WAD_PATH's folder
        const char* program;
        const char* iwad;
        const char* link;    // made in DIR; "" when none
        std::string target;  // of that link
    } cases[] = {
        {{"DOOM2.WAD"}, {}, "DOOM2.EXE", "DOOM2.WAD", "", ""},
        {{"tnt.wad"}, {}, "DOOM2.EXE", "tnt.wad", "doom2.wad", "tnt.wad"},
        {{"freedoom1.wad"}, {"freedoom2.wad"}, "DOOM.EXE", "doom.wad", "doom.wad", "freedoom1.wad"},
        {{"freedoom2.wad", "doom.wad"}, {}, "DOOM.EXE", "doom.wad", "", ""},
        {{},
         {"freedoom1.wad", "freedoom2.wad"},
         "DOOM2.EXE",
         "doom2.wad",
         "doom2.wad",
         (wads / "freedoom2.wad").string()},
        {{}, {"doom1.wad"}, "DOOM.EXE", "doom.wad", "doom.wad", (wads / "doom1.wad").string()},
    };
    for (const Case& c : cases) {
        fs::remove_all(game_);
        fs::remove_all(wads);
        fs::create_directories(game_);
        fs::create_directories(wads);
        for (const std::string& name : c.inDir) {
            WriteHostFile(game_ / name, "");
        }
        for (const std::string& name : c.inWads) {
            WriteHostFile(wads / name, "");
        }
        std::string what = c.inDir.empty() ? "WAD folder" : c.inDir[0];
        RunResult r = Port("chocolate-doom");
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        RunResult run = Wrapper(c.program);
        ASSERT_GE(Lines(run.out).size(), 3u) << what;
        EXPECT_EQ(Lines(run.out)[2], c.iwad) << what;
        if (c.link[0] != '\0') {
            EXPECT_EQ(fs::read_symlink(game_ / c.link).string(), c.target) << what;
        }
        EXPECT_EQ(fs::exists(game_ / "DOOM2.EXE") + fs::exists(game_ / "DOOM.EXE"), 1) << what;
    }

    // DOOMWADDIR comes before Debian's folder: its DOOM is taken over a DOOM II found there.
    fs::remove_all(game_);
    fs::create_directories(game_);
    fs::remove_all(wads);
    WriteHostFile(wads / "freedoom1.wad", "");
    RunResult r = RunShell(root_, root_,
                           "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                               " DOOMWADDIR=" + ShellQuoted(wads.string()) +
                               " " FRAGDOCK_BINARY_DIR "/fragdock-port " +
                               ShellQuoted(game_.string()) + " chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::read_symlink(game_ / "doom.wad"), wads / "freedoom1.wad");

    // WAD folders named from where the tool runs: the link leads to the WAD from DIR too.
    for (const char* variable : {"FRAGDOCK_WAD_PATH", "DOOMWADDIR"}) {
        for (const char* name : {"freedoom2.wad", "doom2.wad"}) {
            const std::string what = std::string(variable) + " " + name;
            fs::remove_all(game_);
            fs::create_directories(game_);
            fs::remove_all(wads);
            WriteHostFile(wads / name, "");
            r = RunShell(
                root_.string(), root_.string(),
                "env -u FRAGDOCK_WAD_PATH FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) + " " +
                    variable + "=./wads " FRAGDOCK_BINARY_DIR "/fragdock-port game chocolate-doom");
            ASSERT_EQ(r.status, 0) << what << ": " << r.err;
            EXPECT_TRUE(fs::is_regular_file(game_ / "doom2.wad")) << what;
            EXPECT_TRUE(fs::read_symlink(game_ / "doom2.wad").is_absolute()) << what;
            EXPECT_EQ(Lines(Wrapper("DOOM2.EXE").out)[2], "doom2.wad") << what;
        }
    }
    fs::remove_all(game_);
    fs::create_directories(game_);

    // Heretic: the viewer opens HERETIC1.WAD, the port is given the full game.
    WriteHostFile(bin_ / "chocolate-heretic", kEchoScript, true);
    WriteHostFile(game_ / "heretic.wad", "");
    ASSERT_EQ(Port("chocolate-heretic").status, 0);
    EXPECT_EQ(fs::read_symlink(game_ / "heretic1.wad"), "heretic.wad");
    EXPECT_EQ(Lines(Wrapper("HERETIC.EXE").out)[2], "heretic.wad");
}

// The rest of a complete game directory: the shipped files, the port's configuration with
// chat macros and no ENDOOM wait, the modem configuration; what the player changed stays.
TEST_F(PortTest, MakesACompleteGameDirectoryAndKeepsThePlayersFiles) {
    WriteHostFile(game_ / "doom2.wad", "");
    WriteHostFile(bin_ / "woof", kEchoScript, true);
    WriteHostFile(bin_ / "dsda-doom", kEchoScript, true);
    fs::path assets = fs::path(FRAGDOCK_SOURCE_DIR) / "assets";
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    for (const auto& entry : fs::directory_iterator(assets)) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(game_ / name), ReadFile(entry.path())) << name;
    }
    std::string cfg = ReadFile(game_ / "default.cfg");
    EXPECT_NE(cfg.find("chatmacro0                    \"No\"\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("chatmacro9                    \"Yes\"\n"), std::string::npos) << cfg;
    EXPECT_EQ(ReadFile(game_ / "chocolate-doom.cfg"), "show_endoom 0\n");
    EXPECT_EQ(ReadFile(game_ / "modem.cfg"), "ATZ\r\n+++ATH0\r\n14400\r\nHayes compatible\r\n\r\n");

    // The player's files survive porting again, to another port too; a shipped file that was
    // changed is brought back.
    const char* kept[] = {"default.cfg", "MIDPAK.ADV",   "MIDPAK.COM",
                          "modem.cfg",   "DOOMSAV0.DSG", "chocolate-doom.cfg"};
    for (const char* name : kept) {
        WriteHostFile(game_ / name, std::string("mine: ") + name);
    }
    WriteHostFile(game_ / "FRAGDOCK.TXT", "old help");
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    ASSERT_EQ(Port("woof").status, 0);
    for (const char* name : kept) {
        EXPECT_EQ(ReadFile(game_ / name), std::string("mine: ") + name) << name;
    }
    EXPECT_EQ(ReadFile(game_ / "FRAGDOCK.TXT"), ReadFile(assets / "FRAGDOCK.TXT"));

    // Each port's own configuration: Woof's one file switches ENDOOM off beside the macros;
    // DSDA keeps no chat macros and saves straight into the directory.
    struct Fresh {
        const char* port;
        std::vector<std::string> lines;  // the first lines of default.cfg
        size_t count;
    } fresh[] = {
        {"woof", {"show_endoom 0", "chatmacro0                    \"No\""}, 11},
        {"dsda-doom", {"dsda_organized_saves 0"}, 1},
    };
    for (const Fresh& f : fresh) {
        fs::remove(game_ / "default.cfg");
        ASSERT_EQ(Port(f.port).status, 0);
        std::vector<std::string> lines = Lines(ReadFile(game_ / "default.cfg"));
        ASSERT_EQ(lines.size(), f.count) << f.port;
        for (size_t i = 0; i < f.lines.size(); i++) {
            EXPECT_EQ(lines[i], f.lines[i]) << f.port;
        }
    }
}

// The README's demo directory and a real game: a recorded demo with a small buffer makes the
// port end by itself; its header holds what the response file asked for.
TEST_F(PortTest, DemoDirectoryRunsTheRealPortHeadless) {
    if (!fs::exists("/usr/games/chocolate-doom") ||
        !fs::exists("/usr/share/games/doom/freedoom2.wad")) {
        GTEST_SKIP() << "chocolate-doom or freedoom not installed";
    }
    fs::path demo = root_ / "demo";
    std::string make = std::string("FRAGDOCK_BUILD_DIR=") + FRAGDOCK_BINARY_DIR + " " +
                       FRAGDOCK_SOURCE_DIR "/scripts/make-demo.sh doom2 " +
                       ShellQuoted(demo.string());
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);
    EXPECT_EQ(ReadFile(demo / "modem.cfg"), "ATZ\r\n+++ATH0\r\n14400\r\nHayes compatible\r\n\r\n");
    WriteHostFile(demo / "default.cfg", "chatmacro0 \"kept\"\n");
    WriteHostFile(demo / "modem.cfg", "mine\r\n");
    WriteHostFile(demo / "MIDPAK.ADV", ReadFile(demo / "SBFM.ADV"));  // as the music set-up does
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);  // again: nothing the player made is lost
    EXPECT_EQ(ReadFile(demo / "default.cfg"), "chatmacro0 \"kept\"\n");
    EXPECT_EQ(ReadFile(demo / "modem.cfg"), "mine\r\n");
    EXPECT_EQ(ReadFile(demo / "MIDPAK.ADV"), ReadFile(demo / "SBFM.ADV"));
    fs::remove(demo / "default.cfg");
    ASSERT_EQ(RunShell(root_, root_, make).status, 0);
    std::string cfg = ReadFile(demo / "default.cfg");
    for (int i = 0; i < 10; i++) {
        EXPECT_NE(cfg.find("chatmacro" + std::to_string(i) + " "), std::string::npos) << i;
    }
    EXPECT_NE(ReadFile(demo / "chocolate-doom.cfg").find("show_endoom"), std::string::npos);

    WriteHostFile(demo / "fragdock.rsp",
                  "-skill 4\r\n-warp 7\r\n-nomonsters\r\n-record DEMO1\r\n"
                  "-maxdemo 1\r\n");
    RunResult run = RunShell(root_, demo,
                             "HOME=" + ShellQuoted(root_.string()) +
                                 " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
                                 FRAGDOCK_BINARY_DIR "/fragdock-command /C 'DOOM2 @fragdock.rsp'");
    ASSERT_NE(run.status, 124) << "the port did not end by itself";
    std::string header = ReadFile(demo / "DEMO1.lmp").substr(0, 13);
    ASSERT_EQ(header.size(), 13u) << run.out << run.err;
    EXPECT_EQ(header[1], 3);  // skill 4, counted from 0
    EXPECT_EQ(header[2], 1);  // episode
    EXPECT_EQ(header[3], 7);  // map
    EXPECT_NE(header[7], 0);  // no monsters
    EXPECT_EQ(header[4], 0);  // no deathmatch
}

// Installed, the tool takes the shipped files from ../share/fragdock beside its own folder, not
// from the tree it was built in.
TEST_F(PortTest, InstalledToolShipsTheInstalledFiles) {
    fs::path inst = root_ / "inst";
    fs::create_directories(inst / "bin");
    fs::copy_file(FRAGDOCK_BINARY_DIR "/fragdock-port", inst / "bin" / "fragdock-port");
    WriteHostFile(inst / "share" / "fragdock" / "FRAGDOCK.TXT", "installed help");
    WriteHostFile(game_ / "doom2.wad", "");
    RunResult r = RunShell(root_, root_,
                           "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) + " " +
                               ShellQuoted((inst / "bin" / "fragdock-port").string()) + " " +
                               ShellQuoted(game_.string()) + " chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(game_ / "FRAGDOCK.TXT"), "installed help");
    EXPECT_FALSE(fs::exists(game_ / "SBFM.ADV"));
}

// The port's folders are searched as the PATH is: a relative folder from the current
// directory, and the wrapper, run in the game directory, still finds the program.
TEST_F(PortTest, ARelativePortFolderIsTakenFromTheCurrentDirectory) {
    WriteHostFile(game_ / "DOOM2.wad", "");
    RunResult r =
        RunShell(root_, root_,
                 "FRAGDOCK_PORT_PATH=missing:bin FRAGDOCK_WAD_PATH=wads " FRAGDOCK_BINARY_DIR
                 "/fragdock-port " +
                     ShellQuoted(game_.string()) + " chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult run = Wrapper("DOOM2.EXE");
    ASSERT_FALSE(Lines(run.out).empty()) << run.err;
    EXPECT_EQ(Lines(run.out)[0], "ran chocolate-doom");
}

}  // namespace
