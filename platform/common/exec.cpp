// Handing over to the command interpreter, and the keystroke it finds waiting.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

struct ExecState {
    std::string stuffedKeys;  // key words the terminal would not take, for the interpreter
    int sessionFd = -2;       // fragdock-session's pipe (FRAGDOCK_SESSION_FD); -1 none, -2 unread
};

ExecState handover;

// Tells a session that waits for this process what its end will mean: 'G' a game or SETUP
// runs in it from here on, 'F' that start failed and Fragdock carries on.
void TellSession(char what) {
    if (handover.sessionFd == -2) {
        const char* value = std::getenv("FRAGDOCK_SESSION_FD");
        char* end = nullptr;
        const long fd = value != nullptr ? std::strtol(value, &end, 10) : -1;
        handover.sessionFd = value != nullptr && *value != '\0' && *end == '\0' && fd > 2 &&
                                     fd < INT_MAX && fcntl(static_cast<int>(fd), F_GETFD) != -1
                                 ? static_cast<int>(fd)
                                 : -1;
        // The game has no use for it, and must not keep the pipe open.
        unsetenv("FRAGDOCK_SESSION_FD");
        if (handover.sessionFd >= 0) {
            fcntl(handover.sessionFd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (handover.sessionFd >= 0 && write(handover.sessionFd, &what, 1) != 1) {
        handover.sessionFd = -1;
    }
}

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program this host can run: executable, and an ELF image or a #! script. A DOS
// COMMAND.COM left in a game directory is neither, so the search passes it by.
bool IsHostProgram(const std::string& path) {
    if (!IsFile(path) || access(path.c_str(), X_OK) != 0) {
        return false;
    }
    unsigned char head[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return (n >= 2 && head[0] == '#' && head[1] == '!') ||
           (n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

// A host program `name` in `dir`, matched without regard to case; empty when absent.
std::string FindInDirectory(const std::string& dir, const char* name) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return std::string();
    }
    std::string found;
    while (const dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name) == 0 && IsHostProgram(dir + "/" + e->d_name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string FindOnPath(const char* name, bool anyCase) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return std::string();
    }
    const std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string dir = end > start ? all.substr(start, end - start) : ".";
        start = end + 1;
        if (anyCase) {
            const std::string found = FindInDirectory(dir, name);
            if (!found.empty()) {
                return found;
            }
        } else if (IsFile(dir + "/" + name) && access((dir + "/" + name).c_str(), X_OK) == 0) {
            return dir + "/" + name;
        }
    }
    return std::string();
}

}  // namespace

std::string FindCommandInterpreter() {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec != nullptr && comspec[0] != '\0') {
        return comspec;
    }
    std::string found = FindInDirectory(".", "COMMAND.COM");
    if (found.empty()) {
        found = FindOnPath("COMMAND.COM", true);
    }
    if (found.empty()) {
        char self[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            std::string dir(self, static_cast<size_t>(n));
            dir = dir.substr(0, dir.rfind('/'));
            if (IsFile(dir + "/fragdock-command")) {
                found = dir + "/fragdock-command";
            }
        }
    }
    if (found.empty()) {
        found = FindOnPath("fragdock-command", false);
    }
    return found;
}

bool PlatformSessionReturn() {
    static const bool back = [] {
        const char* value = std::getenv("FRAGDOCK_SESSION_RETURN");
        const bool set = value != nullptr && std::strcmp(value, "1") == 0;
        // Not for the game this process may become.
        unsetenv("FRAGDOCK_SESSION_RETURN");
        return set;
    }();
    return back;
}

void PlatformStuffKey(uint16_t word) {
    // The terminal's input queue is where the next program reads; many kernels refuse it.
    char c = static_cast<char>(word & 0xFF);
    if (c != 0 && isatty(STDIN_FILENO) == 1 && ioctl(STDIN_FILENO, TIOCSTI, &c) == 0) {
        return;
    }
    if (!handover.stuffedKeys.empty()) {
        handover.stuffedKeys += ",";
    }
    handover.stuffedKeys += std::to_string(word);
}

int PlatformExecCommandInterpreter(const char* commandLine) {
    const std::string interpreter = FindCommandInterpreter();
    TextScreenFlush();
    if (CurrentVideoKind() == VideoKind::kSdl) {
        SdlStop();
    }
    if (interpreter.empty()) {
        return ENOENT;
    }
    if (!handover.stuffedKeys.empty()) {
        setenv("FRAGDOCK_STUFFED_KEY", handover.stuffedKeys.c_str(), 1);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    char slashC[] = "/C";
    std::string line = commandLine;
    std::string program = interpreter;
    char* argv[] = {&program[0], slashC, &line[0], nullptr};
    TellSession('G');
    execv(interpreter.c_str(), argv);
    const int error = errno;
    TellSession('F');
    // The program carries on: the key is not left for a later start.
    unsetenv("FRAGDOCK_STUFFED_KEY");
    handover.stuffedKeys.clear();
    return error;
}
