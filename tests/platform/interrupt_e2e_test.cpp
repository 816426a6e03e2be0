// SIGINT from outside ends a running fragdock the way its interrupt key does: through
// OnInterrupt at the next input poll, with the quit status and the display in text mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"

namespace {

TEST(PlatformInterruptE2E, SigintEndsTheRunThroughOnInterrupt) {
    const std::string dir = MakeGameDir("platform-sigint", "doom2.exe", "");
    const std::string ready = dir + "/ready.png";
    const std::string script = dir + ".script";
    // The shot says the program polls (its handler is in place); then it waits a long time.
    ASSERT_TRUE(WriteFile(script, Script("shot " + ready + "\nwait 60000\n")));
    const std::string program = std::string(FRAGDOCK_BINARY_DIR) + "/fragdock";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        setenv("FRAGDOCK_VIDEO", "headless", 1);
        setenv("FRAGDOCK_SCRIPT", script.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        signal(SIGINT, SIG_DFL);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(ready) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(FileExists(ready));
    kill(pid, SIGINT);
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "fragdock did not end after SIGINT";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 123);
}

}  // namespace
