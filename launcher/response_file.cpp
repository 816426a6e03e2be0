#include "launcher/response_file.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/expression.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/settings.h"
#include "waddb/play_time.h"
#include "waddb/wad_record.h"

char LaunchCommand[kLaunchCommandSize];
uint8_t UsedExternalWad;

namespace {

using namespace SettingGadgets;

// A path as the game is given it: aliases may be longer than the names they stand for.
constexpr int kGamePathSize = 2 * kPwadPathSize;
constexpr int kLineSize = 2 * kGamePathSize + 16;  // the longest line: "-file A B"

// A line kind that only needs one setting to be on.
struct SwitchLine {
    Gadget* setting;
    const char* text;
};

// Serial lines where the first member that is on wins, in the order tested.
const SwitchLine kComLines[] = {
    {&com[0], "-com1\n"}, {&com[1], "-com2\n"}, {&com[2], "-com3\n"}, {&com[3], "-com4\n"}};
const SwitchLine kIrqLines[] = {{&irq3, "-irq3\n"}, {&irq4, "-irq4\n"}};
// 0x3E8 is tested before 0x2F8.
const SwitchLine kPortAddressLines[] = {{&port3F8, "-port 0x3F8\n"},
                                        {&port3E8, "-port 0x3E8\n"},
                                        {&port2F8, "-port 0x2F8\n"},
                                        {&port2E8, "-port 0x2E8\n"}};
const SwitchLine kBaudLines[] = {{&baud9600, "-9600\n"},
                                 {&baud14400, "-14400\n"},
                                 {&baud38400, "-38400\n"},
                                 {&baud57600, "-57600\n"}};

// The play switches, each written when on, in this order.
const SwitchLine kPlayLines[] = {
    {&nomonsters, "-nomonsters\n"},
    {&nomouse, "-nomouse\n"},
    {&nomusic, "-nomusic\n"},
    {&nosfx, "-nosfx\n"},
    {&nosound, "-nosound\n"},
    {&respawn, "-respawn\n"},
    {&fast, "-fast\n"},
    {&devparm, "-devparm\n"},
};

// Text-mode output: each line feed goes to disk as CR LF.
void Line(FILE* f, const char* format, ...) {
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    for (const char* p = text; *p != '\0'; p++) {
        if (*p == '\n') {
            std::fputc('\r', f);
        }
        std::fputc(*p, f);
    }
}

template <size_t N>
void FirstOn(FILE* f, const SwitchLine (&lines)[N]) {
    for (const SwitchLine& l : lines) {
        if (IsOn(*l.setting)) {
            Line(f, "%s", l.text);
            return;
        }
    }
}

long ValueOf(const Gadget& field) {
    return static_cast<long>(EvaluateExpression(field.Buffer));
}

// Whether the evaluator finds a literal at the start of `text` (after spaces and prefix
// operators), rather than taking 0 for the lack of one: "", "K", "$" hold no number.
bool HoldsNumber(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '(' || *p == '-' || *p == '+' || *p == '~') {
        p++;
    }
    if (*p >= '0' && *p <= '9') {
        return true;
    }
    if (*p == '$') {
        return std::isxdigit(static_cast<unsigned char>(p[1])) != 0;
    }
    return *p == '#' && (p[1] == '0' || p[1] == '1');
}

// Highest index among the first `count` members that is on; 0 when none is.
int HighestOn(const Gadget* members, int count) {
    int highest = 0;
    for (int i = 0; i < count; i++) {
        if (IsOn(members[i])) {
            highest = i;
        }
    }
    return highest;
}

bool WarpWanted() {
    for (int i = 1; i < EpisodeCount(); i++) {
        if (IsOn(episode[i])) {
            return true;
        }
    }
    for (int i = 1; i < kLevelRecords; i++) {
        if (IsOn(level[i])) {
            return true;
        }
    }
    for (const Gadget& s : skill) {
        if (IsOn(s)) {
            return true;
        }
    }
    return IsOn(fast) || IsOn(nomonsters) || IsOn(respawn);
}

const char* ProgramName(int mode) {
    if (mode == kIpxGame) {
        return "IPXSETUP";
    }
    if (mode == kSerialGame) {
        return "SERSETUP";
    }
    if (IsDoom2) {
        return "DOOM2";
    }
    return IsHeretic ? "HERETIC" : "DOOM";
}

// The response file could not be written whole: the error, and no start.
int CannotWrite() {
    MessageRequester("Error", nullptr, "OK", -1, -1, 1, "Can't open response file!");
    return kResponseFileFailed;
}

// What ends or quotes a word where the games and the command interpreter read the file.
bool SplitsAWord(const char* path) {
    return std::strpbrk(path, " \t\r\n\"") != nullptr;
}

