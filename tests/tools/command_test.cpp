// fragdock-command in a scratch game directory: program lookup, response files turned into
// one host argument each, and the DOSBox command line (a stand-in dosbox on the PATH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class ToolsCommand : public HostFolderTest {
protected:
    void SetUp() override {
        MakeRoot("command", "GAME");
        fs::create_directories(game_);
        WriteHostFile(bin_ / "dosbox", kEchoScript, true);
    }

    // Runs fragdock-command /C `commandLine` in `cwd` with C: at the scratch root, E: a
    // second folder, the other drives without a disk.
    RunResult Command(const std::string& commandLine, const std::string& env = "",
                      fs::path cwd = {}) {
        return RunShell(root_, cwd.empty() ? game_ : cwd, CommandLine(commandLine, env));
    }

    // The shell line that Command runs.
    std::string CommandLine(const std::string& commandLine, const std::string& env) const {
        std::string drives;
        for (char letter = 'A'; letter <= 'Z'; letter++) {
            drives += std::string(" -u FRAGDOCK_DRIVE_") + letter;
        }
        return "env" + drives + " FRAGDOCK_DRIVE_C=" + ShellQuoted(root_.string()) +
               " FRAGDOCK_DRIVE_D= FRAGDOCK_DRIVE_E=" + ShellQuoted((root_ / "e").string()) +
               " PATH=" + ShellQuoted(bin_.string() + ":/usr/bin:/bin") + " " + env +
               " " FRAGDOCK_BINARY_DIR "/fragdock-command /C " + ShellQuoted(commandLine);
    }

    // Runs `commandLine` in the background, sends it `signal` once its program has written
    // its process id to child.pid, and waits for it. Prints "status=N" (what the shell saw),
    // "running" when the program outlived it, and how many entries TMPDIR (root_/tmp) had
    // while it ran and after.
    RunResult SignalDuringRun(const std::string& commandLine, const char* signal,
                              const std::string& env = "") {
        fs::create_directories(root_ / "tmp");
        std::string tmp = ShellQuoted((root_ / "tmp").string());
        return RunShell(
            root_, game_,
            "( " + CommandLine(commandLine, "TMPDIR=" + tmp + " " + env) +
                " </dev/null >/dev/null 2>&1 & pid=$!; i=0;"
                " while [ ! -s child.pid ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done;"
                " sleep 0.2; echo during=$(ls " +
                tmp + " | wc -l); kill -" + signal +
                " $pid; wait $pid; echo status=$?; child=$(cat child.pid);"
                " if kill -0 $child 2>/dev/null; then echo running; kill -9 $child; fi;"
                " echo after=$(ls " +
                tmp + " | wc -l) )");
    }

    // The environment for the real DOSBox, headless, its configuration under the scratch root.
    std::string RealDosBox() const {
        return "PATH=/usr/bin:/bin HOME=" + ShellQuoted(root_.string()) +
               " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60";
    }
};

TEST_F(ToolsCommand, FindsProgramsAsDosDid) {
    WriteHostFile(game_ / "Doom2.Exe", kEchoScript, true);
    WriteHostFile(game_ / "setup.exe", kEchoScript, true);
    WriteHostFile(game_ / "prog", kEchoScript, true);        // a host program without extension
    WriteHostFile(game_ / "data", "not a program", true);    // runnable bit, but no program
    WriteHostFile(game_ / "notes", kEchoScript, false);      // no runnable bit
    WriteHostFile(game_ / "NOTEXE.TXT", kEchoScript, true);  // not an extension DOS runs
    WriteHostFile(game_ / "TOOL.COM", std::string("MZ\x90\0", 4), false);
    WriteHostFile(game_ / "run.bat", "@echo off\r\n", false);
    fs::create_directories(game_ / "FOLDER.EXE");

    struct Case {
        const char* command;
        const char* firstLine;  // what ran, or the DOS message
    } cases[] = {
        {"DOOM2", "ran Doom2.Exe"},
        {"doom2.EXE", "ran Doom2.Exe"},
        {"Setup.Exe", "ran setup.exe"},
        {"PROG", "ran prog"},
        {"  prog   ", "ran prog"},
        {"C:\\game\\DOOM2", "ran Doom2.Exe"},
        {"TOOL", "ran dosbox"},
        {"tool.com", "ran dosbox"},
        {"RUN", "ran dosbox"},
        {"DOOM2.COM", "Bad command or file name"},
        {"DATA", "Bad command or file name"},
        {"notes", "Bad command or file name"},
        {"NOTEXE.TXT", "Bad command or file name"},
        {"NOTEXE", "Bad command or file name"},
        {"FOLDER", "Bad command or file name"},
        {"MISSING", "Bad command or file name"},
        {"F:\\DOOM2", "Bad command or file name"},
        {"*.EXE", "Bad command or file name"},
    };
    for (const Case& c : cases) {
        RunResult run = Command(c.command);
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty()) << c.command << ": " << run.err;
        EXPECT_EQ(lines[0], c.firstLine) << c.command;
        bool notFound = std::string(c.firstLine) == "Bad command or file name";
        EXPECT_EQ(run.status, notFound ? 1 : 0) << c.command;
    }
    EXPECT_NE(Command("").status, 1);  // an empty command does nothing
}

