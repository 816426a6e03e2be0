// DOS names for host names: the 8.3 names that are valid as they are, and NAME~N aliases for
// the others, the same for the same folder every time.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/common/dos_files_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace dos_view {

namespace {

constexpr int kMaxAliasNumber = 999999;  // NAME~N: N fits the 8 characters with "~"

// Characters DOS allows in a file name besides letters and digits. Bytes above 127 are left
// out: host names are UTF-8, and a DOS program would show them as other characters.
bool IsShortNameChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The part of an alias taken from a host name: upper case, without spaces and dots, other
// characters DOS does not allow as "_".
std::string AliasPart(const std::string& s, size_t limit) {
    std::string out;
    for (char c : s) {
        if (out.size() >= limit) {
            break;
        }
        if (c == ' ' || c == '.') {
            continue;
        }
        out += IsShortNameChar(c) ? Upper(c) : '_';
    }
    return out;
}

// NAME~N.EXT for a host name: the first characters of the name before its last dot and the
// first three after it, as DOS-era systems shortened long names.
std::string MakeAlias(const std::string& hostName, int number) {
    size_t start = hostName.find_first_not_of('.');
    std::string s = start == std::string::npos ? "" : hostName.substr(start);
    size_t dot = s.rfind('.');
    std::string tail = "~" + std::to_string(number);
    std::string base = AliasPart(s.substr(0, dot), 8 - tail.size());
    std::string ext = dot == std::string::npos ? "" : AliasPart(s.substr(dot + 1), 3);
    return ext.empty() ? base + tail : base + tail + "." + ext;
}

}  // namespace

std::string UpperString(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        c = Upper(c);
    }
    return out;
}

bool IsShortName(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) {
        return false;
    }
    if (dot != std::string::npos && ext.empty()) {
        return false;  // "NAME." is not how DOS lists a name
    }
    for (char c : base + ext) {
        if (!IsShortNameChar(c)) {
            return false;
        }
    }
    return true;
}

// Gives the entries their DOS names. Host names that are valid 8.3 names keep them, the first
// in byte order winning when two differ only in case; every other name gets the lowest free
// alias number in that order, so the same directory always shows the same aliases.
void NameEntries(std::vector<Entry>* entries) {
    std::unordered_set<std::string> taken;
    taken.reserve(entries->size() * 2);
    for (Entry& e : *entries) {
        if (IsShortName(e.host)) {
            std::string upper = UpperString(e.host);
            if (taken.insert(upper).second) {
                e.dos = std::move(upper);
            }
        }
    }
    // Names with the same first alias have the same candidates throughout, and a number once
    // taken stays taken: each such group goes on from where its last alias was found.
    std::unordered_map<std::string, int> nextNumber;
    for (Entry& e : *entries) {
        if (!e.dos.empty()) {
            continue;
        }
        const std::string first = MakeAlias(e.host, 1);
        int& next = nextNumber.emplace(first, 1).first->second;
        for (int n = next; n <= kMaxAliasNumber; n++) {
            std::string alias = n == 1 ? first : MakeAlias(e.host, n);
            if (taken.insert(alias).second) {
                e.dos = std::move(alias);
                next = n + 1;
                break;
            }
        }
        if (e.dos.empty()) {
            next = kMaxAliasNumber + 1;
        }
    }
}

}  // namespace dos_view

bool DosIsShortName(const char* name) {
    return name != nullptr && dos_view::IsShortName(name);
}

const char* DosLastName(const char* dosPath) {
    const char* name = dosPath;
    for (const char* p = dosPath; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    return name;
}

bool DosSameName(const char* a, const char* b) {
    for (; *a != '\0' && dos_view::Upper(*a) == dos_view::Upper(*b); ++a, ++b) {
    }
    return *a == '\0' && *b == '\0';
}
