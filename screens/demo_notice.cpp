#include "screens/demo_notice.h"

#include <cstdio>
#include <cstdlib>

#include "gamedata/demo_formats.h"
#include "gamedata/demo_header.h"
#include "platform/host.h"
#include "requesters/message.h"
#include "settings/game_mode.h"
#include "settings/labels.h"

namespace {

constexpr const char* kGameFolders = "/usr/games:/usr/local/games";

// A port is installed where fragdock-port looks for it.
bool PortInstalled(const char* name) {
    const char* chosen = std::getenv("FRAGDOCK_PORT_PATH");
    char list[4096];
    std::snprintf(list, sizeof list, "%s", chosen);
    if (chosen == nullptr) {
        std::snprintf(list, sizeof list, "%s:%s", HostPathList(), kGameFolders);
    }
    char found[4096];
    return HostFindProgram(list, name, NameCase::Exact, found, sizeof found);
}

}  // namespace

int ShowPortDemoNotice(const char* path) {
    DemoInfo info;
    PortDemo port;
    if (IsHeretic || ReadPortDemoFile(path, info, port) != 1) {
        return 0;
    }
    char marker[16];
    const char* name = DemoLevel(info, marker, sizeof marker);
    char lines[kPortNoticeLines][kDemoNoticeLineSize];
    int count = FormatPortDemoNotice(info, port, marker, name, SkillNames()[info.skill],
                                     PortInstalled, lines);
    MessageRequester(Tell("Notice"), lines, count);
    return 1;
}

void ShowDemoNotice(const char* path) {
    // The source ports' own formats, and the DOS games' with a port's footer.
    if (ShowPortDemoNotice(path) == 1) {
        return;
    }
    DemoInfo info;
    const int ok = ReadDemoFile(path, info);
    if (ok < 0) {
        return;
    }
    if (ok == 0) {
        MessageRequester(Tell("Notice"), {"Fragdock cannot read the header of this demo.",
                                          "It may be damaged, or recorded by another game."});
        return;
    }
    char marker[16];
    const char* name = DemoLevel(info, marker, sizeof marker);
    char lines[kDemoNoticeLines][kDemoNoticeLineSize];
    FormatDemoNotice(info, marker, name, SkillNames()[info.skill], lines);
    MessageRequester(Tell("Notice"), lines, kDemoNoticeLines);
}