TEST_F(ToolsCommand, ResponseFileBecomesOneHostArgumentPerParameter) {
    WriteHostFile(game_ / "DOOM2.EXE", kEchoScript, true);
    WriteHostFile(game_ / "WADS" / "maps.wad", "", false);
    WriteHostFile(game_ / "my wad.wad", "", false);
    WriteHostFile(root_ / "e" / "Odd 'Name' $HOME;.wad", "", false);
    WriteHostFile(game_ / "demo1.lmp", "", false);
    WriteHostFile(game_ / "fragdock.rsp",
                  "-nodes 3\r\n-skill 3\r\n-warp 2 4\r\n-dial 555 1234;rm -rf\r\n"
                  "-playdemo DEMO1\r\n-record C:\\GAME\\WADS\\REC\r\n-loadgame 2\r\n"
                  "\"-file\" wads\\MAPS.WAD MYWAD~1.WAD E:\\ODD'NA~1.WAD MISSING.WAD\r\n",
                  false);

    RunResult run = Command("DOOM2 @FRAGDOCK.RSP -turbo 150", "FRAGDOCK_STUFFED_KEY=7181");
    std::string g = game_.string();
    std::vector<std::string> expected = {"ran DOOM2.EXE",
                                         "-nodes",
                                         "3",
                                         "-skill",
                                         "3",
                                         "-warp",
                                         "2",
                                         "4",
                                         "-dial",
                                         "555",
                                         "1234;rm",
                                         "-rf",
                                         "-playdemo",
                                         g + "/demo1.lmp",
                                         "-record",
                                         g + "/WADS/REC",
                                         "-loadgame",
                                         "2",
                                         "-file",
                                         g + "/WADS/maps.wad",
                                         g + "/my wad.wad",
                                         (root_ / "e" / "Odd 'Name' $HOME;.wad").string(),
                                         "MISSING.WAD",
                                         "-turbo",
                                         "150"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;
    EXPECT_EQ(run.status, 0);

    // A quoted line keeps its spaces; a missing response file is said and passed on.
    WriteHostFile(game_ / "quoted.rsp", "-file \"C:\\GAME\\my wad.wad\"\n", false);
    run = Command("DOOM2 @quoted.rsp @nosuch.rsp");
    expected = {"ran DOOM2.EXE", "-file", g + "/my wad.wad", "@nosuch.rsp"};
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_NE(run.err.find("nosuch.rsp"), std::string::npos);
}

// A value is known by its place after its parameter: a WAD named "-dash.wad" is still a
// file to load, and the list of files ends only at something that is no file.
TEST_F(ToolsCommand, PathValuesAreMappedByPlace) {
    WriteHostFile(game_ / "DOOM2.EXE", kEchoScript, true);
    WriteHostFile(game_ / "-dash.wad", "", false);
    WriteHostFile(game_ / "-Two.WAD", "", false);
    WriteHostFile(game_ / "-demo.lmp", "", false);
    fs::create_directories(game_ / "-saves");
    WriteHostFile(game_ / "fragdock.rsp",
                  "-playdemo -DEMO\r\n-record -REC\r\n-savedir -SAVES\r\n"
                  "-file -DASH.WAD -TWO.WAD -nosuch.wad\r\n",
                  false);
    RunResult run = Command("DOOM2 @fragdock.rsp -file -dash.wad -turbo 150");
    std::string g = game_.string();
    std::vector<std::string> expected = {
        "ran DOOM2.EXE", "-playdemo",   g + "/-demo.lmp", "-record",        g + "/-REC",
        "-savedir",      g + "/-saves", "-file",          g + "/-dash.wad", g + "/-Two.WAD",
        "-nosuch.wad",   "-file",       g + "/-dash.wad", "-turbo",         "150"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;
}

// DEHACKED patches on a -deh line are files as the WADs of -file are: each mapped, in order.
TEST_F(ToolsCommand, PatchesAreMappedAsFiles) {
    WriteHostFile(game_ / "DOOM2.EXE", kEchoScript, true);
    fs::create_directories(game_ / "wads");
    WriteHostFile(game_ / "wads" / "maps.wad", "", false);
    WriteHostFile(game_ / "wads" / "names.deh", "", false);
    WriteHostFile(game_ / "More.Bex", "", false);
    WriteHostFile(game_ / "fragdock.rsp",
                  "-file WADS\\MAPS.WAD\r\n-deh C:\\GAME\\WADS\\NAMES.DEH MORE.BEX\r\n-fast\r\n",
                  false);
    RunResult run = Command("DOOM2 @fragdock.rsp");
    std::string g = game_.string();
    std::vector<std::string> expected = {
        "ran DOOM2.EXE", "-file", g + "/wads/maps.wad", "-deh", g + "/wads/names.deh",
        g + "/More.Bex", "-fast"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;
}

TEST_F(ToolsCommand, DosProgramsRunInDosBoxOverTheSameDrives) {
    WriteHostFile(game_ / "DOOM2.EXE", "MZ", false);
    WriteHostFile(game_ / "SETUP.BAT", "@echo off\r\n", false);
    // Files that DOSBox finds under the same names: the response file is given as it is.
    WriteHostFile(game_ / "maps.wad", "", false);
    WriteHostFile(game_ / "fragdock.rsp", "-file C:\\GAME\\MAPS.WAD \\GAME\\maps.wad maps.wad\r\n",
                  false);
    std::string c = "MOUNT C \"" + root_.string() + "\"";
    fs::create_directories(root_ / "e");
    std::string e = "MOUNT E \"" + (root_ / "e").string() + "\"";

    RunResult run = Command("DOOM2 @fragdock.rsp");
    std::vector<std::string> expected = {
        "ran dosbox", "-noautoexec",         "-c", c,     "-c", e, "-c", "C:", "-c", "CD \\GAME",
        "-c",         "DOOM2 @fragdock.rsp", "-c", "EXIT"};
    EXPECT_EQ(Lines(run.out), expected);

    run = Command("setup");
    expected = {"ran dosbox", "-noautoexec", "-c",        c,    "-c",         e,    "-c",
                "C:",         "-c",          "CD \\GAME", "-c", "CALL setup", "-c", "EXIT"};
    EXPECT_EQ(Lines(run.out), expected);

    // A folder DOSBox would name its own way gets a drive of its own.
    fs::path odd = game_ / "Long Folder";
    WriteHostFile(odd / "DOOM2.EXE", "MZ", false);
    run = Command("DOOM2", "", odd);
    expected = {"ran dosbox", "-noautoexec",
                "-c",         c,
                "-c",         e,
                "-c",         "MOUNT I \"" + odd.string() + "\"",
                "-c",         "I:",
                "-c",         "DOOM2",
                "-c",         "EXIT"};
    EXPECT_EQ(Lines(run.out), expected);

    // The key fragdock could not stuff is typed in by a small program on a drive of its own.
    WriteHostFile(
        bin_ / "dosbox",
        "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in \"MOUNT I \"*) d=${a#MOUNT I \\\"};"
        " od -An -tx1 \"${d%\\\"}/STUFFKEY.COM\"; echo \"$d\" >../keyfolder;; esac; done\n"
        "printf '%s\\n' \"$@\" | grep -A2 'MOUNT I'\n",
        true);
    run = Command("DOOM2", "FRAGDOCK_STUFFED_KEY=13,0x3920");
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out << run.err;
    EXPECT_EQ(lines[0], " b4 05 b9 0d 1c cd 16 b4 05 b9 20 39 cd 16 c3");
    EXPECT_EQ(lines[2], "-c");
    EXPECT_EQ(lines[3], "I:\\STUFFKEY.COM");
    std::string folder = ReadFile(root_ / "keyfolder");
    folder = folder.substr(0, folder.find('"'));
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder));  // cleaned up after the run

    run = Command("DOOM2", "FRAGDOCK_STUFFED_KEY=13,x");  // a bad list is said and dropped
    EXPECT_NE(run.err.find("ignored"), std::string::npos);
    EXPECT_EQ(run.out.find("STUFFKEY"), std::string::npos);

    run = Command("DOOM2", "PATH=/nonexistent");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("DOSBox"), std::string::npos) << run.err;
}

