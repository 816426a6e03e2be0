#include "settings/addon_archives.h"

#include <cstdio>
#include <cstring>

namespace {

// Room for every add-on the settings hold and as many that left them since the last pruning.
constexpr int kArchiveEntries = 2 * (kMoreAddOns + 2);

struct Entry {
    char path[kPwadPathSize];
    char archive[kPwadPathSize];
};
Entry entries[kArchiveEntries];

bool InSettings(const char* path) {
    if (std::strcmp(path, PwadPath1) == 0 || std::strcmp(path, PwadPath2) == 0) {
        return true;
    }
    for (const char* more : MoreAddOns) {
        if (more[0] == '\0') {
            break;
        }
        if (std::strcmp(path, more) == 0) {
            return true;
        }
    }
    return false;
}

Entry* Find(const char* path) {
    for (Entry& e : entries) {
        if (e.path[0] != '\0' && std::strcmp(e.path, path) == 0) {
            return &e;
        }
    }
    return nullptr;
}

Entry* FreeEntry() {
    for (Entry& e : entries) {
        if (e.path[0] == '\0') {
            return &e;
        }
    }
    for (Entry& e : entries) {
        if (!InSettings(e.path)) {
            e.path[0] = '\0';
        }
    }
    for (Entry& e : entries) {
        if (e.path[0] == '\0') {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

const char* AddOnArchiveOf(const char* path) {
    const Entry* e = path[0] != '\0' ? Find(path) : nullptr;
    return e != nullptr ? e->archive : nullptr;
}

void RememberAddOnArchive(const char* path, const char* archivePath) {
    Entry* e = Find(path);
    if (archivePath == nullptr || archivePath[0] == '\0' || path[0] == '\0') {
        if (e != nullptr) {
            e->path[0] = '\0';
        }
        return;
    }
    if (e == nullptr) {
        e = FreeEntry();
    }
    if (e != nullptr) {
        std::snprintf(e->path, sizeof e->path, "%s", path);
        std::snprintf(e->archive, sizeof e->archive, "%s", archivePath);
    }
}

void ForgetAddOnArchives() {
    for (Entry& e : entries) {
        e.path[0] = '\0';
    }
}
