// Game directories made by fragdock-port for the real Debian ports, started from fragdock's main
// screen, headless, with SDL's dummy drivers. Each port is checked by what it reports or records
// itself; a port that is not installed is skipped.
#include "tests/support/real_port.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/host_shell.h"
#include "tests/support/main_layout.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kGames = "/usr/games";

// The launch settings of every start: skill 4, MAP07, a demo with the smallest buffer, no
// mouse (which Woof lacks) and an add-on WAD.
constexpr const char* kIni =
    "[GADGETS]\r\nskill3=1\r\nepisode0=1\r\nlevel6=1\r\nrecdemo=1\r\nrecdemo_s=DEMO1\r\n"
    "maxdemo_s=1\r\nnomouse=1\r\npwad=ADDON.WAD\r\n";

// A PWAD of one lump, so that the port has an add-on to load and name.
std::string AddonWad() {
    std::string lump = "fragdock";
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; i++) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return s;
    };
    return "PWAD" + le32(1) + le32(12 + lump.size()) + lump + le32(12) + le32(lump.size()) +
           std::string("FRAGTEST", 8);
}

class ToolsRealPort : public testing::Test {
protected:
    void SetUp() override {
        // Each test its own folder: ctest runs them side by side.
        root_ = MakeScratchDir(std::string("real-port-") +
                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ + "/home");
    }

    // A fresh game directory holding only Freedoom's DOOM II data, made by the README's step.
    // Debian has no Heretic data: a Heretic port's directory gets an empty stand-in.
    std::string MakeDir(const std::string& port, bool heretic = false) {
        std::string dir = root_ + "/" + port;
        fs::create_directories(dir);
        if (heretic) {
            WriteFile(dir + "/heretic.wad", "");
        } else {
            fs::create_symlink(kFreedoom2, dir + "/freedoom2.wad");
        }
        RunResult r = RunShell(root_, dir,
                               "FRAGDOCK_PORT_PATH=" + std::string(kGames) + " " +
                                   FRAGDOCK_BINARY_DIR "/fragdock-port . " + port);
        EXPECT_EQ(r.status, 0) << r.err;
        return dir;
    }

    // Runs fragdock in `dir` with `script`; the started program gets its terms `grace` seconds
    // after its output shows `until` (or when it ends by itself), at the latest after 60 seconds
    // (what only a port that never gets there, or a very loaded machine, waits out).
    // The command lines of the processes running in `dir` are looked at on every check and
    // kept in `seen`. Returns "status N" and the programs' output.
    RunResult Run(const std::string& dir, const std::string& script, const std::string& until,
                  int grace = 1, std::string* seen = nullptr) {
        WriteFile(root_ + "/script", script);
        std::string out = ShellQuoted(root_ + "/out.txt");
        std::string err = ShellQuoted(root_ + "/err.txt");
        std::string lines = ShellQuoted(root_ + "/seen.txt");
        WriteFile(root_ + "/seen.txt", "");
        std::string line =
            StartFragdockLine(dir, root_ + "/script", root_ + "/home", ">" + out + " 2>" + err) +
            "i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do\n" +
            NoteCommandLinesLine(dir, lines) + "  grep -q -e " + ShellQuoted(until) + " " + out +
            " " + err + " " + lines + " && { sleep " + std::to_string(grace) +
            "; break; }; sleep 0.1; i=$((i + 1)); done\n"
            "kill -TERM $pid 2>/dev/null; wait $pid; echo status $?\n";
        // The watching shell runs outside `dir`, so that only the started programs are seen.
        RunResult r = RunShell(root_, root_, "{\n" + line + "}");
        r.out += ReadFile(root_ + "/out.txt");
        r.err = ReadFile(root_ + "/err.txt");
        if (seen != nullptr) {
            *seen = ReadFile(root_ + "/seen.txt");
        }
        return r;
    }

    std::string root_;
};

enum class Check { kDemoEndsByItself, kDemoOnExit, kLevelLine };

struct PortCase {
    const char* port;
    Check check;
    const char* levelLine;  // kLevelLine: what the port prints when MAP07 starts at skill 4
    const char* skillLine;
};

