// fragdock-port's wrappers with a stand-in port on the PATH, and the demo game directory with
// the real chocolate-doom, headless, through fragdock-command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class ToolsPort : public HostFolderTest {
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

TEST_F(ToolsPort, WrappersStartThePortWithTheGameDirectorysFiles) {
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
        {"DOOM2.EXE -warp 7 'a b' '$x;'",
         "",
         with({"-statdump", "statdump.txt", "-warp", "7", "a b", "$x;"}),
         {}},
        // What the statistics switch, the -complevel drop and the -dehlump line look at is
        // never run and never splits an argument.
        {"DOOM2.EXE -complevel '$(>pwned)' ';x' -file '-y z.wad' '`>pwned`' -dehlump",
         "",
         with({"-statdump", "statdump.txt", ";x", "-file", "-y z.wad", "`>pwned`", "-dehlump"}),
         {"one format only; -complevel $(>pwned) dropped"}},
        {"DOOM2.EXE -playdemo '$(>pwned) -x' -complevel",
         "",
         with({"-playdemo", "$(>pwned) -x"}),
         {"one format only; -complevel dropped"}},
        {"DOOM2.EXE -file '-playdemo;' \"$(printf 'a\\tb')\"",
         "",
         with({"-statdump", "statdump.txt", "-file", "-playdemo;", "a\tb"}),
         {}},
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
        EXPECT_FALSE(fs::exists(game_ / "pwned")) << c.line;
    }
    RunResult setup = Wrapper("SETUP.EXE");
    std::vector<std::string> expected = {"ran chocolate-doom-setup", "-config", "default.cfg",
                                         "-extraconfig", "chocolate-doom.cfg"};
    EXPECT_EQ(Lines(setup.out), expected);
}

