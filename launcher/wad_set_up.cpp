#include "launcher/wad_set_up.h"

#include <cstdio>
#include <cstring>

#include "gamedata/map_data.h"
#include "launcher/addon_list.h"
#include "launcher/response_file.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/addon_archives.h"
#include "settings/labels.h"
#include "settings/launch_settings.h"
#include "settings/settings.h"

namespace {

using namespace SettingGadgets;

constexpr int kQuestionLines = 7;  // the question, a blank, at most five changes
constexpr int kQuestionLineSize = 400;

// What each switch of a set-up is in the launch settings, by its settings key.
struct SwitchValue {
    const char* key;
    bool LaunchSettings::*on;
};
const SwitchValue kSwitchValues[] = {
    {"nomonsters", &LaunchSettings::nomonsters},
    {"nomouse", &LaunchSettings::nomouse},
    {"nosound", &LaunchSettings::nosound},
    {"nomusic", &LaunchSettings::nomusic},
    {"nosfx", &LaunchSettings::nosfx},
    {"respawn", &LaunchSettings::respawn},
    {"fast", &LaunchSettings::fast},
    {"devparm", &LaunchSettings::devparm},
    {"turbo", &LaunchSettings::turbo},
};

bool SwitchIsOn(const LaunchSettings& s, int i) {
    for (const SwitchValue& v : kSwitchValues) {
        if (std::strcmp(v.key, SetUpSwitchKeys[i]) == 0) {
            return s.*v.on;
        }
    }
    return false;
}

// The check box of each switch of a set-up, found by its settings key.
Gadget* SwitchGadget(int i) {
    for (const SettingEntry& e : SettingsTable) {
        if (e.form == SettingForm::OnOff && std::strcmp(e.key, SetUpSwitchKeys[i]) == 0) {
            return e.gadget;
        }
    }
    return nullptr;
}

int TurboSwitch() {
    for (int i = 0; i < kSetUpSwitchCount; i++) {
        if (SwitchGadget(i) == &turbo) {
            return i;
        }
    }
    return -1;
}

int Clamp(int v, int count) {
    return v < count ? v : count - 1;
}

// The level a set-up chooses among the buttons the game shows.
LevelChoice ShownLevel(const WadSetUp& s) {
    return {Clamp(s.episode, EpisodeCount()), Clamp(s.level, LevelCount())};
}

bool SameAddOns(const WadSetUp& a, const WadSetUp& b) {
    if (a.addOnCount != b.addOnCount) {
        return false;
    }
    for (int i = 0; i < a.addOnCount; i++) {
        if (std::strcmp(a.addOns[i], b.addOns[i]) != 0) {
            return false;
        }
    }
    return true;
}

bool SameSwitches(const WadSetUp& a, const WadSetUp& b) {
    if (std::memcmp(a.switches, b.switches, sizeof a.switches) != 0) {
        return false;
    }
    const int t = TurboSwitch();
    return t < 0 || !a.switches[t] || std::strcmp(a.turbo, b.turbo) == 0;
}

template <size_t N>
void Append(char (&out)[N], const char* text) {
    const size_t used = std::strlen(out);
    std::snprintf(out + used, N - used, "%s", text);
}

// The lines saying what a restore would change, after the question; their number.
int DescribeChanges(const WadSetUp& remembered, const WadSetUp& now,
                    char (&lines)[kQuestionLines][kQuestionLineSize]) {
    int n = 0;
    std::snprintf(lines[n++], kQuestionLineSize, "Restore how %s was played last?",
                  DosLastName(remembered.wad));
    lines[n++][0] = '\0';
    if (!SameAddOns(remembered, now)) {
        std::snprintf(lines[n], kQuestionLineSize, "Add-ons:");
        for (int i = 0; i < remembered.addOnCount; i++) {
            Append(lines[n], i == 0 ? " " : ", ");
            Append(lines[n], DosLastName(remembered.addOns[i]));
        }
        n++;
    }
    const LevelChoice level = ShownLevel(remembered);
    const LevelChoice nowLevel = ShownLevel(now);
    if (level.episode != nowLevel.episode || level.level != nowLevel.level) {
        LaunchSettings s{};
        s.episodes = static_cast<MemberSet>(1u << level.episode);
        s.levels = static_cast<MemberSet>(1u << level.level);
        char name[16];
        SelectedLevelName(s, name, sizeof name);
        std::snprintf(lines[n++], kQuestionLineSize, "Level: %s", name);
    }
    if (remembered.skill != now.skill) {
        std::snprintf(lines[n++], kQuestionLineSize, "Skill: %s",
                      remembered.skill >= 0 ? SkillNames()[remembered.skill] : "none");
    }
    if (!SameSwitches(remembered, now)) {
        std::snprintf(lines[n], kQuestionLineSize, "Switches:");
        bool any = false;
        for (int i = 0; i < kSetUpSwitchCount; i++) {
            if (remembered.switches[i]) {
                Append(lines[n], " -");
                Append(lines[n], SetUpSwitchKeys[i]);
                if (i == TurboSwitch()) {
                    Append(lines[n], " ");
                    Append(lines[n], remembered.turbo);
                }
                any = true;
            }
        }
        if (!any) {
            Append(lines[n], " none");
        }
        n++;
    }
    return n;
}

}  // namespace