TEST_F(ToolsRealPort, StartFromTheMainScreenPlaysTheChosenMapSkillAndAddOn) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    const PortCase cases[] = {
        {"chocolate-doom", Check::kDemoEndsByItself, nullptr, nullptr},
        {"crispy-doom", Check::kLevelLine, "P_SetupLevel: MAP07 (", "Hard"},
        {"woof", Check::kLevelLine, "P_SetupLevel: MAP07 (", "startskill 3"},
        {"dsda-doom", Check::kDemoOnExit, nullptr, nullptr},
    };
    for (const PortCase& c : cases) {
        if (RealPortMissing(c.port)) {
            continue;
        }
        std::string dir = MakeDir(c.port);
        WriteFile(dir + "/ADDON.WAD", AddonWad());
        WriteFile(dir + "/fragdock.ini", kIni);
        std::string script = "key 32\nkey ShiftF1\nwait 30000\n";
        if (c.port == std::string("chocolate-doom")) {
            // The README's directory as a player finds it: the music set-up at the first start
            // (before the splash), the help text, the chat macros.
            script = std::string("key Enter\nkey 32\nshot ") + root_ + "/main.png\nkey F1\nshot " +
                     root_ + "/help.png\nkey Esc\n" + ClickMainButton("Chat macros") +
                     "type Hello\nkey Esc\nkey ShiftF1\nwait 30000\n";
        } else {
            WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        }
        // DSDA says nothing when the level starts: it is given the time to get there, even on a
        // loaded machine.
        RunResult r = c.check == Check::kLevelLine    ? Run(dir, script, c.levelLine)
                      : c.check == Check::kDemoOnExit ? Run(dir, script, "ADDON.WAD", 6)
                                                      : Run(dir, script, "\x01 never");
        std::string all = r.out + r.err;
        SCOPED_TRACE(std::string(c.port) + "\n" + all);

        // The add-on reached the port: every one of them names the files it adds.
        EXPECT_NE(all.find("ADDON.WAD"), std::string::npos);
        if (c.check == Check::kLevelLine) {
            size_t at = all.find(c.levelLine);
            ASSERT_NE(at, std::string::npos);
            EXPECT_NE(all.find(c.skillLine), std::string::npos);
        } else {
            std::string header = ReadFile(dir + "/DEMO1.lmp").substr(0, 4);
            ASSERT_EQ(header.size(), 4u);
            EXPECT_EQ(header[1], 3);  // skill 4, counted from 0
            EXPECT_EQ(header[2], 1);  // episode
            EXPECT_EQ(header[3], 7);  // map
        }
        if (c.check == Check::kDemoEndsByItself) {
            EXPECT_EQ(all.find("status 143\n"), std::string::npos) << "the port did not end itself";
        }
        if (c.port == std::string("dsda-doom")) {
            EXPECT_NE(r.err.find("dsda-doom has no -maxdemo 1; dropped"), std::string::npos);
        }
        if (c.port == std::string("woof")) {
            EXPECT_NE(r.err.find("woof has no -nomouse; dropped"), std::string::npos);
        }
        if (c.port == std::string("chocolate-doom")) {
            std::string music = ReadFile(dir + "/fragdock.cfg");
            for (char& ch : music) {
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            EXPECT_NE(music.find("device=0"), std::string::npos);
            // F1 showed the help text: neither the main screen nor the error of a missing one.
            fs::rename(dir + "/FRAGDOCK.TXT", root_ + "/help.txt");
            fs::remove(dir + "/fragdock.___");  // the game's play time is no question here
            RunFragdock(dir, "key 32\nkey F1\nshot " + root_ + "/missing.png\n");
            fs::rename(root_ + "/help.txt", dir + "/FRAGDOCK.TXT");
            std::string help = ReadFile(root_ + "/help.png");
            EXPECT_NE(help, ReadFile(root_ + "/main.png"));
            EXPECT_NE(help, ReadFile(root_ + "/missing.png"));
            EXPECT_FALSE(ReadFile(root_ + "/missing.png").empty());
            EXPECT_NE(ReadFile(dir + "/default.cfg").find("chatmacro0\t\t\"Hello\""),
                      std::string::npos);
        }
    }
}

// "Run SETUP" starts the port's own set-up program; DSDA has none and Woof's only starts network
// games: they say where the settings are.
TEST_F(ToolsRealPort, RunSetupStartsThePortsOwnSetupProgram) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    struct SetupCase {
        const char* port;
        const char* program;  // what the set-up process is started as; null: a message
        bool heretic;
    } cases[] = {
        {"chocolate-doom", "/usr/games/chocolate-doom-setup ", false},
        {"crispy-doom", "/usr/games/crispy-setup -game doom ", false},
        {"woof", nullptr, false},
        {"dsda-doom", nullptr, false},
        {"chocolate-heretic", "/usr/games/chocolate-heretic-setup ", true},
        {"crispy-heretic", "/usr/games/crispy-setup -game heretic ", true},
        {"dsda-heretic", nullptr, true},
    };
    for (const SetupCase& c : cases) {
        if (!fs::exists(std::string(kGames) + "/" + c.port)) {
            ADD_FAILURE() << c.port << " is not installed";
            continue;
        }
        std::string dir = MakeDir(c.port, c.heretic);
        WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        std::string script = "key 32\n" + ClickMainButton("Run SETUP") + "wait 30000\n";
        // The set-up program waits for its user: its command line, read while it runs, tells
        // what was started.
        std::string seen;
        RunResult r =
            Run(dir, script, c.program != nullptr ? c.program : "has no set-up", 1, &seen);
        SCOPED_TRACE(std::string(c.port) + "\n" + r.out + r.err);
        if (c.program == nullptr) {
            EXPECT_NE(r.out.find("has no set-up program"), std::string::npos);
            EXPECT_NE(r.out.find("status 0\n"), std::string::npos);
        } else {
            EXPECT_NE(seen.find(c.program), std::string::npos) << seen;
            EXPECT_NE(seen.find("-config default.cfg"), std::string::npos) << seen;
        }
    }
}

