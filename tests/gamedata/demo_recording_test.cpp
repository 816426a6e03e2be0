// Demos recorded here and now by the real game (Debian's chocolate-doom, no window, no sound),
// a single player and a two-player game over loopback, read back into the demo notice. A
// recording buffer of 0 KB ends each recording at its first tic, so a run takes a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/demo_header.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPort = "/usr/games/chocolate-doom";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr int kRecordMs = 60000;  // a deadline: the games end on their own far sooner

// The game without a window or sound, its configuration kept in the scratch directory.
std::vector<std::string> Game(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPort, "-iwad", kFreedoom2, "-nosound", "-nomusic"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> Env(const fs::path& dir) {
    return {"HOME=" + dir.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
}

std::vector<std::string> NoticeOf(const fs::path& demo, const char* marker) {
    std::vector<uint8_t> bytes = ReadAll(demo.string());
    DemoInfo info;
    if (ReadDemoInfo(bytes.data(), bytes.size(), false, info) != 1) {
        return {"unreadable: " + std::to_string(bytes.size()) + " bytes"};
    }
    char lines[kDemoNoticeLines][kDemoNoticeLineSize];
    // The skill as its index, so that the line shows what the header holds.
    std::string skill = "index " + std::to_string(info.skill);
    FormatDemoNotice(info, marker, "Name", skill.c_str(), lines);
    return std::vector<std::string>(lines, lines + kDemoNoticeLines);
}

class GamedataRealDemoRecording : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        if (!fs::exists(kPort) || !fs::exists(kFreedoom2)) {
            GTEST_FAIL() << "chocolate-doom or freedoom is missing: scripts/install-deps.sh";
        }
    }
};

TEST_F(GamedataRealDemoRecording, SinglePlayerWithSwitches) {
    spawn::Run(Game({"-record", "solo", "-maxdemo", "0", "-warp", "5", "-skill", "5", "-fast",
                     "-nomonsters"}),
               Env(dir_), kRecordMs, nullptr, dir_.string());
    EXPECT_EQ(NoticeOf(dir_ / "solo.lmp", "MAP05"),
              (std::vector<std::string>{"Recorded with version 1.9", "Level: MAP05 Name",
                                        "Skill: index 4", "Players: 1, single player",
                                        "Switches: fast monsters, no monsters", "Length: 0:00"}));
}

TEST_F(GamedataRealDemoRecording, TwoPlayerAlternateDeathmatchOverLoopback) {
    // A port of the range these tests may use, different for runs at the same time.
    const std::string port = std::to_string(25500 + getpid() % 500);
    pid_t server = spawn::Spawn(
        Game({"-privateserver", "-server", "-port", port, "-nodes", "2", "-altdeath", "-respawn",
              "-warp", "7", "-skill", "3", "-record", "duel", "-maxdemo", "0"}),
        dir_.string(), Env(dir_));
    pid_t client = spawn::Spawn(Game({"-connect", "127.0.0.1:" + port}), dir_.string(), Env(dir_));
    // The recording game ends when its buffer is full; the other one waits for it in vain.
    int status = spawn::WaitFor(server, kRecordMs);
    spawn::KillGroup(client);
    if (status == -1) {
        spawn::KillGroup(server);
    }
    EXPECT_EQ(NoticeOf(dir_ / "duel.lmp", "MAP07"),
              (std::vector<std::string>{"Recorded with version 1.9", "Level: MAP07 Name",
                                        "Skill: index 2", "Players: 2, alternate deathmatch",
                                        "Switches: respawn", "Length: 0:00"}));
}

}  // namespace
