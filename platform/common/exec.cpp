// Handing over to the command interpreter, and the keystroke it finds waiting.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/platform_internal.h"
#include "platform/host.h"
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

}  // namespace

std::string FindCommandInterpreter() {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec != nullptr && comspec[0] != '\0') {
        return comspec;
    }
    // The game directory first, as DOS looked there before its PATH. A DOS COMMAND.COM left
    // in a game directory is no host program, so the search passes it by.
    char program[PATH_MAX];
    std::string found;
    if (HostFindProgram(".", "COMMAND.COM", NameCase::Any, program, sizeof program) ||
        HostFindProgram(HostPathList(), "COMMAND.COM", NameCase::Any, program, sizeof program)) {
        found = program;
    }
    if (found.empty() && HostFindCompanion("fragdock-command", program, sizeof program)) {
        found = program;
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
