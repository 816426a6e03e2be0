// Demos recorded here and now by the installed source ports in each format they record, with
// an add-on, read back from their first and last bytes, then played by the ports that the
// notice names: each playback counts the tics it played, which the notice's length must match.
// No window, no sound; a port records until it is told to quit, once it is in the level.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gamedata/demo_formats.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGames = "/usr/games/";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr int kStartMs = 30000;  // a deadline for reaching the level: it takes a second
constexpr int kRecordMs = 1500;  // recorded once in the level
constexpr int kPlayMs = 60000;

struct Recording {
    const char* port;
    std::vector<std::string> args;  // how the format is chosen
    const char* name;
    int version;
    int complevel;
    bool extended;
    int ticBytes;
    const char* firstLine;
    const char* footerPort;  // the start of what the footer says recorded it; null: no footer
};

const Recording kRecordings[] = {
    {"chocolate-doom", {"-longtics", "-maxdemo", "0"}, "c111", 111, -1, false, 5, nullptr, nullptr},
    {"dsda-doom",
     {"-complevel", "1"},
     "d1",
     106,
     -1,
     false,
     4,
     "Recorded with version 1.666",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "2"},
     "d2",
     109,
     -1,
     false,
     4,
     "Recorded with version 1.9",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "2", "-longtics"},
     "d2l",
     111,
     -1,
     false,
     5,
     "Recorded with version 1.9 (long tics)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "6"},
     "d6",
     110,
     -1,
     false,
     4,
     "Recorded with version 1.10",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "9"},
     "d9",
     202,
     9,
     false,
     4,
     "Recorded with version 202 (Boom 2.02)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "11"},
     "d11",
     203,
     11,
     false,
     4,
     "Recorded with version 203 (MBF)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "13"},
     "d13",
     210,
     13,
     false,
     4,
     "Recorded with version 210 (PrBoom)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "14"},
     "d14",
     211,
     14,
     false,
     4,
     "Recorded with version 211 (PrBoom)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "15"},
     "d15",
     212,
     15,
     false,
     4,
     "Recorded with version 212 (PrBoom)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "16"},
     "d16",
     213,
     16,
     false,
     4,
     "Recorded with version 213 (PrBoom)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "17"},
     "d17",
     214,
     17,
     false,
     5,
     "Recorded with version 214 (PrBoom+)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "21"},
     "d21",
     221,
     21,
     false,
     5,
     "Recorded with version 221 (MBF21)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "2", "-dsdademo"},
     "x2",
     109,
     -1,
     true,
     5,
     "Recorded with version 1.9, extended",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "9", "-dsdademo"},
     "x9",
     202,
     9,
     true,
     5,
     "Recorded with version 202 (Boom 2.02, extended)",
     "dsda-doom "},
    {"dsda-doom",
     {"-complevel", "21", "-dsdademo"},
     "x21",
     221,
     21,
     true,
     6,
     "Recorded with version 221 (MBF21, extended)",
     "dsda-doom "},
    {"woof",
     {"-complevel", "vanilla"},
     "wv",
     109,
     -1,
     false,
     4,
     "Recorded with version 1.9",
     "Woof "},
    {"woof",
     {"-complevel", "boom"},
     "wb",
     202,
     9,
     false,
     4,
     "Recorded with version 202 (Boom 2.02)",
     "Woof "},
    {"woof",
     {"-complevel", "mbf"},
     "wm",
     203,
     11,
     false,
     4,
     "Recorded with version 203 (MBF)",
     "Woof "},
    {"woof",
     {"-complevel", "mbf21"},
     "w21",
     221,
     21,
     false,
     5,
     "Recorded with version 221 (MBF21)",
     "Woof "},
};

std::string Program(const char* port) {
    return std::string(kGames) + port;
}

bool Installed(const char* port) {
    return access(Program(port).c_str(), X_OK) == 0;
}

bool AllInstalled(const char*) {
    return true;
}

// A PWAD of one lump, the add-on every recording names.
std::string AddonWad() {
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; i++) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return s;
    };
    return "PWAD" + le32(1) + le32(20) + "fragdock" + le32(12) + le32(8) + "FRAGTEST";
}

