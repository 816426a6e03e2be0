// SIGINT, SIGTERM or SIGHUP from outside ends a running fragdock the way its interrupt key
// does: through OnInterrupt at the next input poll, with the quit status and the display in
// text mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/spawn.h"

namespace {

TEST(PlatformInterruptE2E, SignalsEndTheRunThroughOnInterrupt) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = MakeGameDir("platform-signal", "doom2.exe", "");
        const std::string ready = dir + "/ready.png";
        const std::string script = dir + ".script";
        // The shot says the program polls (its handler is in place); then it waits a long time.
        ASSERT_TRUE(WriteFile(script, Script("shot " + ready + "\nwait 60000\n")));
        const pid_t pid = spawn::Spawn(
            {std::string(FRAGDOCK_BINARY_DIR) + "/fragdock"}, dir,
            {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + script, "SDL_AUDIODRIVER=dummy"});
        ASSERT_GE(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!FileExists(ready) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(FileExists(ready));
        kill(pid, signal);
        const int status = spawn::WaitFor(pid, 60000);
        if (status < 0) {
            spawn::KillGroup(pid);
            FAIL() << "fragdock did not end after the signal";
        }
        EXPECT_EQ(status, 123) << "the quit status, not the signal's own end";
    }
}

}  // namespace
