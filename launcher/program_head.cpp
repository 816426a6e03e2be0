#include "launcher/program_head.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr int kHeadLines = 8;  // the comment lines come first
constexpr int kLineSize = 256;

}  // namespace

bool ProgramHeadLine(const char* path, const char* prefix, char* rest, size_t size) {
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        return false;
    }
    char line[kLineSize];
    const size_t length = std::strlen(prefix);
    bool found = false;
    for (int i = 0; i < kHeadLines && !found && std::fgets(line, sizeof line, f) != nullptr; i++) {
        found = std::strncmp(line, prefix, length) == 0;
    }
    DosClose(f);
    if (found && size > 0) {
        const char* after = line + length;
        const size_t n = std::strcspn(after, "\r\n");
        std::snprintf(rest, size, "%.*s", static_cast<int>(n), after);
    }
    return found;
}
