#include "settings/launch_settings.h"

#include <cstring>
#include <initializer_list>

#include "settings/labels.h"

namespace {

using namespace SettingGadgets;

template <int N>
MemberSet Members(const Gadget (&group)[N]) {
    static_assert(N <= 16, "a member set holds 16 members");
    MemberSet on = 0;
    for (int i = 0; i < N; i++) {
        if (IsOn(group[i])) {
            on = static_cast<MemberSet>(on | 1u << i);
        }
    }
    return on;
}

MemberSet Members(std::initializer_list<const Gadget*> group) {
    MemberSet on = 0;
    int i = 0;
    for (const Gadget* g : group) {
        if (IsOn(*g)) {
            on = static_cast<MemberSet>(on | 1u << i);
        }
        i++;
    }
    return on;
}

}  // namespace

LaunchSettings TakeLaunchSettings() {
    LaunchSettings s{};
    s.episodes = Members(episode);
    s.levels = Members(level);
    s.skills = Members(skill);
    s.players = Members(players);
    s.deathmatch = IsOn(deathmatch);
    s.altdeath = IsOn(altdeath);
    s.recordDemo = IsOn(recdemo);
    s.playDemo = IsOn(playdemo);
    s.timer = IsOn(timer);
    s.port = IsOn(port);
    s.turbo = IsOn(turbo);
    s.respawn = IsOn(respawn);
    s.fast = IsOn(fast);
    s.devparm = IsOn(devparm);
    s.nomonsters = IsOn(nomonsters);
    s.nomouse = IsOn(nomouse);
    s.nosound = IsOn(nosound);
    s.nomusic = IsOn(nomusic);
    s.nosfx = IsOn(nosfx);
    CopyField(s.timerText, timer_s.Buffer);
    CopyField(s.turboText, turbo_s.Buffer);
    CopyField(s.portText, port_str.Buffer);
    CopyField(s.recordName, recdemo_s.Buffer);
    CopyField(s.maxDemoText, maxdemo_s.Buffer);
    CopyField(s.playName, playdemo_s.Buffer);
    s.savegame = SavegameChoice.Current;
    CopyField(s.addOn1, PwadPath1);
    CopyField(s.addOn2, PwadPath2);
    for (int i = 0; i < kMoreAddOns; i++) {
        CopyField(s.moreAddOns[i], MoreAddOns[i]);
    }
    s.dial = IsOn(dial);
    s.answer = IsOn(answer);
    s.comPorts = Members(com);
    s.irqs = Members({&irq3, &irq4});
    s.portAddresses = Members({&port3F8, &port2F8, &port3E8, &port2E8});
    s.bauds = Members({&baud9600, &baud14400, &baud38400, &baud57600});
    s.uart8250 = IsOn(uart8250);
    CopyField(s.phone, dial_phone.Buffer);
    CopyField(s.demoFormat, RecordingFormat);
    return s;
}

int ChosenMember(MemberSet on, int count) {
    int chosen = -1;
    for (int i = 0; i < count; i++) {
        if (HasMember(on, i)) {
            chosen = i;
        }
    }
    return chosen;
}

int FirstMember(MemberSet on, int count) {
    for (int i = 0; i < count; i++) {
        if (HasMember(on, i)) {
            return i;
        }
    }
    return -1;
}

LevelChoice ChosenLevel(const LaunchSettings& s) {
    int e = ChosenMember(s.episodes, EpisodeCount());
    int l = ChosenMember(s.levels, LevelCount());
    return {e < 0 ? 0 : e, l < 0 ? 0 : l};
}