// Under DOSBox every path value is linked on the run drive (I:) where DOSBox would not find
// the DOS view's file by its name: DOSBox numbers aliases its own way, so LONGDE~1 could be
// another demo there. The stand-in dosbox shows the links and the command.
TEST_F(ToolsCommand, DosBoxIsGivenEveryPathValueAsTheDosViewResolvesIt) {
    WriteHostFile(game_ / "DOOM2.EXE", "MZ", false);
    WriteHostFile(game_ / "long demo alpha.lmp", "", false);  // LONGDE~1.LMP
    WriteHostFile(game_ / "long demo bravo.lmp", "", false);  // LONGDE~2.LMP
    WriteHostFile(game_ / "DEMO1.LMP", "", false);
    WriteHostFile(game_ / "-demo.lmp", "", false);
    WriteHostFile(game_ / "SAVES" / "x", "", false);
    WriteHostFile(game_ / "my saves" / "x", "", false);
    WriteHostFile(game_ / "fragdock.rsp", "-record ABC~1 -timedemo -DEMO -savedir MYSAVE~1\r\n",
                  false);
    WriteHostFile(
        bin_ / "dosbox",
        "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in \"MOUNT I \"*) d=${a#MOUNT I \\\"};"
        " cd \"${d%\\\"}\" && find . -type l -printf '%P -> %l\\n' | sort;"
        " cat 4/FRAGDOCK.RSP;; esac; done\n"
        "printf '%s\\n' \"$@\" | grep '^DOOM2'\n",
        true);
    RunResult run = Command(
        "DOOM2 -playdemo LONGDE~1 -timedemo demo1 -record LONGDE~2 -record NEW -savedir SAVES "
        "-record C:\\GAME\\MY -playdemo NOSUCH @FRAGDOCK.RSP");
    std::string g = game_.string();
    // A game plays the lump its value names, so a demo to play is at the root ("I:D6"); games
    // add ".lmp" to a demo's name; the links of names with no file are given as they are,
    // but for a name that may be one of DOSBox's aliases (ABC~1), which is linked to the
    // file the DOS view would make.
    std::vector<std::string> expected = {
        "1/MYSAVE~1 -> " + g + "/my saves",
        "3/ABC~1.LMP -> " + g + "/ABC~1.LMP",
        "5/LONGDE~2.LMP -> " + g + "/long demo bravo.lmp",
        "D2.LMP -> " + g + "/-demo.lmp",
        "D6.LMP -> " + g + "/long demo alpha.lmp",
        "-record I:\\3\\ABC~1 -timedemo I:D2 -savedir I:\\1\\MYSAVE~1\r",
        "DOOM2 -playdemo I:D6 -timedemo demo1 -record I:\\5\\LONGDE~2 -record NEW -savedir SAVES "
        "-record C:\\GAME\\MY -playdemo NOSUCH @I:\\4\\FRAGDOCK.RSP"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;
    EXPECT_FALSE(fs::exists(g + "/ABC~1.LMP"));  // nothing was recorded
}

// A signal to end fragdock-command goes on to the program it runs, which ends first; the
// run drive of DOSBox goes with it. A program that takes no notice of the signal (as DOSBox
// with SIGTERM) is killed.
TEST_F(ToolsCommand, SignalToEndReachesTheProgramAndLeavesNothing) {
    // Ends a moment after the signal, writing "ended"; or never by a signal.
    const std::string ending =
        "#!/bin/sh\ntrap 'sleep 0.3; echo ended > child.end; exit 0' TERM HUP\n"
        "echo $$ > child.pid\nwhile :; do sleep 0.05; done\n";
    const std::string deaf =
        "#!/bin/sh\ntrap '' TERM HUP\necho $$ > child.pid\nwhile :; do sleep 0.05; done\n";
    struct Case {
        const char* what;
        bool dos;  // run by DOSBox (a run drive for the stuffed key), else a host program
        const std::string& program;
        const char* signal;
        const char* lines;  // what SignalDuringRun prints
        bool ended;         // the program wrote "ended"
    } cases[] = {
        {"DOSBox, SIGTERM", true, ending, "TERM", "during=1\nstatus=143\nafter=0\n", true},
        {"DOSBox, SIGHUP", true, ending, "HUP", "during=1\nstatus=129\nafter=0\n", true},
        {"DOSBox deaf to it", true, deaf, "TERM", "during=1\nstatus=143\nafter=0\n", false},
        {"a host program", false, ending, "TERM", "during=0\nstatus=0\nafter=0\n", true},
    };
    for (const Case& c : cases) {
        fs::remove(game_ / "child.pid");
        fs::remove(game_ / "child.end");
        fs::remove(game_ / "DOOM2.EXE");
        WriteHostFile(c.dos ? bin_ / "dosbox" : game_ / "DOOM2.EXE", c.program, true);
        if (c.dos) {
            WriteHostFile(game_ / "DOOM2.EXE", "MZ", false);
        }
        RunResult run = SignalDuringRun("DOOM2", c.signal, "FRAGDOCK_STUFFED_KEY=13");
        EXPECT_EQ(run.out, c.lines) << c.what << "\n" << run.err;
        EXPECT_EQ(fs::exists(game_ / "child.end"), c.ended) << c.what;
    }
}

// The real DOSBox takes no notice of SIGTERM: it is ended all the same, and its run drive
// removed.
TEST_F(ToolsCommand, RealDosBoxEndsOnSigterm) {
    if (!fs::exists("/usr/bin/dosbox")) {
        GTEST_SKIP() << "dosbox not installed";
    }
    WriteHostFile(game_ / "LOOP.BAT", "@ECHO OFF\r\nECHO X > RUNNING\r\n:AGAIN\r\nGOTO AGAIN\r\n",
                  false);
    fs::create_directories(root_ / "tmp");
    // env becomes timeout, whose child is fragdock-command, whose child is DOSBox.
    RunResult run = RunShell(
        root_, game_,
        "( " +
            CommandLine("LOOP", "TMPDIR=" + ShellQuoted((root_ / "tmp").string()) +
                                    " FRAGDOCK_STUFFED_KEY=13 " + RealDosBox()) +
            " </dev/null >/dev/null 2>&1 & pid=$!; i=0;"
            " while [ ! -s RUNNING ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done;"
            " command=$(cat /proc/$pid/task/*/children); dosbox=$(cat "
            "/proc/$command/task/*/children);"
            " echo during=$(ls ../tmp | wc -l); kill -TERM $command; wait $pid; echo status=$?;"
            " if kill -0 $dosbox 2>/dev/null; then echo running; kill -9 $dosbox; fi;"
            " echo after=$(ls ../tmp | wc -l) )");
    EXPECT_EQ(run.out, "during=1\nstatus=143\nafter=0\n") << run.err;
}

// A control character in a folder to mount or in the command would start a DOSBox command
// of its own: the start is refused before anything runs.
TEST_F(ToolsCommand, ControlCharactersNeverReachDosBox) {
    struct Case {
        const char* what;
        fs::path cwd;         // where the command runs
        std::string driveE;   // the folder of drive E:, "" for the usual one
        std::string command;  // the command line
        const char* message;  // a part of the message on standard error
    } cases[] = {
        {"LF in the game directory", root_ / "g\nMKDIR E:\\PWNED\nx", "", "DOOM2",
         "game directory"},
        {"CR in the game directory", root_ / "g\rMKDIR E:\\PWNED\rx", "", "DOOM2",
         "game directory"},
        {"LF in another drive's folder", game_, (root_ / "e\nMKDIR C:\\PWNED").string(), "DOOM2",
         "drive E:"},
        {"LF in the command", game_, "", "DOOM2 @fragdock.rsp\nMKDIR E:\\PWNED",
         "control character"},
        {"a tab in the command", game_, "", "DOOM2 -x\t-y", "control character"},
    };
    for (const Case& c : cases) {
        WriteHostFile(c.cwd / "DOOM2.EXE", "MZ", false);
        std::string env;
        if (!c.driveE.empty()) {
            fs::create_directories(c.driveE);
            env = "FRAGDOCK_DRIVE_E=" + ShellQuoted(c.driveE);
        }
        RunResult run = Command(c.command, env, c.cwd);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;  // the stand-in dosbox never ran
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    }
}

// The real DOSBox, headless: a batch file sees the response-file argument and reads the
// file it names.
TEST_F(ToolsCommand, RealDosBoxSeesTheResponseFile) {
    if (!fs::exists("/usr/bin/dosbox")) {
        GTEST_SKIP() << "dosbox not installed";
    }
    WriteHostFile(game_ / "TEST.BAT",
                  "@ECHO OFF\r\nECHO %1 > OUT.TXT\r\nTYPE FRAGDOCK.RSP >> OUT.TXT\r\n", false);
    WriteHostFile(game_ / "fragdock.rsp", "-skill 3\r\n", false);
    RunResult run = Command("TEST @fragdock.rsp", RealDosBox());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = {"@fragdock.rsp\r", "-skill 3\r"};
    EXPECT_EQ(Lines(ReadFile(game_ / "OUT.TXT")), expected);
}

// The real DOSBox is not given a line break to run as a command of its own.
TEST_F(ToolsCommand, RealDosBoxRunsNothingInjected) {
    if (!fs::exists("/usr/bin/dosbox")) {
        GTEST_SKIP() << "dosbox not installed";
    }
    fs::path odd = root_ / "g\nMKDIR E:\\PWNED\nx";
    WriteHostFile(odd / "TEST.BAT", "@ECHO OFF\r\n", false);
    fs::create_directories(root_ / "e");
    RunResult run = Command("TEST", RealDosBox(), odd);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(root_ / "e" / "PWNED"));
}

