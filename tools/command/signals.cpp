// The signals that end a process, while fragdock-command runs a child: each goes on to the
// child, which decides when to end, and fragdock-command ends by it only after the child has
// ended and its own files are cleaned up.
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "tools/command/command.h"

extern char** environ;

namespace {

constexpr int kHeld[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kHeldCount = sizeof kHeld / sizeof kHeld[0];

constexpr int64_t kGraceNs = 2'000'000'000;  // how long a child may take to end

volatile sig_atomic_t pending[kHeldCount];  // arrived and not yet passed on
volatile sig_atomic_t arrived;              // the last one that arrived, 0 for none

struct Hold {
    bool active;
    sigset_t startMask;                     // the signal mask before the hold
    bool caught[kHeldCount];                // false for one ignored from the start
    struct sigaction previous[kHeldCount];  // their actions before the hold
    struct sigaction previousChild;         // SIGCHLD's
};
Hold hold;

void Note(int signal) {
    for (int i = 0; i < kHeldCount; i++) {
        if (kHeld[i] == signal) {
            pending[i] = 1;
        }
    }
    arrived = signal;
}

int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Only wakes the wait for the child.
void NoteChild(int) {}

void Catch(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

}  // namespace

void HoldSignals() {
    sigset_t block;
    sigemptyset(&block);
    for (int signal : kHeld) {
        sigaddset(&block, signal);
    }
    sigaddset(&block, SIGCHLD);
    sigprocmask(SIG_BLOCK, &block, &hold.startMask);
    for (int i = 0; i < kHeldCount; i++) {
        pending[i] = 0;
        sigaction(kHeld[i], nullptr, &hold.previous[i]);
        // An ignored one (nohup) stays ignored, by the child too.
        hold.caught[i] = hold.previous[i].sa_handler != SIG_IGN;
        if (hold.caught[i]) {
            Catch(kHeld[i], Note, 0, nullptr);
        }
    }
    arrived = 0;
    Catch(SIGCHLD, NoteChild, SA_NOCLDSTOP, &hold.previousChild);
    hold.active = true;
}

int RunChild(const char* hostPath, const char* const* argv) {
    // The child starts with the mask from before the hold; exec makes the caught signals
    // default there.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return -1;
    }
    posix_spawnattr_setsigmask(&attributes, &hold.startMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::fflush(nullptr);
    pid_t pid;
    int failed =
        posix_spawn(&pid, hostPath, nullptr, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return -1;
    }

    // Signals come in only while waiting, so none is missed between a look and the wait. A
    // child still there a while after a signal to end (DOSBox takes no notice of SIGTERM) is
    // killed.
    sigset_t waiting = hold.startMask;
    for (int i = 0; i < kHeldCount; i++) {
        if (hold.caught[i]) {
            sigdelset(&waiting, kHeld[i]);
        }
    }
    sigdelset(&waiting, SIGCHLD);
    int64_t deadline = -1;  // when the child is killed: -1 before a signal came, 0 once done
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        for (int i = 0; i < kHeldCount; i++) {
            if (pending[i] != 0) {
                pending[i] = 0;
                kill(pid, kHeld[i]);
                if (deadline < 0) {
                    deadline = NowNs() + kGraceNs;
                }
            }
        }
        int64_t left = deadline - NowNs();
        if (deadline <= 0) {
            sigsuspend(&waiting);
        } else if (left <= 0) {
            kill(pid, SIGKILL);
            deadline = 0;
        } else {
            timespec wait = {static_cast<time_t>(left / 1000000000),
                             static_cast<long>(left % 1000000000)};
            pselect(0, nullptr, nullptr, nullptr, &wait, &waiting);
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void ReleaseSignals() {
    if (!hold.active) {
        return;
    }
    hold.active = false;
    int signal = arrived;
    for (int i = 0; i < kHeldCount; i++) {
        if (hold.caught[i]) {
            sigaction(kHeld[i], &hold.previous[i], nullptr);
        }
    }
    sigaction(SIGCHLD, &hold.previousChild, nullptr);
    if (signal != 0) {
        // Ended as it would have been at once, only later.
        Catch(signal, SIG_DFL, 0, nullptr);
        sigprocmask(SIG_SETMASK, &hold.startMask, nullptr);
        raise(signal);
    }
    sigprocmask(SIG_SETMASK, &hold.startMask, nullptr);
}