TEST_F(ToolsPort, PicksTheGameByItsMainWadAndRefusesWhatCannotWork) {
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
TEST_F(ToolsPort, EachPortIsGivenOnlyWhatItAccepts) {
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
         "-statdump statdump.txt -skill 3 -nomouse -turbo 150 -deathmatch -altdeath -fast -devparm "
         "-loadgame 2 "
         "-record D -maxdemo 5 -file a.wad b.wad",
         {},
         {"ran chocolate-doom-setup", "-config", "default.cfg", "-extraconfig",
          "chocolate-doom.cfg"},
         0},
        {"crispy-doom",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -extraconfig crispy-doom.cfg -savedir . "
         "-levelstat -skill 3 -nomouse -turbo 150 -deathmatch -altdeath -fast -devparm -loadgame 2 "
         "-record D -maxdemo 5 -file a.wad b.wad",
         {},
         {"ran crispy-setup", "-game", "doom", "-config", "default.cfg", "-extraconfig",
          "crispy-doom.cfg"},
         0},
        {"woof",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -save . -levelstat -skill 3 -turbo 150 -deathmatch "
         "-altdeath -fast -devparm -loadgame 2 -record D -maxdemo 5 -file a.wad b.wad",
         {"woof has no -nomouse; dropped"},
         {"woof has no set-up program for its settings (woof-setup only starts network games): "
          "they are in the game's own menu, kept in default.cfg here."},
         0},
        {"dsda-doom",
         "DOOM2.EXE",
         "-iwad doom2.wad -config default.cfg -save . -levelstat -skill 3 -nomouse -turbo 150 "
         "-deathmatch -altdeath -fast -devparm -record D -file a.wad b.wad -complevel 2",
         {"dsda-doom has no -loadgame 2; dropped", "dsda-doom has no -maxdemo 5; dropped"},
         {"dsda-doom has no set-up program: its settings are in the game's own menu.",
          "It has no chat: chat macros are not used."},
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
         ". -levelstat -skill 3 -nomouse -deathmatch -fast -loadgame 2 -record D -maxdemo 5 -file "
         "a.wad b.wad",
         {"has no -turbo 150; dropped", "has no -altdeath; dropped", "has no -devparm; dropped"},
         {"ran crispy-setup", "-game", "heretic", "-config", "default.cfg", "-extraconfig",
          "crispy-heretic.cfg"},
         0},
        {"dsda-heretic",
         "HERETIC.EXE",
         "-iwad heretic.wad -config default.cfg -save . -levelstat -skill 3 -nomouse -turbo 150 "
         "-deathmatch -altdeath -fast -devparm -record D -file a.wad b.wad",
         {"dsda-heretic has no -loadgame 2; dropped", "dsda-heretic has no -maxdemo 5; dropped"},
         {"dsda-heretic has no set-up program: its settings are in the game's own menu.",
          "It has no chat: chat macros are not used."},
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
        std::error_code ignored;
        fs::remove(game_ / "fragdock.msg", ignored);
        RunResult setup = Wrapper("SETUP.EXE");
        EXPECT_EQ(Lines(setup.out), c.setup) << c.port;
        EXPECT_EQ(setup.status, c.setupStatus) << c.port;
        // Where no set-up program runs, the window says what the terminal says.
        if (c.setup.empty() || c.setup[0].rfind("ran ", 0) != 0) {
            std::string notice = "Notice\r\n";
            for (const std::string& said : c.setup) {
                notice += said + "\r\n";
            }
            EXPECT_EQ(ReadFile(game_ / "fragdock.msg"), notice) << c.port;
        } else {
            EXPECT_FALSE(fs::exists(game_ / "fragdock.msg")) << c.port;
        }
    }
    // A real DOS program of another game is no wrapper of ours and stays.
    WriteHostFile(game_ / "DOOM.EXE", "MZ");
    ASSERT_EQ(Port("dsda-heretic").status, 0);
    EXPECT_EQ(ReadFile(game_ / "DOOM.EXE"), "MZ");

    // A demo recorded at a compatibility of the player's own keeps it.
    ASSERT_EQ(Port("dsda-doom").status, 0);
    RunResult own = Wrapper("DOOM2.EXE -record D -complevel 9");
    EXPECT_NE(own.out.find("-complevel\n9\n"), std::string::npos);
    EXPECT_EQ(own.out.find("-complevel 2"), std::string::npos);

    // A set-up program that is missing: SETUP.EXE says so rather than starting the last one.
    fs::remove(bin_ / "crispy-setup");
    ASSERT_EQ(Port("crispy-doom").status, 0);
    RunResult missing = Wrapper("SETUP.EXE");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("crispy-setup is not installed"), std::string::npos);
}

