#include "gamedata/loaded_addons.h"

namespace {

void Take(LoadedAddOns& out, const char* path) {
    if (path[0] == '\0') {
        return;
    }
    if (IsPatchPath(path)) {
        if (out.patchCount < kAddOnCount) {
            out.patches[out.patchCount++] = path;
        }
    } else if (out.wadCount < kAddOnCount) {
        out.wads[out.wadCount++] = path;
    }
}

LoadedAddOns Gather(const char* first, const char* second,
                    const char (&more)[kMoreAddOns][kPwadPathSize]) {
    LoadedAddOns out{};
    Take(out, first);
    Take(out, second);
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
