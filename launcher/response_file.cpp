#include "launcher/response_file.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gamedata/loaded_addons.h"
#include "gamedata/wad_inspect.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/expression.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/settings.h"
#include "waddb/play_time.h"
#include "waddb/wad_record.h"

namespace {

// A path as the game is given it: aliases may be longer than the names they stand for.
constexpr int kGamePathSize = 2 * kPwadPathSize;
constexpr int kLineSize = 2 * kGamePathSize + 16;  // the longest line: "-file A B"

// A line written for one member of a group.
struct MemberLine {
    MemberSet member;
    const char* text;
};

// Serial lines where the first member that is on wins, in the order tested.
const MemberLine kComLines[] = {{1, "-com1\n"}, {2, "-com2\n"}, {4, "-com3\n"}, {8, "-com4\n"}};
const MemberLine kIrqLines[] = {{kIrq3, "-irq3\n"}, {kIrq4, "-irq4\n"}};
// 0x3E8 is tested before 0x2F8.
const MemberLine kPortAddressLines[] = {{kPort3F8, "-port 0x3F8\n"},
                                        {kPort3E8, "-port 0x3E8\n"},
                                        {kPort2F8, "-port 0x2F8\n"},
                                        {kPort2E8, "-port 0x2E8\n"}};
const MemberLine kBaudLines[] = {{kBaud9600, "-9600\n"},
                                 {kBaud14400, "-14400\n"},
                                 {kBaud38400, "-38400\n"},
                                 {kBaud57600, "-57600\n"}};

// A line that only needs one switch to be on.
struct SwitchLine {
    bool LaunchSettings::*setting;
    const char* text;
};

// The play switches, each written when on, in this order.
const SwitchLine kPlayLines[] = {
    {&LaunchSettings::nomonsters, "-nomonsters\n"},
    {&LaunchSettings::nomouse, "-nomouse\n"},
    {&LaunchSettings::nomusic, "-nomusic\n"},
    {&LaunchSettings::nosfx, "-nosfx\n"},
    {&LaunchSettings::nosound, "-nosound\n"},
    {&LaunchSettings::respawn, "-respawn\n"},
    {&LaunchSettings::fast, "-fast\n"},
    {&LaunchSettings::devparm, "-devparm\n"},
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
void FirstOn(FILE* f, MemberSet on, const MemberLine (&lines)[N]) {
    for (const MemberLine& l : lines) {
        if ((on & l.member) != 0) {
            Line(f, "%s", l.text);
            return;
        }
    }
}

long ValueOf(const char* text) {
    return static_cast<long>(EvaluateExpression(text));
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

// Members 1.. of a group: any but the first.
constexpr MemberSet kBeyondFirst = static_cast<MemberSet>(~1u);

bool WarpWanted(const LaunchSettings& s) {
    // Only the episodes the game shows count; every level record does.
    MemberSet shownEpisodes = static_cast<MemberSet>((1u << EpisodeCount()) - 1);
    return (s.episodes & shownEpisodes & kBeyondFirst) != 0 || (s.levels & kBeyondFirst) != 0 ||
           s.skills != 0 || s.fast || s.nomonsters || s.respawn;
}

// The response file could not be written whole: the error, and no start.
int CannotWrite() {
    MessageRequester(Tell("Error"), {"Can't open response file!"});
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

// Whether the add-on WAD at `path` holds a DEHACKED lump; a file that cannot be read holds none.
bool HoldsDehackedLump(const char* path) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    const WadSource src = {file, nullptr, 0};
    const bool holds = WadSourceHoldsLump(src, "DEHACKED");
    DosClose(file);
    return holds;
}

// One path of a line of paths: after `start` when it begins the line, else after a blank.
void WritePath(FILE* f, const char* start, const char* path) {
    char gamePath[kGamePathSize];
    GamePath(path, gamePath);
    Line(f, "%s %s", start, gamePath);
}

}  // namespace

const char* FirstLoadedWad(const LaunchSettings& s) {
    const LoadedAddOns loaded = LoadedAddOnsOf(s);
    return loaded.wadCount > 0 ? loaded.wads[0] : "";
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

LaunchPlan WriteResponseLines(FILE* f, int mode, const LaunchSettings& s) {
    LaunchPlan plan{};
    bool network = mode == kIpxGame || mode == kSerialGame;

    if (mode == kIpxGame) {
        for (int i = 0; i < kPlayersRecords; i++) {
            if (HasMember(s.players, i)) {
                Line(f, "-nodes %d\n", i + 2);
            }
        }
        if (s.port) {
            Line(f, "-port %ld\n", ValueOf(s.portText));
        }
    }
    if (network) {
        if (s.deathmatch) {
            Line(f, "-deathmatch\n");
        }
        if (s.altdeath) {
            Line(f, "-deathmatch -altdeath\n");
        }
        if (s.timer) {
            Line(f, "-timer %ld\n", ValueOf(s.timerText));
        }
    }
    if (mode == kSerialGame) {
        if (s.dial) {
            Line(f, "-dial %s\n", s.phone);
        } else if (s.answer) {
            Line(f, "-answer\n");
        }
        FirstOn(f, s.comPorts, kComLines);
        FirstOn(f, s.irqs, kIrqLines);
        if (s.uart8250) {
            Line(f, "-8250\n");
        }
        FirstOn(f, s.portAddresses, kPortAddressLines);
        FirstOn(f, s.bauds, kBaudLines);
    }
    if (s.turbo) {
        Line(f, "-turbo %ld\n", ValueOf(s.turboText));
    }
    for (int i = 0; i < kSkillRecords; i++) {
        if (HasMember(s.skills, i)) {
            Line(f, "-skill %d\n", i + 1);
        }
    }
    if (WarpWanted(s)) {
        LevelChoice chosen = ChosenLevel(s);
        if (IsDoom2) {
            Line(f, "-warp %d\n", Doom2MapNumber(chosen.episode, chosen.level));
        } else {
            Line(f, "-warp %d %d\n", chosen.episode + 1, chosen.level + 1);
        }
    }
    if (s.savegame > 0) {
        Line(f, "-loadgame %d\n", s.savegame - 1);
    }
    for (const SwitchLine& l : kPlayLines) {
        if (s.*l.setting) {
            Line(f, "%s", l.text);
        }
    }
    if (s.recordDemo) {
        Line(f, "-record %s\n", s.recordName);
        // A buffer that holds no number is the game's default, not a buffer of 0 that
        // would end the recording at once.
        long size = ValueOf(s.maxDemoText);
        if (size != 128 && HoldsNumber(s.maxDemoText)) {
            Line(f, "-maxdemo %ld\n", size);
        }
        // The wrapper gives the port its own switch for it, or drops it where there is none.
        if (s.demoFormat[0] != '\0') {
            Line(f, "-complevel %s\n", s.demoFormat);
        }
    } else if (s.playDemo) {
        Line(f, "-playdemo %s\n", s.playName);
    }

    // Every WAD in load order on one line, then every patch on another.
    const LoadedAddOns loaded = LoadedAddOnsOf(s);
    bool dehackedLump = false;
    for (int i = 0; i < loaded.wadCount; i++) {
        WritePath(f, i == 0 ? "-file" : "", loaded.wads[i]);
        dehackedLump = dehackedLump || HoldsDehackedLump(loaded.wads[i]);
    }
    if (loaded.wadCount > 0) {
        Line(f, "\n");
        plan.addOn = true;
    }
    // Level names are read from such a lump as the DOOM ports apply it; the ports that apply
    // it only when asked are asked by their wrappers, the others drop the line.
    if (dehackedLump && !IsHeretic) {
        Line(f, "-dehlump\n");
    }
    for (int i = 0; i < loaded.patchCount; i++) {
        WritePath(f, i == 0 ? "-deh" : "", loaded.patches[i]);
    }
    if (loaded.patchCount > 0) {
        Line(f, "\n");
    }
    std::snprintf(plan.command, sizeof plan.command, "%s", ProgramName(mode));
    return plan;
}

LaunchPlan WriteResponseFile(int mode, const LaunchSettings& s) {
    // Written through a replacement: a game must never start from a response file cut short.
    FILE* f = DosOpenReplace(kResponseFileName, "wb");
    if (f == nullptr) {
        LaunchPlan plan{};
        plan.result = CannotWrite();
        return plan;
    }
    LaunchPlan plan = WriteResponseLines(f, mode, s);
    if (DosClose(f) != 0) {
        plan = {};
        plan.result = CannotWrite();
        return plan;
    }
    // Only the path of this record goes to the RunInfo file.
    WadRecord record;
    std::memset(&record, 0, sizeof record);
    KeepRunPath(record, FirstLoadedWad(s));
    plan.result = WriteRunInfo(record);
    return plan;
}
