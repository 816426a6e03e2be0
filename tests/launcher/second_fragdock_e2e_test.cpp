// Two Fragdocks in one game directory: the second asks before it goes on, and Quit ends it
// without touching the first one's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"

namespace {

// Whether some process holds the game directory's claim now.
bool Claimed(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

TEST(LauncherSecondFragdockE2E, AsksAndQuitsOrGoesOn) {
    struct Case {
        const char* answer;  // in the notice
        const char* then;    // on the main screen, if it came
    };
    const Case cases[] = {
        {"key Esc\n", ""},                                          // Quit
        {"key Enter\n", "wait 30\nkey Esc\nwait 30\nkey Enter\n"},  // Go on, then quit there
    };
    for (const Case& c : cases) {
        const std::string dir = MakeGameDir("second-fragdock", nullptr, "");
        // The first stays on its main screen until the second is done.
        RunResult first{};
        std::thread running([&] {
            first = RunFragdock(dir, Script("wait 4000\nkey Esc\nwait 30\nkey Enter\nwait 5000\n"));
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Claimed(dir) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool claimed = Claimed(dir);
        const RunResult second =
            RunFragdock(dir, Script("wait 30\nshot " + dir + "-notice.png\n" + c.answer +
                                    std::string(c.then) + "wait 5000\n"));
        running.join();
        ASSERT_TRUE(claimed) << "the first Fragdock never claimed its directory";
        EXPECT_EQ(second.status, 123) << c.answer << second.err;
        EXPECT_EQ(first.status, 123) << first.err;
        EXPECT_TRUE(MatchesGoldenFile("launcher/second-fragdock-notice", dir + "-notice.png"));
    }
}

// One Fragdock after another is no second one: the claim ends with the process.
TEST(LauncherSecondFragdockE2E, OneAfterAnotherIsNotAsked) {
    const std::string dir = MakeGameDir("second-fragdock-after", nullptr, "");
    for (int run = 0; run < 2; ++run) {
        const RunResult r = RunFragdock(dir, Script("wait 30\nshot " + dir +
                                                    "-main.png\nkey Esc\nwait 30\nkey "
                                                    "Enter\nwait 5000\n"));
        EXPECT_EQ(r.status, 123) << r.err;
        EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "-main.png")) << run;
    }
}

}  // namespace