// A demo holds its own level and skill: where a port reads -warp while playing one as a skip
// to that map (so the demo would end at once), a demo start gives it neither; the others, and
// any start that is no demo, get them as they are.
TEST_F(ToolsPort, ADemoIsPlayedFromItsOwnLevel) {
    for (const char* program : {"crispy-doom", "woof", "dsda-doom", "chocolate-heretic",
                                "crispy-heretic", "dsda-heretic"}) {
        WriteHostFile(bin_ / program, kEchoScript, true);
    }
    struct Case {
        const char* port;
        const char* wad;
        const char* line;
        const char* args;                  // what the port gets after its files
        std::vector<std::string> dropped;  // said on standard error
    } cases[] = {
        {"chocolate-doom",
         "doom2.wad",
         "DOOM2.EXE -skill 4 -warp 7 -playdemo D",
         "-skill 4 -warp 7 -playdemo D",
         {}},
        {"crispy-doom",
         "doom2.wad",
         "DOOM2.EXE -skill 4 -warp 7 -playdemo D",
         "-playdemo D",
         {"-skill 4 dropped", "-warp 7 dropped"}},
        {"woof",
         "doom2.wad",
         "DOOM2.EXE -warp 7 -timedemo D -file a.wad",
         "-timedemo D -file a.wad",
         {"-warp 7 dropped"}},
        {"dsda-doom",
         "doom2.wad",
         "DOOM2.EXE -playdemo D -skill 2 -warp 31 -nomonsters",
         "-playdemo D -nomonsters",
         {"-skill 2 dropped", "-warp 31 dropped"}},
        // DOOM's -warp names an episode and a map.
        {"dsda-doom",
         "doom.wad",
         "DOOM.EXE -skill 3 -warp 2 4 -playdemo D",
         "-playdemo D",
         {"-skill 3 dropped", "-warp 2 4 dropped"}},
        {"dsda-doom",
         "doom.wad",
         "DOOM.EXE -skill 3 -warp 2 4 -record D",
         "-levelstat -skill 3 -warp 2 4 -record D -complevel 3",
         {}},
        {"dsda-heretic",
         "heretic.wad",
         "HERETIC.EXE -skill 3 -warp 2 4 -playdemo D",
         "-playdemo D",
         {"-skill 3 dropped", "-warp 2 4 dropped"}},
        {"crispy-heretic",
         "heretic.wad",
         "HERETIC.EXE -skill 3 -warp 2 4 -playdemo D",
         "-skill 3 -warp 2 4 -playdemo D",
         {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(game_);
        fs::create_directories(game_);
        WriteHostFile(game_ / c.wad, "");
        ASSERT_EQ(Port(c.port).status, 0) << c.port;
        RunResult run = Wrapper(c.line);
        std::vector<std::string> out = Lines(run.out);
        // "ran PORT", then -iwad WAD -config default.cfg [-extraconfig FILE] SAVE .
        const size_t files =
            std::string(c.port).rfind("dsda", 0) == 0 || c.port == std::string("woof") ? 7 : 9;
        ASSERT_GE(out.size(), files) << c.line;
        std::vector<std::string> rest(out.begin() + files, out.end());
        EXPECT_EQ(rest, Words(c.args)) << c.port << ": " << c.line;
        EXPECT_EQ(Lines(run.err).size(), c.dropped.size()) << c.port << ": " << run.err;
        for (const std::string& said : c.dropped) {
            EXPECT_NE(run.err.find("the demo holds its own level and skill; " + said),
                      std::string::npos)
                << c.port << ": " << run.err;
        }
    }
}

// fragdock's demo format words become each port's own -complevel value; a port that records one
// format drops them with a line. The game program says which formats its port offers.
TEST_F(ToolsPort, DemoFormatsBecomeThePortsOwnSwitch) {
    for (const char* program : {"woof", "dsda-doom", "crispy-heretic"}) {
        WriteHostFile(bin_ / program, kEchoScript, true);
    }
    struct Case {
        const char* port;
        const char* wad;
        const char* line;
        const char* args;     // what the port gets after its files (its statistics switch first)
        const char* dropped;  // said on standard error; null: nothing
    } cases[] = {
        {"woof", "doom2.wad", "DOOM2.EXE -record D -complevel mbf21",
         "-levelstat -record D -complevel mbf21", nullptr},
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel vanilla",
         "-levelstat -record D -complevel 2", nullptr},
        {"dsda-doom", "doom.wad", "DOOM.EXE -record D -complevel vanilla -file a.wad",
         "-levelstat -record D -complevel 3 -file a.wad", nullptr},
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -complevel boom -record D",
         "-levelstat -complevel 9 -record D", nullptr},
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel mbf",
         "-levelstat -record D -complevel 11", nullptr},
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel mbf21",
         "-levelstat -record D -complevel 21", nullptr},
        // A number of the player's own stays.
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel 17",
         "-levelstat -record D -complevel 17", nullptr},
        {"chocolate-doom", "doom2.wad", "DOOM2.EXE -record D -complevel boom -nomonsters",
         "-statdump statdump.txt -record D -nomonsters",
         "chocolate-doom records demos in one format only; -complevel boom dropped"},
        {"crispy-heretic", "heretic.wad", "HERETIC.EXE -record D -complevel mbf",
         "-levelstat -record D",
         "crispy-heretic records demos in one format only; -complevel mbf dropped"},
        // A value that is none of the words goes through as one argument, never run.
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel 'mbf;$(>pwned)' '`>pwned`'",
         "-levelstat -record D -complevel mbf;$(>pwned) `>pwned`", nullptr},
        {"woof", "doom2.wad", "DOOM2.EXE -record D -complevel '$(>pwned)' -dehlump",
         "-levelstat -record D -complevel $(>pwned)", "woof has no -dehlump; dropped"},
        // An empty value stays an argument (the two blanks of `args`).
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel '' -nomonsters",
         "-levelstat -record D -complevel  -nomonsters", nullptr},
        {"dsda-doom", "doom2.wad", "DOOM2.EXE -record D -complevel '-x;' -dehlump",
         "-levelstat -record D -complevel -x;", "dsda-doom has no -dehlump; dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + ": " + c.line);
        fs::remove_all(game_);
        fs::create_directories(game_);
        WriteHostFile(game_ / c.wad, "");
        ASSERT_EQ(Port(c.port).status, 0);
        RunResult run = Wrapper(c.line);
        std::vector<std::string> out = Lines(run.out);
        const size_t files =
            std::string(c.port).rfind("dsda", 0) == 0 || c.port == std::string("woof") ? 7 : 9;
        ASSERT_GE(out.size(), files);
        EXPECT_EQ(std::vector<std::string>(out.begin() + files, out.end()), Words(c.args));
        if (c.dropped != nullptr) {
            EXPECT_NE(run.err.find(c.dropped), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_FALSE(fs::exists(game_ / "pwned"));
        const std::string program = ReadFile(game_ / Words(c.line)[0]);
        EXPECT_EQ(
            program.find("\n# Demo formats: vanilla boom mbf mbf21\n") != std::string::npos,
            c.dropped == nullptr || std::string(c.dropped).find("-dehlump") != std::string::npos);
    }
}

// The main WAD: the game's names in DIR first, then Freedoom's, then the WAD folders; it is
// linked under the name the map viewer opens and given to the port under one it knows.
TEST_F(ToolsPort, FindsTheMainWadAndLinksItUnderTheGamesName) {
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
        // The port is given a WAD under its own name, linked into DIR.
        {{}, {"doom1.wad"}, "DOOM.EXE", "doom1.wad", "doom.wad", (wads / "doom1.wad").string()},
        {{}, {"tnt.wad"}, "DOOM2.EXE", "tnt.wad", "tnt.wad", (wads / "tnt.wad").string()},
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
    for (const char* variable : {"FRAGDOCK_WAD_PATH", "DOOMWADDIR", "DOOMWADPATH"}) {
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

// Beyond DIR, each port's own places in its own order: taking away the WAD used shows the next.
// The Chocolate and Crispy ports take the first folder with any main WAD, Woof and DSDA the
// first name anywhere; FRAGDOCK_WAD_PATH replaces all of them.
TEST_F(ToolsPort, SearchesForTheMainWadWhereThePortLooks) {
    for (const char* program : {"woof", "dsda-doom"}) {
        WriteHostFile(bin_ / program, kEchoScript, true);
    }
    auto q = [](const fs::path& path) { return ShellQuoted(path.string()); };
    const std::string tool =
        "FRAGDOCK_PORT_PATH=" + q(bin_) + " " FRAGDOCK_BINARY_DIR "/fragdock-port game ";
    const std::string unset =
        "env -u FRAGDOCK_WAD_PATH -u DOOMWADDIR -u DOOMWADPATH -u XDG_DATA_HOME -u XDG_DATA_DIRS "
        "HOME=" +
        q(root_ / "home") + " ";
    const std::string all =
        unset + "DOOMWADDIR=" + q(root_ / "waddir") + " DOOMWADPATH=" + q(root_ / "path1") + ":" +
        q(root_ / "file" / "doom2.wad") + " XDG_DATA_HOME=" + q(root_ / "data") +
        " XDG_DATA_DIRS=" + q(root_ / "dirs1") + ":" + q(root_ / "dirs2") + " " + tool;
    const std::vector<std::string> places = {
        "home/.dsda-doom",
        "waddir",
        "home/doom",
        "home",
        "path1",
        "file",
        "data/games/doom",
        "dirs1/games/doom",
        "dirs2/games/doom",
        "dirs1/doom",
        "dirs2/doom",
    };
    // DSDA looks in the machine's own folders between $DOOMWADDIR and ~/doom.
    bool machineDoom2 = false;
    for (const char* folder : {"/usr/share/games/doom", "/usr/local/share/games/doom",
                               "/usr/local/share/doom", "/usr/share/doom"}) {
        machineDoom2 = machineDoom2 || fs::exists(fs::path(folder) / "doom2.wad");
    }
    struct Case {
        const char* port;
        std::vector<std::string> order;  // the places whose doom2.wad is taken, one after another
    } cases[] = {
        {"chocolate-doom",
         {"waddir", "path1", "file", "data/games/doom", "dirs1/games/doom", "dirs2/games/doom",
          "dirs1/doom", "dirs2/doom"}},
        {"woof",
         {"waddir", "path1", "file", "data/games/doom", "dirs1/games/doom", "dirs2/games/doom"}},
        {"dsda-doom",
         {"home/.dsda-doom", "waddir", "home/doom", "home", "path1", "file", "data/games/doom",
          "dirs1/games/doom", "dirs2/games/doom"}},
    };
    for (const Case& c : cases) {
        if (c.port == std::string("dsda-doom") && machineDoom2) {
            continue;
        }
        for (const std::string& place : places) {
            WriteHostFile(root_ / place / "doom2.wad", "");
        }
        std::vector<std::string> taken;
        for (size_t i = 0; i <= places.size(); i++) {
            fs::remove_all(game_);
            fs::create_directories(game_);
            RunResult r = RunShell(root_, root_, all + c.port);
            if (r.status != 0 || !fs::is_symlink(game_ / "doom2.wad")) {
                break;
            }
            fs::path target = fs::read_symlink(game_ / "doom2.wad");
            std::string place = target.parent_path().lexically_relative(root_).string();
            if (std::find(places.begin(), places.end(), place) == places.end()) {
                break;  // the machine's own
            }
            taken.push_back(place);
            fs::remove(target);
        }
        EXPECT_EQ(taken, c.order) << c.port;
    }

    // A folder with a Freedoom WAD before one with DOOM: the Chocolate ports take the folder,
    // Woof and DSDA the name; FRAGDOCK_WAD_PATH's folders instead of all of them.
    fs::remove_all(root_ / "waddir");
    fs::remove_all(root_ / "data");
    WriteHostFile(root_ / "waddir" / "freedoom2.wad", "");
    WriteHostFile(root_ / "data" / "games" / "doom" / "doom.wad", "");
    WriteHostFile(root_ / "only" / "freedoom1.wad", "");
    struct Pick {
        std::string env;
        const char* port;
        const char* link;
        fs::path target;
    } picks[] = {
        {all, "chocolate-doom", "doom2.wad", root_ / "waddir" / "freedoom2.wad"},
        {all, "woof", "doom.wad", root_ / "data" / "games" / "doom" / "doom.wad"},
        {all, "dsda-doom", "doom.wad", root_ / "data" / "games" / "doom" / "doom.wad"},
        {"FRAGDOCK_WAD_PATH=" + q(root_ / "only") + " " + all.substr(unset.size()), "woof",
         "doom.wad", root_ / "only" / "freedoom1.wad"},
        // $XDG_DATA_HOME is ~/.local/share when unset.
        {unset + "XDG_DATA_DIRS=" + q(root_ / "none") + " " + tool, "chocolate-doom", "doom2.wad",
         root_ / "home" / ".local" / "share" / "games" / "doom" / "doom2.wad"},
    };
    WriteHostFile(root_ / "home" / ".local" / "share" / "games" / "doom" / "doom2.wad", "");
    for (const Pick& p : picks) {
        fs::remove_all(game_);
        fs::create_directories(game_);
        RunResult r = RunShell(root_, root_, p.env + p.port);
        ASSERT_EQ(r.status, 0) << p.port << ": " << r.err;
        EXPECT_EQ(fs::read_symlink(game_ / p.link), p.target) << p.port << " " << p.env;
    }
}

// A WAD named in a test: a PWAD or IWAD of empty lumps with these names.
std::string WadOf(const char* magic, const std::vector<std::string>& lumps) {
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; i++) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return s;
    };
    std::string text = std::string(magic, 4) + le32(lumps.size()) + le32(12);
    for (const std::string& lump : lumps) {
        text += le32(12) + le32(0) + (lump + std::string(8, '\0')).substr(0, 8);
    }
    return text;
}

// --iwad sets DIR up for one named main WAD: a path (relative from where the tool runs) or a
// name looked for as the port would; the game is that WAD's, and the port is given it under its
// own name.
TEST_F(ToolsPort, SetsUpTheMainWadNamedWithIwad) {
    fs::path wads = root_ / "wads";
    WriteHostFile(wads / "tnt.wad", "");
    WriteHostFile(wads / "plutonia.wad", "");
    WriteHostFile(wads / "freedm.wad", "");
    WriteHostFile(wads / "ultimate.wad", WadOf("IWAD", {"PLAYPAL", "E1M1", "E4M1"}));
    WriteHostFile(wads / "mine.wad", WadOf("IWAD", {"MAP01"}));
    WriteHostFile(wads / "nolevels.wad", WadOf("PWAD", {"PLAYPAL"}));
    WriteHostFile(wads / "heretic.wad", "");
    auto run = [this](const std::string& iwad, const char* port = "chocolate-doom") {
        return RunShell(root_, root_,
                        "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                            " FRAGDOCK_WAD_PATH=wads " FRAGDOCK_BINARY_DIR
                            "/fragdock-port --iwad " +
                            iwad + " game " + port);
    };
    struct Case {
        std::string iwad;
        std::vector<std::string> inDir;
        const char* program;
        const char* given;  // to the port
        const char* link;   // made in DIR; "" when none
        fs::path target;    // of that link
    } cases[] = {
        {"wads/tnt.wad", {}, "DOOM2.EXE", "tnt.wad", "doom2.wad", wads / "tnt.wad"},
        {"plutonia.wad", {}, "DOOM2.EXE", "plutonia.wad", "plutonia.wad", wads / "plutonia.wad"},
        {"freedm.wad", {}, "DOOM2.EXE", "freedm.wad", "doom2.wad", wads / "freedm.wad"},
        // The game is the WAD's, whatever else DIR holds.
        {ShellQuoted((wads / "ultimate.wad").string()),
         {"doom2.wad"},
         "DOOM.EXE",
         "ultimate.wad",
         "doom.wad",
         wads / "ultimate.wad"},
        {"wads/mine.wad", {}, "DOOM2.EXE", "mine.wad", "mine.wad", wads / "mine.wad"},
        // In DIR: given by its name; the viewer's name is DIR's own file when DIR has one.
        {"game/tnt.wad", {"tnt.wad", "doom2.wad"}, "DOOM2.EXE", "tnt.wad", "", ""},
        {"doom.wad", {"doom.wad", "doom2.wad"}, "DOOM.EXE", "doom.wad", "", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(game_);
        fs::create_directories(game_);
        for (const std::string& name : c.inDir) {
            WriteHostFile(game_ / name, "mine");
        }
        RunResult r = run(c.iwad);
        ASSERT_EQ(r.status, 0) << c.iwad << ": " << r.err;
        ASSERT_TRUE(fs::exists(game_ / c.program)) << c.iwad;
        EXPECT_EQ(fs::exists(game_ / "DOOM2.EXE") + fs::exists(game_ / "DOOM.EXE"), 1) << c.iwad;
        std::vector<std::string> args = Lines(Wrapper(c.program).out);
        ASSERT_GE(args.size(), 3u) << c.iwad;
        EXPECT_EQ(args[2], c.given) << c.iwad;
        EXPECT_TRUE(fs::is_regular_file(game_ / args[2])) << c.iwad;
        if (c.link[0] != '\0') {
            EXPECT_EQ(fs::read_symlink(game_ / c.link), c.target) << c.iwad;
        }
        for (const std::string& name : c.inDir) {
            EXPECT_EQ(ReadFile(game_ / name), "mine") << c.iwad << ": " << name;
        }
    }

    // Ported again for another WAD, the viewer's link leads to the new one.
    fs::remove_all(game_);
    fs::create_directories(game_);
    WriteHostFile(game_ / "freedoom2.wad", "");
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    ASSERT_EQ(fs::read_symlink(game_ / "doom2.wad"), "freedoom2.wad");
    ASSERT_EQ(run("wads/tnt.wad").status, 0);
    EXPECT_EQ(fs::read_symlink(game_ / "doom2.wad"), wads / "tnt.wad");
    // And again without --iwad: still TNT, given under its name.
    ASSERT_EQ(Port("chocolate-doom").status, 0);
    EXPECT_EQ(Lines(Wrapper("DOOM2.EXE").out)[2], "tnt.wad");
    EXPECT_EQ(fs::read_symlink(game_ / "doom2.wad"), wads / "tnt.wad");

    // What cannot be set up is refused and said.
    WriteHostFile(bin_ / "chocolate-heretic", kEchoScript, true);
    struct Refused {
        std::string iwad;
        const char* port;
        const char* said;
    } refused[] = {
        {"heretic.wad", "chocolate-doom", "heretic.wad is a Heretic main WAD"},
        {"tnt.wad", "chocolate-heretic", "tnt.wad is a DOOM II main WAD"},
        {"missing.wad", "chocolate-doom", "no missing.wad in"},
        {"wads/missing.wad", "chocolate-doom", "wads/missing.wad is not a file"},
        {"wads/nolevels.wad", "chocolate-doom", "is no main WAD of DOOM, DOOM II or Heretic"},
    };
    for (const Refused& c : refused) {
        RunResult r = run(c.iwad, c.port);
        EXPECT_EQ(r.status, 1) << c.iwad;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.iwad << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.iwad;
    }
}

// On success the tool says what it set up on standard output; --help is an answer, a wrong call
// an error.
TEST_F(ToolsPort, SaysWhatItSetUpAndHowItIsCalled) {
    fs::path wads = root_ / "wads";
    WriteHostFile(wads / "freedoom2.wad", "");
    RunResult r = Port("chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const std::string& said :
         {std::string("DOOM II (DOOM2.EXE)"),
          (wads / "freedoom2.wad").string() + ", from FRAGDOCK_WAD_PATH",
          std::string("the port is given doom2.wad"),
          "Port:     " + (bin_ / "chocolate-doom").string(),
          std::string("DOOM2.EXE, SETUP.EXE, IPXSETUP.EXE, SERSETUP.EXE, doom2.wad -> "),
          std::string("default.cfg, chocolate-doom.cfg, modem.cfg"), std::string("FRAGDOCK.TXT"),
          game_.string() + " is set up for DOOM II on chocolate-doom"}) {
        EXPECT_NE(r.out.find(said), std::string::npos) << said << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("Kept:"), std::string::npos) << r.out;
    // Again: what the player has stays, and is said.
    r = Port("chocolate-doom");
    EXPECT_NE(r.out.find("Kept:     default.cfg, chocolate-doom.cfg, modem.cfg"), std::string::npos)
        << r.out;
    // A port without a set-up program for its settings says where they are.
    WriteHostFile(bin_ / "dsda-doom", kEchoScript, true);
    EXPECT_NE(Port("dsda-doom").out.find("It has no chat: chat macros are not used."),
              std::string::npos);

    struct Call {
        const char* arguments;
        int status;
        bool usageOut;  // the usage on standard output, else on standard error
    } calls[] = {
        {"--help", 0, true},
        {"-h", 0, true},
        {"", 1, false},
        {"game", 1, false},
        {"game chocolate-doom extra", 1, false},
        {"--bogus game chocolate-doom", 1, false},
        {"game chocolate-doom --iwad", 1, false},
    };
    for (const Call& c : calls) {
        RunResult run = RunShell(root_, root_,
                                 std::string(FRAGDOCK_BINARY_DIR "/fragdock-port ") + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        const std::string& usage = c.usageOut ? run.out : run.err;
        EXPECT_EQ(usage.rfind("usage: fragdock-port [--iwad FILE] DIR PORT\n", 0), 0u)
            << c.arguments << ": " << run.out << run.err;
        EXPECT_EQ((c.usageOut ? run.err : run.out), "") << c.arguments;
    }
}

// --plan says what a run would set up, in lines fragdock reads, and writes nothing.
TEST_F(ToolsPort, PlanSaysWhatItWouldSetUpAndChangesNothing) {
    fs::remove(bin_ / "chocolate-doom");
    fs::remove(bin_ / "chocolate-doom-setup");
    const std::string heretic = (game_ / "heretic1.wad").string();
    const std::string wads = (root_ / "wads").string();
    struct Case {
        const char* why;
        std::vector<const char*> ports;  // installed
        std::vector<const char*> files;  // in the game directory ("wads/" ones in the WAD folder)
        const char* arguments;           // after "--plan DIR"
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {"no port", {}, {"game/doom2.wad"}, "", 1, {"missing port"}},
        {"the named port is not installed",
         {"woof"},
         {"game/doom2.wad"},
         " chocolate-doom",
         1,
         {"missing port"}},
        {"no main WAD",
         {"chocolate-doom", "woof"},
         {},
         "",
         1,
         {"missing wad", "ports chocolate-doom woof"}},
        // chocolate-doom comes first but has nothing to play; the Heretic port has.
        {"the first port with a main WAD",
         {"chocolate-doom", "chocolate-heretic"},
         {"game/heretic1.wad"},
         "",
         0,
         {"game Heretic", "program HERETIC.EXE", "wad " + heretic, "from the game directory",
          "port chocolate-heretic", "binary " + (bin_ / "chocolate-heretic").string()}},
        {"the named port",
         {"chocolate-doom", "woof"},
         {"wads/freedoom2.wad"},
         " woof",
         0,
         {"game DOOM II", "program DOOM2.EXE", "wad " + wads + "/freedoom2.wad",
          "from FRAGDOCK_WAD_PATH", "port woof", "binary " + (bin_ / "woof").string()}},
    };
    for (const Case& c : cases) {
        fs::remove_all(bin_);
        fs::remove_all(game_);
        fs::remove_all(root_ / "wads");
        fs::create_directories(bin_);
        fs::create_directories(game_);
        fs::create_directories(root_ / "wads");
        for (const char* port : c.ports) {
            WriteHostFile(bin_ / port, kEchoScript, true);
        }
        for (const char* file : c.files) {
            WriteHostFile(root_ / file, "");
        }
        RunResult r = Port(std::string("--plan") + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.why << ": " << r.err;
        EXPECT_EQ(Lines(r.out), c.lines) << c.why;
        EXPECT_EQ(r.err, "") << c.why;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(game_)) {
            files +=
                entry.path().filename() != "heretic1.wad" && entry.path().filename() != "doom2.wad";
        }
        EXPECT_EQ(files, 0u) << c.why;
    }
    // Without --plan, one operand is still a wrong call.
    EXPECT_EQ(Port("").status, 1);
}

// The rest of a complete game directory: the shipped files, the port's configuration with
// chat macros and no ENDOOM wait, the modem configuration; what the player changed stays.
TEST_F(ToolsPort, MakesACompleteGameDirectoryAndKeepsThePlayersFiles) {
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
TEST_F(ToolsPort, DemoDirectoryRunsTheRealPortHeadless) {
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
TEST_F(ToolsPort, InstalledToolShipsTheInstalledFiles) {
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
TEST_F(ToolsPort, ARelativePortFolderIsTakenFromTheCurrentDirectory) {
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
