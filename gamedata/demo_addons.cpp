#include "gamedata/demo_addons.h"

#include <cstdio>
#include <cstring>

#include "gamedata/demo_header.h"
#include "gamedata/loaded_addons.h"
#include "platform/platform.h"

namespace {

// The footer of the demo file the game is given for `name`: the name itself, or with ".LMP"
// when it has no extension, as the ports look for it.
bool ReadFooter(const char* name, DemoFooter& footer) {
    char path[kDemoNameSize + 8];
    std::snprintf(path, sizeof path, "%s", name);
    if (!DosFileExists(path) && std::strchr(DosLastName(name), '.') == nullptr) {
        std::snprintf(path, sizeof path, "%s.LMP", name);
    }
    DemoInfo info;
    PortDemo port;
    if (ReadPortDemoFile(path, info, port) != 1 || !port.footer.found) {
        return false;
    }
    footer = port.footer;
    return true;
}

// The settings' add-on whose file name is `name` and whose file is there; null when none is.
const char* ListedAddOn(const LaunchSettings& s, const char* name) {
    const LoadedAddOns loaded = LoadedAddOnsOf(s);
    for (int i = 0; i < loaded.wadCount; ++i) {
        if (DosSameName(DosLastName(loaded.wads[i]), name) && DosFileExists(loaded.wads[i])) {
            return loaded.wads[i];
        }
    }
    for (int i = 0; i < loaded.patchCount; ++i) {
        if (DosSameName(DosLastName(loaded.patches[i]), name) && DosFileExists(loaded.patches[i])) {
            return loaded.patches[i];
        }
    }
    return nullptr;
}

// Whether `a` and `b` load the same files in the same order.
bool SameLoad(const LoadedAddOns& a, const LoadedAddOns& b) {
    if (a.wadCount != b.wadCount || a.patchCount != b.patchCount) {
        return false;
    }
    for (int i = 0; i < a.wadCount; ++i) {
        if (std::strcmp(a.wads[i], b.wads[i]) != 0) {
            return false;
        }
    }
    for (int i = 0; i < a.patchCount; ++i) {
        if (std::strcmp(a.patches[i], b.patches[i]) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

DemoAddOns FindDemoAddOns(const LaunchSettings& s) {
    DemoAddOns out{};
    DemoFooter footer;
    if (s.recordDemo || !s.playDemo || s.playName[0] == '\0' || !ReadFooter(s.playName, footer)) {
        return out;
    }
    // Only the names the footer keeps can be looked for; those past them, and a name that
    // cannot be looked for, are never found, so the demo's add-ons are not loaded in part.
    out.named = footer.files;
    const int kept = footer.files < kDemoFooterFiles ? footer.files : kDemoFooterFiles;
    for (int i = 0; i < kept && i < kAddOnCount; ++i) {
        const char* name = footer.file[i];
        if (name[0] == '\0') {
            continue;
        }
        // A name as long as the footer keeps may have been cut: it would find another file.
        if (std::strlen(name) + 1 >= sizeof footer.file[i]) {
            CopyField(out.missing[out.missingCount++], name);
            continue;
        }
        const char* listed = ListedAddOn(s, name);
        if (listed != nullptr) {
            CopyField(out.paths[out.found++], listed);
        } else if (DosFileExists(name)) {
            CopyField(out.paths[out.found++], name);
        } else {
            CopyField(out.missing[out.missingCount++], name);
        }
    }
    return out;
}

bool LoadDemoAddOns(const DemoAddOns& found, LaunchSettings& s) {
    if (found.named == 0 || found.missingCount > 0 || found.found < found.named) {
        return false;
    }
    LaunchSettings wanted = s;
    wanted.addOn1[0] = wanted.addOn2[0] = '\0';
    for (auto& path : wanted.moreAddOns) {
        path[0] = '\0';
    }
    // As the add-on list stores itself: the first two WADs in the two WAD paths.
    int more = 0;
    for (int i = 0; i < found.found; ++i) {
        const char* path = found.paths[i];
        if (!IsPatchPath(path) && wanted.addOn1[0] == '\0') {
            CopyField(wanted.addOn1, path);
        } else if (!IsPatchPath(path) && wanted.addOn2[0] == '\0') {
            CopyField(wanted.addOn2, path);
        } else {
            CopyField(wanted.moreAddOns[more++], path);
        }
    }
    if (SameLoad(LoadedAddOnsOf(wanted), LoadedAddOnsOf(s))) {
        return false;
    }
    s = wanted;
    return true;
}