// Debian has no Heretic data, so a Heretic port is started on an empty stand-in: it has taken
// every parameter fragdock can give once it reads the WAD (DSDA stops at one it lacks).
TEST_F(ToolsRealPort, HereticPortsTakeEveryParameterFragdockGives) {
    // -nodes and -port go to IPXSETUP.EXE only, which is the network starts' business.
    const std::string all =
        "-deathmatch -altdeath -timer 5 -turbo 150 -skill 3 -warp 1 2 "
        "-loadgame 0 -nomonsters -nomouse -nomusic -nosfx -nosound -respawn -fast -devparm "
        "-record DEMO1 -maxdemo 5 -file ADDON.WAD";
    for (const char* port : {"chocolate-heretic", "crispy-heretic", "dsda-heretic"}) {
        if (!fs::exists(std::string(kGames) + "/" + port)) {
            ADD_FAILURE() << port << " is not installed";
            continue;
        }
        std::string dir = MakeDir(port, true);
        WriteFile(dir + "/ADDON.WAD", AddonWad());
        RunResult r = RunShell(root_, dir,
                               "HOME=" + ShellQuoted(root_ + "/home") +
                                   " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "
                                   "./HERETIC.EXE " +
                                   all);
        r.out += r.err;
        EXPECT_NE(r.out.find("adding heretic.wad"), std::string::npos) << port << "\n" << r.out;
        EXPECT_EQ(r.out.find("Unknown command line option"), std::string::npos) << port;
        if (port == std::string("dsda-heretic")) {
            EXPECT_NE(r.out.find("dsda-heretic has no -maxdemo 5; dropped"), std::string::npos);
        }
    }
}

// A demo recorded at test time at MAP01, played from the response file fragdock writes with
// another level and skill chosen: crispy-doom, Woof and DSDA read -warp while playing as a skip
// to that map, and would end the demo at once. Played through the wrapper, each shows all of it
// (its tics at 35 a second; a loaded machine only takes longer) and ends by itself.
TEST_F(ToolsRealPort, ADemoPlaysThroughWhateverLevelIsChosen) {
    if (!fs::exists(kFreedoom2) || !fs::exists(std::string(kGames) + "/chocolate-doom")) {
        GTEST_SKIP() << "freedoom or chocolate-doom not installed";
    }
    const std::string env = "HOME=" + ShellQuoted(root_ + "/home") +
                            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 ";
    std::string recorder = MakeDir("chocolate-doom");
    RunResult made =
        RunShell(root_, recorder, env + "./DOOM2.EXE -skill 3 -warp 1 -record D1 -maxdemo 1");
    const std::string demo = ReadFile(recorder + "/D1.lmp");
    ASSERT_GT(demo.size(), 14u) << made.out << made.err;
    const double seconds = (demo.size() - 14) / 4 / 35.0;  // header, tics of 4 bytes, end mark
    for (const char* port : {"crispy-doom", "woof", "dsda-doom"}) {
        if (!fs::exists(std::string(kGames) + "/" + port)) {
            ADD_FAILURE() << port << " is not installed";
            continue;
        }
        std::string dir = MakeDir(port);
        WriteFile(dir + "/D1.lmp", demo);
        WriteFile(dir + "/fragdock.rsp", "-skill 4\r\n-warp 7\r\n-playdemo D1\r\n");
        auto start = std::chrono::steady_clock::now();
        RunResult r = RunShell(
            root_, dir, env + FRAGDOCK_BINARY_DIR "/fragdock-command /C 'DOOM2 @fragdock.rsp'");
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        SCOPED_TRACE(std::string(port) + "\n" + r.out + r.err);
        EXPECT_NE(r.status, 124) << "the demo did not end";
        EXPECT_GE(took.count(), seconds * 0.8) << "of a demo of " << seconds << " s";
        EXPECT_NE(r.err.find("the demo holds its own level and skill; -warp 7 dropped"),
                  std::string::npos);
    }
}

}  // namespace