WadSetUp WadSetUpOf(const LaunchSettings& settings) {
    WadSetUp s{};
    CopyField(s.wad, FirstLoadedWad(settings));
    auto add = [&s](const char* path) {
        if (s.addOnCount < kAddOnCount) {
            const char* archive = AddOnArchiveOf(path);
            CopyField(s.archives[s.addOnCount], archive != nullptr ? archive : "");
            CopyField(s.addOns[s.addOnCount++], path);
        }
    };
    for (const char* path : {settings.addOn1, settings.addOn2}) {
        if (path[0] != '\0') {
            add(path);
        }
    }
    for (const auto& path : settings.moreAddOns) {
        if (path[0] == '\0') {
            break;
        }
        add(path);
    }
    const LevelChoice level = ChosenLevel(settings);
    s.episode = level.episode;
    s.level = level.level;
    s.skill = ChosenMember(settings.skills, kSkillRecords);
    for (int i = 0; i < kSetUpSwitchCount; i++) {
        s.switches[i] = SwitchIsOn(settings, i);
    }
    if (settings.turbo) {
        CopyField(s.turbo, settings.turboText);
    }
    return s;
}

void ApplyWadSetUp(const WadSetUp& setUp) {
    AddOnList list{};
    for (int i = 0; i < setUp.addOnCount && i < kAddOnCount; i++) {
        std::memcpy(list.paths[i], setUp.addOns[i], sizeof list.paths[i]);
    }
    list.count = setUp.addOnCount;
    StoreAddOns(list);
    // With the list in the settings, so that making room in the archive table keeps these.
    for (int i = 0; i < list.count; i++) {
        if (setUp.archives[i][0] != '\0') {
            RememberAddOnArchive(setUp.addOns[i], setUp.archives[i]);
        }
    }

    const LevelChoice level = ShownLevel(setUp);
    for (int i = 0; i < kEpisodeRecords; i++) {
        SetOn(episode[i], i == level.episode);
    }
    for (int i = 0; i < kLevelRecords; i++) {
        SetOn(SettingGadgets::level[i], i == level.level);
    }
    for (int i = 0; i < kSkillRecords; i++) {
        SetOn(skill[i], i == setUp.skill);
    }
    for (int i = 0; i < kSetUpSwitchCount; i++) {
        Gadget* g = SwitchGadget(i);
        if (g != nullptr) {
            SetOn(*g, setUp.switches[i]);
        }
    }
    const int t = TurboSwitch();
    if (t >= 0 && setUp.switches[t] && setUp.turbo[0] != '\0') {
        std::snprintf(turbo_s.Buffer, static_cast<size_t>(kNumberTextSize), "%s", setUp.turbo);
        turbo_s.ScrollPos = 0;
        turbo_s.CursorPos = 0;
    }
}

void RememberStartedSetUp(const LaunchSettings& settings) {
    const WadSetUp s = WadSetUpOf(settings);
    if (s.wad[0] != '\0') {
        RememberWadSetUp(kWadSetUpFile, s);
    }
}

Covered OfferRememberedSetUp(const char* wad) {
    static WadSetUp remembered;
    if (wad[0] == '\0' || !FindWadSetUp(kWadSetUpFile, wad, remembered)) {
        return kCoveredNothing;
    }
    const WadSetUp now = WadSetUpOf(TakeLaunchSettings());
    char lines[kQuestionLines][kQuestionLineSize] = {};
    const int n = DescribeChanges(remembered, now, lines);
    if (n <= 2) {
        return kCoveredNothing;
    }
    if (MessageRequester(Ask("Played before", "Restore", "Keep"), lines, n) != Answer::kAccepted) {
        return kCoveredNothing;
    }
    ApplyWadSetUp(remembered);
    return kCoveredPanel;
}
