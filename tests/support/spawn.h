// Starting host programs from the tests: each in a process group of its own (so that it and
// all it started can be ended), its output captured, with a time limit. Header-only: the
// benchmarks use it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace spawn {

using Clock = std::chrono::steady_clock;

// Starts `argv` in `dir` (empty: here) as the leader of a new process group, with the extra
// environment `env` ("NAME=VALUE"; "NAME" alone removes it), standard input from /dev/null,
// standard output to `outFd` (-1: /dev/null), standard error to /dev/null unless `errPath`
// names a file, and `fd3` (when not -1) as descriptor 3. The pid, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir,
                   const std::vector<std::string>& env, int outFd = -1, int fd3 = -1,
                   const std::string& errPath = "") {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);  // the test runner may ignore it; the program must not
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
    const int err =
        errPath.empty() ? null : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err >= 0 ? err : null, STDERR_FILENO);
    if (fd3 >= 0 && fd3 != 3) {
        dup2(fd3, 3);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        _exit(126);
    }
    for (const std::string& e : env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) {
            unsetenv(e.c_str());
        } else {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to `ms` for `pid` to end; its exit status (128 + N for signal N), or -1 when it
// still runs.
inline int WaitFor(pid_t pid, int ms) {
    if (pid <= 0) {
        return -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (got < 0 || Clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Ends the process group of `pid` (everything it started) and reaps `pid`.
inline void KillGroup(pid_t pid) {
    if (pid > 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Runs `argv` in `dir` to its end, at most `ms`; its exit status (-1 when it was killed for
// time), its standard output in `out` and its standard error in the file `errPath`.
inline int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int ms,
               std::string* out = nullptr, const std::string& dir = "",
               const std::string& errPath = "") {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t pid = Spawn(argv, dir, env, pipeFds[1], -1, errPath);
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    pollfd fd = {pipeFds[0], POLLIN, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        if (out != nullptr) {
            out->append(buffer, static_cast<size_t>(n));
        }
    }
    close(pipeFds[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int status = WaitFor(pid, left > 0 ? static_cast<int>(left) : 0);
    if (status < 0) {
        KillGroup(pid);
    }
    return status;
}

}  // namespace spawn
