#include "gamedata/addon_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/archive.h"
#include "platform/platform.h"
#include "settings/addon_archives.h"

namespace {

constexpr size_t kHostPathSize = 1024;
constexpr size_t kDosPathSize = 256;
constexpr size_t kTitleSearchBytes = 16384;  // the template puts the title in its first lines

// Whether the line at p starts with the word "title" in any case.
bool StartsWithTitle(const char* p, const char* end) {
    static const char kWord[] = "title";
    for (size_t i = 0; i < sizeof kWord - 1; ++i) {
        if (p + i >= end || std::tolower(static_cast<unsigned char>(p[i])) != kWord[i]) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

bool AddOnTextPath(const char* dosPath, char* textDosPath, size_t capacity) {
    char host[kHostPathSize], text[kArchivePathBytes];
    return DosToHostPath(dosPath, host, sizeof host) && ArchiveTextOf(host, text, sizeof text) &&
           HostToDosPath(text, textDosPath, capacity);
}

bool AddOnArchiveLabel(const char* dosPath, char* label, size_t capacity, size_t* entryAt) {
    const char* remembered = AddOnArchiveOf(dosPath);
    static ArchiveOrigin origin;  // too large for the stack
    char host[kHostPathSize];
    const bool unpacked =
        DosToHostPath(dosPath, host, sizeof host) && ArchiveOriginOf(host, &origin);
    if (remembered == nullptr && !unpacked) {
        return false;
    }
    // The archive as the player keeps it; the cache's word for it when the settings lack it.
    char archive[kDosPathSize];
    if (remembered == nullptr || !DosHostName(remembered, archive, sizeof archive)) {
        std::snprintf(archive, sizeof archive, "%s",
                      remembered != nullptr ? DosLastName(remembered) : origin.archive);
    }
    const char* entry = unpacked ? origin.entry : DosLastName(dosPath);
    const int n = archive[0] != '\0' ? std::snprintf(label, capacity, "%s: %s", archive, entry)
                                     : std::snprintf(label, capacity, "%s", entry);
    *entryAt = archive[0] != '\0' ? std::strlen(archive) + 2 : 0;
    return n > 0 && size_t(n) < capacity;
}

bool DescriptionTitle(const char* text, size_t length, char* title, size_t capacity) {
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        const char* p = line;
        while (p < lineEnd && IsBlank(*p)) {
            ++p;
        }
        if (StartsWithTitle(p, lineEnd)) {
            p += 5;
            while (p < lineEnd && IsBlank(*p)) {
                ++p;
            }
            if (p < lineEnd && *p == ':') {
                ++p;
                while (p < lineEnd && IsBlank(*p)) {
                    ++p;
                }
                // A NUL ends the value: what follows it would never be shown.
                const void* nul = p < lineEnd ? std::memchr(p, '\0', size_t(lineEnd - p)) : nullptr;
                const char* last = nul != nullptr ? static_cast<const char*>(nul) : lineEnd;
                while (last > p && (IsBlank(last[-1]) || last[-1] == '\r')) {
                    --last;
                }
                if (last > p && capacity > 0) {
                    const size_t n = std::min(size_t(last - p), capacity - 1);
                    std::memcpy(title, p, n);
                    title[n] = '\0';
                    return true;
                }
            }
        }
        if (lineEnd == end) {
            break;
        }
        line = lineEnd + 1;
    }
    return false;
}

bool AddOnTitle(const char* dosPath, char* title, size_t capacity) {
    char textPath[kDosPathSize];
    if (!AddOnTextPath(dosPath, textPath, sizeof textPath)) {
        return false;
    }
    FILE* f = DosOpen(textPath, "rb");
    if (f == nullptr) {
        return false;
    }
    static char text[kTitleSearchBytes];
    const size_t length = std::fread(text, 1, sizeof text, f);
    DosClose(f);
    return DescriptionTitle(text, length, title, capacity);
}