// DOSBox runs its commands as a batch file: a "%" in a folder name or in the command stays a
// "%", whether the game directory is reached with CD or mounted on a drive of its own.
TEST_F(ToolsCommand, RealDosBoxTakesPercentSignsLiterally) {
    if (!fs::exists("/usr/bin/dosbox")) {
        GTEST_SKIP() << "dosbox not installed";
    }
    for (const char* folder : {"100%GAME", "a%PATH%b game"}) {
        fs::path cwd = root_ / folder;
        WriteHostFile(cwd / "TEST.BAT", "@ECHO OFF\r\nECHO %1 > OUT.TXT\r\n", false);
        RunResult run = Command("TEST 50%", RealDosBox(), cwd);
        ASSERT_EQ(run.status, 0) << folder << ": " << run.err;
        EXPECT_EQ(ReadFile(cwd / "OUT.TXT"), "50%\r\n") << folder;
    }
}

// A DOS program in the real DOSBox opens exactly the files the command and its response
// file name, though DOSBox numbers the aliases of long names in its own order, and a WAD
// named "-dash.wad" is not taken for a parameter.
TEST_F(ToolsCommand, RealDosBoxOpensTheFilesNamed) {
    if (!fs::exists("/usr/bin/dosbox") || std::system("command -v nasm >/dev/null") != 0) {
        GTEST_SKIP() << "dosbox or nasm not installed";
    }
    std::string assemble = "nasm -f bin -o " + ShellQuoted((game_ / "HEADERS.COM").string()) +
                           " " FRAGDOCK_SOURCE_DIR "/tests/tools/data/headers.asm";
    ASSERT_EQ(std::system(assemble.c_str()), 0);
    // The DOS view calls them FREEDO~1 .. FREEDO~4 in this order.
    const char* wads[][2] = {{"freedoom alpha.wad", "ALPHA..."},
                             {"freedoom bravo.wad", "BRAVO..."},
                             {"freedoom charlie.wad", "CHARLIE."},
                             {"freedoom echo.wad", "ECHO...."}};
    for (const auto& wad : wads) {
        WriteHostFile(root_ / "My WADs" / wad[0], wad[1], false);
    }
    WriteHostFile(game_ / "-dash.wad", "DASH....", false);
    WriteHostFile(game_ / "PLAIN.WAD", "PLAIN...", false);
    WriteHostFile(game_ / "fragdock.rsp",
                  "-skill 3\r\n-file C:\\MYWADS~1\\FREEDO~1.WAD ..\\MYWADS~1\\FREEDO~2.WAD "
                  "\"C:\\My WADs\\freedoom charlie.wad\" -DASH.WAD PLAIN.WAD\r\n",
                  false);

    fs::create_directories(root_ / "tmp");
    RunResult run = Command("HEADERS -file C:\\MYWADS~1\\FREEDO~4.WAD @fragdock.rsp",
                            "TMPDIR=" + ShellQuoted((root_ / "tmp").string()) + " " + RealDosBox());
    ASSERT_EQ(run.status, 0) << run.err;
    // The run drive's numbered folders are no matter.
    std::vector<std::string> lines;
    for (std::string line : Lines(ReadFile(game_ / "HEADERS.OUT"))) {
        size_t at = line.find("I:\\");
        size_t end = line.find('\\', at + 3);
        if (at != std::string::npos && end != std::string::npos) {
            line.replace(at + 3, end - at - 3, "N");
        }
        lines.push_back(line);
    }
    std::vector<std::string> expected = {"-file\r",
                                         "I:\\N\\FREEDO~4.WAD=ECHO....\r",
                                         "@I:\\N\\FRAGDOCK.RSP\r",
                                         "-skill\r",
                                         "3\r",
                                         "-file\r",
                                         "I:\\N\\FREEDO~1.WAD=ALPHA...\r",
                                         "I:\\N\\FREEDO~2.WAD=BRAVO...\r",
                                         "I:\\N\\FILE.WAD=CHARLIE.\r",
                                         "I:\\N\\-DASH.WAD=DASH....\r",
                                         "PLAIN.WAD=PLAIN...\r"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ReadFile(game_ / "fragdock.rsp").substr(0, 10), "-skill 3\r\n");  // untouched
    EXPECT_TRUE(fs::is_empty(root_ / "tmp"));  // the run drive is gone, its files kept
    EXPECT_EQ(ReadFile(root_ / "My WADs" / "freedoom echo.wad"), "ECHO....");
}

