#include "gamedata/loaded_addons.h"

namespace {

void Take(LoadedAddOns& out, const char* path, bool wadField = false) {
    if (path[0] == '\0') {
        return;
    }
    if (!wadField && IsPatchPath(path)) {
        if (out.patchCount < kAddOnSlots) {
            out.patches[out.patchCount++] = path;
        }
    } else if (out.wadCount < kAddOnSlots) {
        out.wads[out.wadCount++] = path;
    }
}

LoadedAddOns Gather(const char* first, const char* second,
                    const char (&more)[kMoreAddOns][kPwadPathSize]) {
    LoadedAddOns out{};
    // The two WAD fields go to the game with -file whatever their names.
    Take(out, first, true);
    Take(out, second, true);
    for (const char* path : more) {
        if (path[0] == '\0') {
            break;
        }
        Take(out, path);
    }
    return out;
}

}  // namespace

LoadedAddOns TakeLoadedAddOns() {
    return Gather(PwadPath1, PwadPath2, MoreAddOns);
}

LoadedAddOns LoadedAddOnsOf(const LaunchSettings& s) {
    return Gather(s.addOn1, s.addOn2, s.moreAddOns);
}
