// Demos that dsda-doom records here and now with one and with two add-ons, played from
// fragdock's main screen: the port is given the add-ons the demo's footer names, in its order,
// whatever the add-on list holds; with one of them gone, nothing starts. Headless, with SDL's
// dummy drivers; skipped where dsda-doom or Freedoom is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"
#include "tests/support/real_port.h"
#include "tests/support/spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kDsda = "/usr/games/dsda-doom";

// A PWAD of one empty lump.
std::string SmallWad() {
    return std::string("PWAD\1\0\0\0\14\0\0\0\0\0\0\0\0\0\0\0NOTHING\0", 28);
}

// dsda-doom records `name` in `dir` with `files` until it has been in the level a moment.
void Record(const std::string& dir, const std::string& name, std::vector<std::string> files) {
    std::vector<std::string> argv = {kDsda, "-iwad", kFreedoom2, "-file"};
    argv.insert(argv.end(), files.begin(), files.end());
    for (const char* a : {"-nosound", "-nodraw", "-complevel", "9", "-warp", "1", "-record"}) {
        argv.push_back(a);
    }
    argv.push_back(name);
    const std::string home = dir + "/../home-" + name;
    fs::create_directories(home);
    const std::string out = dir + "/../" + name + ".out";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn::Spawn(
        argv, dir, {"HOME=" + home, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, fd);
    close(fd);
    for (int i = 0; i < 300 && ReadFile(out).find("Using data file directory") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(-pid, SIGTERM);
    if (spawn::WaitFor(pid, 30000) == -1) {
        spawn::KillGroup(pid);
    }
}

// Starts the game from the main screen with `ini`; the command line of the port once it runs
// in `dir`, "" when none ran within the time.
std::string PortCommandLine(const std::string& root, const std::string& dir,
                            const std::string& ini) {
    WriteFile(dir + "/fragdock.ini", ini);
    // Without the last start's play time: its record would be offered first.
    fs::remove(dir + "/fragdock.___");
    WriteFile(root + "/script", "key 32\nkey ShiftF1\nwait 30000\n");
    const std::string seen = ShellQuoted(root + "/seen.txt");
    WriteFile(root + "/seen.txt", "");
    // In a process group of its own, ended whole with what it started.
    const std::string inDir =
        "for p in /proc/[0-9]*; do [ \"$(readlink $p/cwd)\" = " + ShellQuoted(dir) + " ] && ";
    const std::string line =
        StartFragdockLine(dir, root + "/script", root + "/home", ">/dev/null 2>&1", "setsid ") +
        "i=0; while [ $i -lt 300 ] && kill -0 $pid 2>/dev/null; do\n  " + inDir +
        "{ tr '\\0' ' ' <$p/cmdline; echo; } >>" + seen + "; done 2>/dev/null\n" + "  grep -q '^" +
        kDsda + " .*-playdemo' " + seen + " && break; sleep 0.1; i=$((i + 1)); done\n" +
        EndFragdockLine() + "i=0; while [ $i -lt 100 ] && ( " + inDir +
        "exit 0; done; exit 1 ); do\n"
        "  kill -KILL -$pid $pid 2>/dev/null; sleep 0.1; i=$((i + 1)); done\n";
    RunShell(root, root, "{\n" + line + "}");
    for (const std::string& l : Lines(ReadFile(root + "/seen.txt"))) {
        if (l.rfind(std::string(kDsda) + " ", 0) == 0 && l.find("-playdemo") != std::string::npos) {
            return l;
        }
    }
    return "";
}

// The arguments after -file in a command line.
std::vector<std::string> FileArguments(const std::string& command) {
    std::vector<std::string> words = Words(command);
    std::vector<std::string> files;
    bool taking = false;
    for (const std::string& w : words) {
        if (w.empty()) {
            continue;
        }
        if (w[0] == '-') {
            taking = w == "-file";
        } else if (taking) {
            files.push_back(w);
        }
    }
    return files;
}

TEST(ToolsRealPortDemoAddOns, TheFootersAddOnsInItsOrderOrNothingStarts) {
    if (!fs::exists(kFreedoom2) || !fs::exists(kDsda)) {
        GTEST_SKIP() << "dsda-doom or freedoom is not installed";
    }
    const std::string root = MakeScratchDir("real-port-demo-addons");
    const std::string dir = root + "/game";
    fs::create_directories(dir);
    fs::create_directories(root + "/home");
    fs::create_symlink(kFreedoom2, dir + "/freedoom2.wad");
    RunResult made =
        RunShell(root, dir,
                 "FRAGDOCK_PORT_PATH=/usr/games " FRAGDOCK_BINARY_DIR "/fragdock-port . dsda-doom");
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* wad : {"a.wad", "B.WAD", "C.WAD"}) {
        WriteFile(dir + "/" + wad, SmallWad());
    }
    std::thread one(Record, dir, "one", std::vector<std::string>{"C.WAD"});
    Record(dir, "two", {"B.WAD", "a.wad"});
    one.join();
    ASSERT_TRUE(fs::exists(dir + "/one.lmp") && fs::exists(dir + "/two.lmp"));
    WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");

    struct Case {
        const char* why;
        const char* ini;
        std::vector<std::string> files;  // what the port is given after -file
    } cases[] = {
        {"two add-ons: the list's order and its extra WAD give way to the footer's",
         "[GADGETS]\r\nplaydemo=1\r\nplaydemo_s=TWO\r\npwad=A.WAD\r\npwad2=C.WAD\r\n",
         {dir + "/B.WAD", dir + "/a.wad"}},
        {"one add-on from the game directory, the list holding another",
         "[GADGETS]\r\nplaydemo=1\r\nplaydemo_s=one\r\npwad=B.WAD\r\n",
         {dir + "/C.WAD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string command = PortCommandLine(root, dir, c.ini);
        EXPECT_EQ(FileArguments(command), c.files) << command;
        // The add-on list is the player's still.
        for (const std::string& line : Lines(c.ini)) {
            EXPECT_NE(ReadFile(dir + "/fragdock.ini").find(line), std::string::npos) << line;
        }
    }

    // One of them gone, the list naming it still: the error, and Esc, Esc and Enter quit
    // without a start.
    fs::rename(dir + "/a.wad", root + "/a.wad");
    fs::remove(dir + "/fragdock.rsp");
    fs::remove(dir + "/fragdock.___");
    WriteFile(dir + "/fragdock.ini", cases[0].ini);
    RunResult r = RunFragdock(dir, Script("key ShiftF1\nwait 30\nkey Esc\nkey Esc\nkey Enter\n"),
                              {}, {"HOME=" + root + "/home", "SDL_VIDEODRIVER=dummy"}, 60);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/fragdock.rsp"));
}

}  // namespace
