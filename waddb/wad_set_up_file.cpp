#include "waddb/wad_set_up_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

const char* const SetUpSwitchKeys[kSetUpSwitchCount] = {
    "nomonsters", "nomouse", "nosound", "nomusic", "nosfx", "respawn", "fast", "devparm", "turbo",
};

namespace {

// The longest line: "addon=" and a path, or a path in brackets, with CR LF and NUL.
constexpr int kLineSize = kPwadPathSize + 16;

// The list RememberWadSetUp reads and writes again: too large for the stack of a caller.
struct RememberState {
    WadSetUpList read;     // the file as it was
    WadSetUpList written;  // the new set-up first, then the others
};
RememberState remember;

// A decimal number of one or two digits within lo..hi; false for anything else.
bool ReadNumber(const char* text, int lo, int hi, int& out) {
    const size_t n = std::strlen(text);
    if (n == 0 || n > 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        (n == 2 && !std::isdigit(static_cast<unsigned char>(text[1])))) {
        return false;
    }
    const int value = std::atoi(text);
    if (value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

// The switch words of a "switches=" line; false (nothing set) when one is unknown.
bool ReadSwitches(const char* text, bool (&out)[kSetUpSwitchCount]) {
    bool on[kSetUpSwitchCount] = {};
    char words[kLineSize];
    std::snprintf(words, sizeof words, "%s", text);
    for (char* word = std::strtok(words, " "); word != nullptr; word = std::strtok(nullptr, " ")) {
        int found = -1;
        for (int i = 0; i < kSetUpSwitchCount; i++) {
            if (std::strcmp(word, SetUpSwitchKeys[i]) == 0) {
                found = i;
            }
        }
        if (found < 0) {
            return false;
        }
        on[found] = true;
    }
    std::memcpy(out, on, sizeof on);
    return true;
}

template <size_t N>
bool FitsText(const char* value) {
    return std::strlen(value) < N && !HasControlCharacter(value);
}

// One "key=value" line of a block; a damaged one changes nothing. `lastAddOn` is the add-on
// the line before gave, -1 when it gave none: an archive line belongs to it alone.
void ReadLine(char* line, WadSetUp& s, int& lastAddOn) {
    const int before = lastAddOn;
    lastAddOn = -1;
    char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    *equals = '\0';
    const char* key = line;
    const char* value = equals + 1;
    int number = 0;
    if (std::strcmp(key, "addon") == 0) {
        if (value[0] != '\0' && FitsText<kPwadPathSize>(value) && s.addOnCount < kAddOnCount) {
            lastAddOn = s.addOnCount;
            std::memcpy(s.addOns[s.addOnCount++], value, std::strlen(value) + 1);
        }
    } else if (std::strcmp(key, "archive") == 0) {
        if (before >= 0 && value[0] != '\0' && FitsText<kPwadPathSize>(value)) {
            std::memcpy(s.archives[before], value, std::strlen(value) + 1);
        }
    } else if (std::strcmp(key, "episode") == 0) {
        if (ReadNumber(value, 1, kEpisodeRecords, number)) {
            s.episode = number - 1;
        }
    } else if (std::strcmp(key, "level") == 0) {
        if (ReadNumber(value, 1, kLevelRecords, number)) {
            s.level = number - 1;
        }
    } else if (std::strcmp(key, "skill") == 0) {
        if (ReadNumber(value, 0, kSkillRecords, number)) {
            s.skill = number - 1;
        }
    } else if (std::strcmp(key, "switches") == 0) {
        ReadSwitches(value, s.switches);
    } else if (std::strcmp(key, "turbo") == 0) {
        if (FitsText<kNumberTextSize>(value)) {
            std::memcpy(s.turbo, value, std::strlen(value) + 1);
        }
    }
}

// Kept when it is whole enough to restore and its WAD has no newer set-up.
void Finish(const WadSetUp& s, WadSetUpList& list) {
    if (s.wad[0] == '\0' || s.addOnCount == 0 || list.count >= kWadSetUpsKept) {
        return;
    }
    for (int i = 0; i < list.count; i++) {
        if (DosSameName(list.setUps[i].wad, s.wad)) {
            return;
        }
    }
    list.setUps[list.count++] = s;
}

void StartBlock(const char* key, WadSetUp& s) {
    s = WadSetUp{};
    s.skill = -1;
    std::memcpy(s.wad, key, strnlen(key, sizeof s.wad - 1));
}

}  // namespace

void ReadWadSetUps(const char* path, WadSetUpList& list) {
    list.count = 0;
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        return;
    }
    WadSetUp current{};
    bool inBlock = false;  // lines before the first key, or after a damaged one, are no one's
    int lastAddOn = -1;
    char line[kLineSize];
    bool tooLong = false;
    while (list.count < kWadSetUpsKept && ReadLineThrough(f, line, sizeof line, &tooLong)) {
        line[std::strcspn(line, "\r")] = '\0';
        const size_t n = std::strlen(line);
        const bool header = line[0] == '[';
        if (header && inBlock) {
            Finish(current, list);
            inBlock = false;
        }
        if (tooLong) {
            lastAddOn = -1;
            continue;
        }
        if (header) {
            line[n - 1] = line[n - 1] == ']' ? '\0' : line[n - 1];
            // A key cut short names another WAD.
            inBlock = n > 2 && n - 2 < size_t(kPwadPathSize) && line[n - 1] == '\0' &&
                      !HasControlCharacter(line + 1);
            if (inBlock) {
                StartBlock(line + 1, current);
            }
            lastAddOn = -1;
        } else if (inBlock) {
            ReadLine(line, current, lastAddOn);
        }
    }
    if (inBlock) {
        Finish(current, list);
    }
    DosClose(f);
}

int WriteWadSetUps(const char* path, const WadSetUpList& list) {
    FILE* f = DosOpenReplace(path, "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fprintf(f, "; How each add-on WAD was played last, the latest first.\r\n");
    for (int i = 0; i < list.count; i++) {
        const WadSetUp& s = list.setUps[i];
        std::fprintf(f, "\r\n[%s]\r\n", s.wad);
        for (int a = 0; a < s.addOnCount; a++) {
            std::fprintf(f, "addon=%s\r\n", s.addOns[a]);
            if (s.archives[a][0] != '\0') {
                std::fprintf(f, "archive=%s\r\n", s.archives[a]);
            }
        }
        std::fprintf(f, "episode=%d\r\nlevel=%d\r\nskill=%d\r\nswitches=", s.episode + 1,
                     s.level + 1, s.skill + 1);
        const char* blank = "";
        for (int k = 0; k < kSetUpSwitchCount; k++) {
            if (s.switches[k]) {
                std::fprintf(f, "%s%s", blank, SetUpSwitchKeys[k]);
                blank = " ";
            }
        }
        std::fprintf(f, "\r\n");
        if (s.turbo[0] != '\0') {
            std::fprintf(f, "turbo=%s\r\n", s.turbo);
        }
    }
    return DosClose(f) == 0 ? 1 : 0;
}

bool FindWadSetUp(const char* path, const char* wad, WadSetUp& out) {
    ReadWadSetUps(path, remember.read);
    for (int i = 0; i < remember.read.count; i++) {
        if (DosSameName(remember.read.setUps[i].wad, wad)) {
            out = remember.read.setUps[i];
            return true;
        }
    }
    return false;
}

int RememberWadSetUp(const char* path, const WadSetUp& setUp) {
    if (setUp.wad[0] == '\0' || setUp.addOnCount == 0) {
        return 0;
    }
    ReadWadSetUps(path, remember.read);
    WadSetUpList& out = remember.written;
    out.setUps[0] = setUp;
    out.count = 1;
    for (int i = 0; i < remember.read.count && out.count < kWadSetUpsKept; i++) {
        if (!DosSameName(remember.read.setUps[i].wad, setUp.wad)) {
            out.setUps[out.count++] = remember.read.setUps[i];
        }
    }
    return WriteWadSetUps(path, out);
}
