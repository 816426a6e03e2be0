#include "screens/start_questions.h"

#include <cstdio>
#include <cstring>

#include "gamedata/demo_addons.h"
#include "gamedata/level_names.h"
#include "gamedata/loaded_addons.h"
#include "gamedata/map_data.h"
#include "gamedata/start_checks.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/settings.h"

namespace {

constexpr int kLineSize = 96;

// The players of a network game: serial play is two; IPX the -nodes the settings give.
int NetworkPlayers(int mode, const LaunchSettings& s) {
    if (mode == 2) {
        return 2;
    }
    const int first = FirstMember(s.players, kPlayersRecords);
    return first >= 0 ? first + 2 : 2;  // no -nodes: the start-up program's own default
}

bool AskStartAnyway(const char* line) {
    return MessageRequester(Ask("Warning", "Yes", "No"), {line, "Start anyway?"}) ==
           Answer::kAccepted;
}

int ConfirmLevelStarts(int mode, const LaunchSettings& s) {
    char level[16];
    SelectedLevelName(s, level, sizeof level);
    // The game loads the add-ons in list order: the last one holding the level wins.
    LevelStarts starts;
    const LoadedAddOns addOns = LoadedAddOnsOf(s);
    bool found = false;
    for (int i = addOns.wadCount - 1; i >= 0 && !found; --i) {
        found = ReadLevelStartsFromFile(addOns.wads[i], level, starts) != 0;
    }
    if (!found && !ReadLevelStartsFromFile(MainWadName(), level, starts)) {
        return 1;  // nothing to read the level from: the game will say what it finds
    }
    bool deathmatch = s.deathmatch || s.altdeath;
    char line[kLineSize];
    StartsQuestion(starts, level, deathmatch, NetworkPlayers(mode, s), line, sizeof line);
    return line[0] == '\0' || AskStartAnyway(line) ? 1 : 0;
}

// A demo name is a DOS base name, which holds no blank: the game would take what follows one
// for another parameter (and record over, or play, another file than the one asked about).
int DemoNameRefused(const char* name) {
    if (std::strpbrk(name, " \t") == nullptr) {
        return 0;
    }
    char line[kLineSize];
    std::snprintf(line, sizeof line, "Invalid demo name \"%s\"!", name);
    MessageRequester(Tell("Error"), {line, "Demo names cannot hold blanks."});
    return 1;
}

// The name of the demo the start records or plays.
const char* DemoName(const LaunchSettings& s) {
    if (s.recordDemo) {
        return s.recordName;
    }
    return s.playDemo ? s.playName : "";
}

int ConfirmRecordOver(const LaunchSettings& s) {
    const char* name = s.recordName;
    if (!s.recordDemo || name[0] == '\0') {
        return 1;
    }
    char file[kDemoNameSize + 8];
    std::snprintf(file, sizeof file, "%s.LMP", name);
    FILE* existing = DosOpen(file, "rb");
    if (existing == nullptr) {
        return 1;
    }
    std::fclose(existing);
    char line[kLineSize];
    std::snprintf(line, sizeof line, "The demo %s exists already.", file);
    return MessageRequester(Ask("Warning", "Yes", "No"), {line, "Record over it?"}) ==
                   Answer::kAccepted
               ? 1
               : 0;
}

}  // namespace

int ConfirmGameStart(int mode, const LaunchSettings& s) {
    if (DemoNameRefused(DemoName(s))) {
        return 0;
    }
    if ((mode == 1 || mode == 2) && ConfirmLevelStarts(mode, s) == 0) {
        return 0;
    }
    return ConfirmRecordOver(s);
}

int TakeDemoAddOns(LaunchSettings& s) {
    const DemoAddOns found = FindDemoAddOns(s);
    if (found.missingCount == 0) {
        LoadDemoAddOns(found, s);
        return 1;
    }
    // As many names as the line holds; the rest counted.
    constexpr const char* kEnd = ": not found.";
    constexpr size_t kMoreRoom = 16;  // " and NN more"
    char line[kLineSize] = "This demo needs";
    size_t used = std::strlen(line);
    for (int i = 0; i < found.missingCount; ++i) {
        const char* name = found.missing[i];
        const bool last = i + 1 == found.missingCount;
        const long room = static_cast<long>(sizeof line - 1 - std::strlen(kEnd)) -
                          static_cast<long>(used + (last ? 0 : kMoreRoom));
        if (i > 0 && static_cast<long>(std::strlen(name)) + 2 > room) {
            used += std::snprintf(line + used, sizeof line - used, " and %d more",
                                  found.missingCount - i);
            break;
        }
        used += std::snprintf(line + used, sizeof line - used, "%s %s", i == 0 ? "" : ",", name);
    }
    std::snprintf(line + used, sizeof line - used, "%s", kEnd);
    MessageRequester(Tell("Error"),
                     {line, "Add-ons are looked for in the add-on list and the game directory."});
    return 0;
}

void ReportOverriddenLevels(const char* firstPath, const char* secondPath) {
    char list[kOverriddenListSize];
    if (OverriddenLevels(firstPath, secondPath, list, sizeof list) == 0) {
        return;
    }
    MessageRequester(Tell("Notice"),
                     {"The second WAD file overrides these levels of the first:", list});
}

namespace {

constexpr int kMaxOtherWads = kAddOnCount - 1;

// One "Notice": `head`, then a line "NAME: levels" for each WAD of `others` that shares levels
// with `wad`; the levels are those of `wad` the other replaces too when `wadIsLater`, else those
// of the other that `wad` replaces too. Nothing when none shares a level.
void ReportSharedLevels(const char* head, const char* wad, const char* const* others, int count,
                        bool wadIsLater) {
    static char lines[kMaxOtherWads][kPwadPathSize + kOverriddenListSize + 4];
    const char* shown[1 + kMaxOtherWads] = {head};
    int n = 0;
    for (int i = 0; i < count && n < kMaxOtherWads; ++i) {
        char list[kOverriddenListSize];
        const int shared = wadIsLater ? OverriddenLevels(others[i], wad, list, sizeof list)
                                      : OverriddenLevels(wad, others[i], list, sizeof list);
        if (shared == 0) {
            continue;
        }
        std::snprintf(lines[n], sizeof lines[n], "%s: %s", DosLastName(others[i]), list);
        shown[1 + n] = lines[n];
        ++n;
    }
    if (n == 0) {
        return;
    }
    MessageRequester(Tell("Notice"), shown, 1 + n);
}

}  // namespace

void ReportListOverriddenLevels(const char* const* wads, int count) {
    if (count == 2) {
        ReportOverriddenLevels(wads[0], wads[1]);  // the two WAD fields' own notice
    }
    if (count <= 2) {
        return;
    }
    ReportSharedLevels("The WAD file just added overrides these levels of others:", wads[count - 1],
                       wads, count - 1, true);
}

void ReportChosenWadOverrides(const char* const* wads, int count, int chosen) {
    if (chosen < 0 || chosen >= count) {
        return;
    }
    ReportListOverriddenLevels(wads, chosen + 1);
    ReportSharedLevels("WAD files loaded after this one override these of its levels:",
                       wads[chosen], wads + chosen + 1, count - chosen - 1, false);
}