// `path` as the game must read it to open the file Fragdock looked at: as it is, unless it
// would not be read as one word; then with each name as a directory search shows it (no
// alias holds a blank or a quote), or quoted when it names nothing.
void GamePath(const char* path, char (&out)[kGamePathSize]) {
    if (!SplitsAWord(path)) {
        std::snprintf(out, sizeof out, "%s", path);
    } else if (DosShortPath(path, out, sizeof out)) {
        return;
    } else if (std::strchr(path, '"') == nullptr) {
        std::snprintf(out, sizeof out, "\"%s\"", path);
    } else {
        std::snprintf(out, sizeof out, "%s", path);
    }
}

// The RunInfo file keeps the first 79 characters of the path; the record is all zeros.
void KeepRunPath(WadRecord& record, const char* path) {
    std::memcpy(record.path, path, std::min(std::strlen(path), sizeof record.path - 1));
}

}  // namespace

int WriteResponseFile(int mode) {
    // Only the path of this record goes to the RunInfo file.
    WadRecord record;
    std::memset(&record, 0, sizeof record);

    // Written through a replacement: a game must never start from a response file cut short.
    FILE* f = DosOpenReplace(kResponseFileName, "wb");
    if (f == nullptr) {
        return CannotWrite();
    }
    bool network = mode == kIpxGame || mode == kSerialGame;

    if (mode == kIpxGame) {
        for (int i = 0; i < kPlayersRecords; i++) {
            if (IsOn(players[i])) {
                Line(f, "-nodes %d\n", i + 2);
            }
        }
        if (IsOn(port)) {
            Line(f, "-port %ld\n", ValueOf(port_str));
        }
    }
    if (network) {
        if (IsOn(deathmatch)) {
            Line(f, "-deathmatch\n");
        }
        if (IsOn(altdeath)) {
            Line(f, "-deathmatch -altdeath\n");
        }
        if (IsOn(timer)) {
            Line(f, "-timer %ld\n", ValueOf(timer_s));
        }
    }
    if (mode == kSerialGame) {
        if (IsOn(dial)) {
            Line(f, "-dial %s\n", dial_phone.Buffer);
        } else if (IsOn(answer)) {
            Line(f, "-answer\n");
        }
        FirstOn(f, kComLines);
        FirstOn(f, kIrqLines);
        if (IsOn(uart8250)) {
            Line(f, "-8250\n");
        }
        FirstOn(f, kPortAddressLines);
        FirstOn(f, kBaudLines);
    }
    if (IsOn(turbo)) {
        Line(f, "-turbo %ld\n", ValueOf(turbo_s));
    }
    for (int i = 0; i < kSkillRecords; i++) {
        if (IsOn(skill[i])) {
            Line(f, "-skill %d\n", i + 1);
        }
    }
    if (WarpWanted()) {
        // An empty group counts as its first member.
        int e = HighestOn(episode, EpisodeCount());
        int l = HighestOn(level, LevelCount());
        if (IsDoom2) {
            Line(f, "-warp %d\n", e * 8 + l + 1);
        } else {
            Line(f, "-warp %d %d\n", e + 1, l + 1);
        }
    }
    if (Current(SavegameChoice) > 0) {
        Line(f, "-loadgame %d\n", Current(SavegameChoice) - 1);
    }
    for (const SwitchLine& l : kPlayLines) {
        if (IsOn(*l.setting)) {
            Line(f, "%s", l.text);
        }
    }
    if (IsOn(recdemo)) {
        Line(f, "-record %s\n", recdemo_s.Buffer);
        // A buffer that holds no number is the game's default, not a buffer of 0 that
        // would end the recording at once.
        long size = ValueOf(maxdemo_s);
        if (size != 128 && HoldsNumber(maxdemo_s.Buffer)) {
            Line(f, "-maxdemo %ld\n", size);
        }
    } else if (IsOn(playdemo)) {
        Line(f, "-playdemo %s\n", playdemo_s.Buffer);
    }

    UsedExternalWad = 0;
    char first[kGamePathSize];
    char second[kGamePathSize];
    GamePath(PwadPath1, first);
    GamePath(PwadPath2, second);
    if (PwadPath1[0] != '\0') {
        if (PwadPath2[0] != '\0') {
            Line(f, "-file %s %s\n", first, second);
        } else {
            Line(f, "-file %s\n", first);
        }
        UsedExternalWad = 1;
        KeepRunPath(record, PwadPath1);
    } else if (PwadPath2[0] != '\0') {
        Line(f, "-file %s\n", second);
        UsedExternalWad = 1;
        KeepRunPath(record, PwadPath2);
    }
    if (DosClose(f) != 0) {
        UsedExternalWad = 0;
        return CannotWrite();
    }
    std::snprintf(LaunchCommand, sizeof LaunchCommand, "%s", ProgramName(mode));
    return WriteRunInfo(record);
}
