#include "waddb/shown_name.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/font.h"

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Drops the host name's extension where the alias keeps it (".wad" of MYLONG~1.WAD): the
// stored names of 8.3 files have none either.
void DropAliasExtension(char* host, const char* alias) {
    const char* aliasDot = std::strrchr(alias, '.');
    char* hostDot = std::strrchr(host, '.');
    if (aliasDot == nullptr || hostDot == nullptr || hostDot == host) {
        return;
    }
    for (const char* a = aliasDot + 1; *a != '\0'; ++a) {
        if (UpperAscii(hostDot[a - aliasDot]) != *a) {
            return;
        }
    }
    *hostDot = '\0';
}

}  // namespace

char* RecordShownName(const WadRecord& r, char* out, size_t capacity) {
    if (capacity == 0) {
        return out;
    }
    char host[kShownNameSize];
    const char* alias = DosLastName(r.path);
    if (alias[0] == '\0' || !DosHostName(r.path, host, sizeof host) || DosSameName(host, alias)) {
        std::snprintf(out, capacity, "%s", r.name);
        return out;
    }
    DropAliasExtension(host, alias);
    MarkMissingGlyphs(SystemFont, host);
    std::snprintf(out, capacity, "%s", host);
    return out;
}
