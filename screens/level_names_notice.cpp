#include "screens/level_names_notice.h"

#include "gamedata/level_names.h"
#include "requesters/message.h"

void LoadLevelNames() {
    static char lines[kMaxSkippedNameLumps][kSkippedLumpLineSize];
    const int fresh = ReadLevelNames(lines);
    if (fresh == 0) {
        return;
    }
    static_assert(kMaxSkippedNameLumps == 6, "the requester below gets one argument per lump");
    const char* shown[kMaxSkippedNameLumps] = {};
    for (int i = 0; i < fresh; ++i) {
        shown[i] = lines[i];
    }
    // The requester takes the first fresh + 1 lines only.
    MessageRequester("Notice", nullptr, "OK", -1, -1, fresh + 1,
                     "Level names are not read from lumps over 4 MB:", shown[0], shown[1], shown[2],
                     shown[3], shown[4], shown[5]);
}