// The real DOSBox plays and records the demos the DOS view names, though it numbers the
// aliases of long names in its own order.
TEST_F(ToolsCommand, RealDosBoxPlaysAndRecordsTheDemosNamed) {
    if (!fs::exists("/usr/bin/dosbox")) {
        GTEST_SKIP() << "dosbox not installed";
    }
    // As a game does: it reads NAME.lmp of -playdemo NAME and writes NAME.lmp of -record NAME.
    WriteHostFile(game_ / "TEST.BAT",
                  "@ECHO OFF\r\nTYPE %2.LMP > PLAYED.TXT\r\nECHO RECORDED> %4.LMP\r\n", false);
    // The DOS view calls them LONGDE~1 .. LONGDE~4 in this order.
    const char* demos[][2] = {{"long demo alpha.lmp", "ALPHA"},
                              {"long demo bravo.lmp", "BRAVO"},
                              {"long demo charlie.lmp", "CHARLIE"},
                              {"long demo echo.lmp", "ECHO"}};
    for (const auto& demo : demos) {
        WriteHostFile(game_ / demo[0], std::string(demo[1]) + "\r\n", false);
    }
    fs::create_directories(root_ / "tmp");
    RunResult run = Command("TEST -playdemo LONGDE~1 -record LONGDE~4",
                            "TMPDIR=" + ShellQuoted((root_ / "tmp").string()) + " " + RealDosBox());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(game_ / "PLAYED.TXT"), "ALPHA\r\n");
    const char* after[] = {"ALPHA\r\n", "BRAVO\r\n", "CHARLIE\r\n", "RECORDED\r\n"};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(ReadFile(game_ / demos[i][0]), after[i]) << demos[i][0];
    }
    EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

TEST_F(ToolsCommand, RefusesAnotherSwitch) {
    std::string line = FRAGDOCK_BINARY_DIR
        "/fragdock-command /K DOOM2 >/dev/null 2>&1;"
        " test $? -eq 1";
    EXPECT_EQ(std::system(line.c_str()), 0);
}

}  // namespace