std::vector<std::string> Env(const fs::path& home) {
    return {"HOME=" + home.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
}

// The port's start without a window or sound; DSDA draws nothing at all.
std::vector<std::string> Start(const char* port) {
    std::vector<std::string> argv = {Program(port), "-iwad",     kFreedoom2,
                                     "-file",       "ADDON.WAD", "-nosound"};
    if (std::strcmp(port, "dsda-doom") == 0) {
        argv.push_back("-nodraw");
    }
    return argv;
}

// What each port prints once its level runs (chocolate-doom ends on its own).
const char* InLevel(const char* port) {
    return std::strcmp(port, "woof") == 0 ? "P_SetupLevel" : "Using data file directory";
}

bool WaitForText(const fs::path& file, const char* text, int ms) {
    auto deadline = spawn::Clock::now() + std::chrono::milliseconds(ms);
    while (spawn::Clock::now() < deadline) {
        if ((ReadFile(file.string()) + ReadFile(file.string() + ".err")).find(text) !=
            std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct DemoRead {
    int result;
    DemoInfo info;
    PortDemo port;
};

DemoRead ReadFromEnds(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadAll(path.string());
    size_t ends = bytes.size() < kDemoEndBytes ? bytes.size() : kDemoEndBytes;
    DemoRead r = {};
    r.result = ReadPortDemo(bytes.data(), ends, bytes.data() + bytes.size() - ends, ends,
                            bytes.size(), r.info, r.port);
    return r;
}

// The tics a port played from "Timed N gametics", -1 when it said nothing of the kind.
int PlayedTics(const std::string& out) {
    size_t at = out.find("Timed ");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

class GamedataPortDemoRecording : public ScratchDirTest {};

TEST_F(GamedataPortDemoRecording, EveryFormatOfEveryPortIsDescribedAndPlayed) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom is not installed (scripts/install-deps.sh)";
    }
    WriteFile((dir_ / "ADDON.WAD").string(), AddonWad());
    struct Running {
        const Recording* r;
        pid_t pid;
        fs::path out;
    };
    std::vector<Running> running;
    for (const Recording& r : kRecordings) {
        if (!Installed(r.port)) {
            std::printf("%s is not installed: its %s demo is not recorded\n", r.port, r.name);
            continue;
        }
        // Each its own home, so that no two share a configuration being written.
        fs::path home = dir_ / (std::string("home-") + r.name);
        fs::create_directories(home);
        std::vector<std::string> argv = Start(r.port);
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        for (const char* a : {"-record", r.name, "-warp", "5", "-skill", "4"}) {
            argv.push_back(a);
        }
        fs::path out = dir_ / (std::string(r.name) + ".out");
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        running.push_back(
            {&r, spawn::Spawn(argv, dir_.string(), Env(home), fd, -1, out.string() + ".err"), out});
        close(fd);
    }
    for (Running& run : running) {
        if (std::strcmp(run.r->port, "chocolate-doom") != 0) {
            EXPECT_TRUE(WaitForText(run.out, InLevel(run.r->port), kStartMs)) << run.r->name;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecordMs));
    for (Running& run : running) {
        if (std::strcmp(run.r->port, "chocolate-doom") != 0) {
            kill(-run.pid, SIGTERM);
        }
    }
    for (Running& run : running) {
        if (spawn::WaitFor(run.pid, kStartMs) == -1) {
            spawn::KillGroup(run.pid);
        }
    }

    struct Playing {
        const Recording* r;
        std::string port;
        DemoRead read;
        pid_t pid;
        fs::path out;
    };
    std::vector<Playing> playing;
    for (Running& run : running) {
        const Recording& r = *run.r;
        SCOPED_TRACE(r.name);
        DemoRead d = ReadFromEnds(dir_ / (std::string(r.name) + ".lmp"));
        // The same from the file, as the notice reads it by its DOS name.
        std::string dosName = std::string(r.name) + ".LMP";
        DemoRead f = {};
        f.result = ReadPortDemoFile(dosName.c_str(), f.info, f.port);
        EXPECT_EQ(f.result, d.result);
        EXPECT_EQ(f.info.tics, d.info.tics);
        EXPECT_EQ(f.info.ended, d.info.ended);
        EXPECT_STREQ(f.port.footer.port, d.port.footer.port);
        if (r.footerPort == nullptr && !r.extended) {
            // The DOS games' format, without a footer: the DOS games' reader.
            EXPECT_EQ(d.result, 2);
            std::vector<uint8_t> bytes = ReadAll((dir_ / (std::string(r.name) + ".lmp")).string());
            ASSERT_EQ(ReadDemoInfo(bytes.data(), bytes.size(), false, d.info), 1);
            EXPECT_EQ(d.info.version, r.version);
            EXPECT_EQ(d.info.ticBytes, r.ticBytes);
            continue;
        }
        ASSERT_EQ(d.result, 1);
        EXPECT_EQ(d.info.version, r.version);
        EXPECT_EQ(d.port.complevel, r.complevel);
        EXPECT_EQ(d.port.extended, r.extended);
        EXPECT_EQ(d.info.ticBytes, r.ticBytes);
        EXPECT_EQ(d.info.skill, 3);
        EXPECT_EQ(d.info.episode, 1);
        EXPECT_EQ(d.info.map, 5);
        EXPECT_EQ(d.info.players, 1);
        EXPECT_TRUE(d.info.playing[0]);
        EXPECT_TRUE(d.info.ended);
        EXPECT_GT(d.info.tics, 0);
        ASSERT_TRUE(d.port.footer.found);
        EXPECT_EQ(std::string(d.port.footer.port).rfind(r.footerPort, 0), 0u) << d.port.footer.port;
        EXPECT_STREQ(d.port.footer.iwad, "freedoom2.wad");
        ASSERT_EQ(d.port.footer.files, 1);
        EXPECT_STREQ(d.port.footer.file[0], "ADDON.WAD");

        char lines[kPortNoticeLines][kDemoNoticeLineSize];
        int count = FormatPortDemoNotice(d.info, d.port, "MAP05", "Name", "S", AllInstalled, lines);
        ASSERT_GE(count, 11);
        EXPECT_STREQ(lines[0], r.firstLine);
        EXPECT_STREQ(lines[1], "Level: MAP05 Name");
        EXPECT_STREQ(lines[3], "Players: 1, single player");
        EXPECT_STREQ(lines[7], "Main WAD: freedoom2.wad");
        EXPECT_STREQ(lines[8], "Add-ons: ADDON.WAD");
        EXPECT_EQ(std::string(lines[9]).rfind(std::string("Recorded by ") + r.footerPort, 0), 0u);
        if (r.complevel >= 0) {
            EXPECT_EQ(std::string(lines[6]),
                      "Compatibility: -complevel " + std::to_string(r.complevel));
        }

        // Played by each port the notice names that runs without a screen here (the Chocolate
        // family does not start a demo without one).
        for (std::string port : {"woof", "dsda-doom"}) {
            if (std::string(PortsThatPlay(d.port)).find(port) == std::string::npos ||
                !Installed(port.c_str())) {
                continue;
            }
            std::vector<std::string> argv = Start(port.c_str());
            argv.push_back("-timedemo");
            argv.push_back(std::string(r.name) + ".lmp");
            fs::path out = dir_ / (std::string(r.name) + "-" + port + ".out");
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            fs::path home = dir_ / (std::string("home-") + r.name);
            playing.push_back(
                {&r, port, d,
                 spawn::Spawn(argv, dir_.string(), Env(home), fd, -1, out.string() + ".err"), out});
            close(fd);
        }
    }
    for (Playing& p : playing) {
        if (spawn::WaitFor(p.pid, kPlayMs) == -1) {
            spawn::KillGroup(p.pid);
        }
        std::string out = ReadFile(p.out.string()) + ReadFile(p.out.string() + ".err");
        EXPECT_EQ(PlayedTics(out), p.read.info.tics) << p.r->name << " in " << p.port << "\n"
                                                     << out;
    }
}

}  // namespace
