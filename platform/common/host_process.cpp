// Starting host programs for the programs beside fragdock: no shell in between, so every
// argument reaches the program as it is, whatever characters it holds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

// Checks, starts and waits for host programs by path, and makes temporary folders, all through
// direct system calls. HostExec replaces the current process, while HostRun starts a child and
// waits for it to end. Both flush stdio first and expect an argv that ends in a null pointer.
extern char** environ;

bool HostIsExecutable(const char* hostPath) {
    struct stat st;
    // Directories can carry the execute bit too, hence the regular-file test.
    if (hostPath == nullptr || stat(hostPath, &st) != 0 || !S_ISREG(st.st_mode) ||
        access(hostPath, X_OK) != 0) {
        return false;
    }
    FILE* file = std::fopen(hostPath, "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char magic[4] = {0, 0, 0, 0};
    size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    bool elf =
        got == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
    bool script = got >= 2 && magic[0] == '#' && magic[1] == '!';
    return elf || script;
}

int HostExec(const char* hostPath, const char* const* argv) {
    // execv discards unwritten stdio buffers along with the old program. It returns only on
    // failure, so the result is always an error number.
    std::fflush(nullptr);
    execv(hostPath, const_cast<char* const*>(argv));
    return errno;
}

bool HostMakeTempFolder(char* hostPath, size_t capacity) {
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || base[0] == '\0') {
        base = "/tmp";
    }
    char name[4096];
    int n = std::snprintf(name, sizeof name, "%s/fragdock-XXXXXX", base);
    // The size checks precede mkdtemp, so no folder is made whose name cannot be handed back.
    if (n < 0 || static_cast<size_t>(n) >= sizeof name || hostPath == nullptr ||
        static_cast<size_t>(n) + 1 > capacity || mkdtemp(name) == nullptr) {
        return false;
    }
    std::memcpy(hostPath, name, static_cast<size_t>(n) + 1);
    return true;
}

bool HostFindCompanion(const char* name, char* hostPath, size_t capacity) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        char* slash = std::strrchr(self, '/');
        if (slash != nullptr) {
            *slash = '\0';
            char beside[4096 + 256];
            int length = std::snprintf(beside, sizeof beside, "%s/%s", self, name);
            if (length > 0 && static_cast<size_t>(length) < sizeof beside &&
                HostIsExecutable(beside)) {
                if (static_cast<size_t>(length) + 1 > capacity) {
                    return false;
                }
                std::memcpy(hostPath, beside, static_cast<size_t>(length) + 1);
                return true;
            }
        }
    }
    return HostFindOnPath(name, hostPath, capacity);
}

int HostRun(const char* hostPath, const char* const* argv, char* output, size_t capacity) {
    size_t used = 0;
    if (output != nullptr && capacity > 0) {
        output[0] = '\0';
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::fflush(nullptr);
    pid_t child = -1;
    const int failed =
        posix_spawn(&child, hostPath, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    // Read to the end, so that a talkative program never blocks on a full pipe.
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        if (output != nullptr && used + 1 < capacity) {
            const size_t take = std::min(static_cast<size_t>(got), capacity - 1 - used);
            std::memcpy(output + used, chunk, take);
            used += take;
            output[used] = '\0';
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
