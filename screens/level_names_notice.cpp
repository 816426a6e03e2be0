#include "screens/level_names_notice.h"

#include "gamedata/level_names.h"
#include "requesters/message.h"

void LoadLevelNames() {
    static char lines[kMaxSkippedNameLumps][kSkippedLumpLineSize];
    const int fresh = ReadLevelNames(lines);
    if (fresh == 0) {
        return;
    }
    const char* shown[1 + kMaxSkippedNameLumps] = {
        "Level names are not read from lumps over 4 MB:"};
    for (int i = 0; i < fresh; ++i) {
        shown[1 + i] = lines[i];
    }
    MessageRequester(Tell("Notice"), shown, 1 + fresh);
}
