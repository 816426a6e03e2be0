// fragdock-session [ARGS]: runs fragdock in the current directory, and again after every game
// or SETUP it started, so the player comes back to the main screen (and the game just played
// is accounted at once). Fragdock hands its process over to the command interpreter, so this
// program is the parent that waits for that process. Ends with 0 when the player quits
// Fragdock, and with Fragdock's own status when it ends without having started anything.
// SIGTERM or SIGHUP (a closed terminal, a logout) goes on to Fragdock or the game, and the
// session ends by that signal once its child has ended.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host.h"

extern char** environ;

namespace {

constexpr int kQuitStatus = 123;  // fragdock after a quit, Ctrl-C or the close button

// The signal that ends the session (0: none yet), and the child it is passed on to.
volatile sig_atomic_t endingSignal = 0;
volatile pid_t child = 0;

void PassOn(int signal) {
    endingSignal = signal;
    if (child > 0) {
        kill(child, signal);
    }
}

// The signals passed on to the child, blocked around its start so none is lost in between.
sigset_t PassedOn() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// fragdock beside this program (the build folder, an installed bin/), else on the PATH.
std::string FindFragdock() {
    char path[PATH_MAX];
    return HostFindCompanion("fragdock", path, sizeof path) ? path : std::string();
}

// One run of fragdock with `args`; its exit status (128 + N after signal N), and in
// `gameStarted` whether its process went on to a game or SETUP (the last word it left in
// the session's pipe). -1 when it could not be started.
int RunOnce(const std::string& fragdock, const std::vector<std::string>& args, bool* gameStarted) {
    *gameStarted = false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    // The read end stays here; fragdock closes the write end itself when it hands over.
    fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    setenv("FRAGDOCK_SESSION_FD", std::to_string(pipeFds[1]).c_str(), 1);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(fragdock.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    // Ctrl-C in the terminal is for fragdock or the game, as with a shell's foreground job.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    const sigset_t passedOn = PassedOn();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &passedOn, &before);
    posix_spawnattr_setsigmask(&attr, &before);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // Nothing more starts once the session is ending.
    const int spawned = endingSignal != 0 ? ECANCELED
                                          : posix_spawn(&pid, fragdock.c_str(), nullptr, &attr,
                                                        argv.data(), environ);
    if (spawned == 0) {
        child = pid;
    }
    // A signal that came meanwhile is passed on here.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    posix_spawnattr_destroy(&attr);
    close(pipeFds[1]);
    unsetenv("FRAGDOCK_SESSION_FD");
    if (spawned == ECANCELED) {
        close(pipeFds[0]);
        return 0;
    }
    if (spawned != 0) {
        close(pipeFds[0]);
        errno = spawned;
        return -1;
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            child = 0;
            close(pipeFds[0]);
            return -1;
        }
    }
    child = 0;
    char words[64];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], words, sizeof words)) > 0) {
        *gameStarted = words[got - 1] == 'G';
    }
    close(pipeFds[0]);
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fragdock = FindFragdock();
    if (fragdock.empty()) {
        std::fprintf(stderr, "fragdock-session: no fragdock beside this program or on the PATH\n");
        return 127;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    // A signal ignored from the start (nohup) stays ignored, for the child too.
    for (int passed : {SIGTERM, SIGHUP}) {
        struct sigaction was = {};
        sigaction(passed, nullptr, &was);
        if (was.sa_handler != SIG_IGN) {
            struct sigaction passOn = {};
            passOn.sa_handler = PassOn;
            sigemptyset(&passOn.sa_mask);
            sigaction(passed, &passOn, nullptr);
        }
    }
    for (;;) {
        bool gameStarted = false;
        const int status = endingSignal == 0 ? RunOnce(fragdock, args, &gameStarted) : 0;
        if (endingSignal != 0) {
            // Ended as the signal would have ended it, now that nothing runs on.
            const int ending = endingSignal;
            signal(ending, SIG_DFL);
            raise(ending);
            return 128 + ending;
        }
        if (status < 0) {
            std::fprintf(stderr, "fragdock-session: cannot run %s: %s\n", fragdock.c_str(),
                         std::strerror(errno));
            return 127;
        }
        if (status == kQuitStatus) {
            return 0;
        }
        // A game ends with any status (some ports end with 1 after saving a demo); Fragdock
        // ending on its own without a game is a failure, never run again.
        if (!gameStarted) {
            return status;
        }
        // The music set-up is asked for once, not after every game, and the splash is shown
        // once too.
        setenv("FRAGDOCK_SESSION_RETURN", "1", 1);
        std::vector<std::string> next;
        for (const std::string& a : args) {
            if (a != "-s") {
                next.push_back(a);
            }
        }
        args.swap(next);
    }
}
