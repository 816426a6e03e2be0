// Starting host programs for the programs beside fragdock: no shell in between, so every
// argument reaches the program as it is, whatever characters it holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

bool HostIsExecutable(const char* hostPath) {
    struct stat st;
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
    if (n < 0 || static_cast<size_t>(n) >= sizeof name || hostPath == nullptr ||
        static_cast<size_t>(n) + 1 > capacity || mkdtemp(name) == nullptr) {
        return false;
    }
    std::memcpy(hostPath, name, static_cast<size_t>(n) + 1);
    return true;
}
