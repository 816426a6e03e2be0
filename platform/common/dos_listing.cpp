// The listing kept of each folder the DOS view looks into: read once, named once, and kept
// until the folder changes.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/dos_files_internal.h"

namespace dos_view {

namespace {

constexpr size_t kMaxListings = 8;  // folders whose listing is kept

// The folders listed last.
struct Cache {
    std::vector<std::shared_ptr<Listing>> listings;
    uint64_t useClock = 0;  // counts uses of listings
};

Cache cache;

uint8_t KindOf(unsigned char type) {
    switch (type) {
        case DT_REG:
            return kKindRegular;
        case DT_DIR:
            return kKindDirectory;
        case DT_LNK:
        case DT_UNKNOWN:
            return kKindUnknown;
        default:
            return kKindOther;
    }
}

// The host names of a folder as read, with their kinds; false when it cannot be read.
bool ReadFolder(const std::string& dir, std::vector<Entry>* entries) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return false;
    }
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            entries->push_back({e->d_name, std::string(), KindOf(e->d_type)});
        }
    }
    closedir(d);
    return true;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// How far apart two changes of a folder on the file system of `dir` may be and still get the
// same modification time: the local file systems that keep fine times stamp with the kernel's
// coarse clock (two of its ticks, to be safe); the others may keep two seconds (FAT), and
// network file systems take the server's word.
int64_t StampWindowNs(const std::string& dir) {
    constexpr int64_t kCoarseNs = 2'000'000'000;
    constexpr int64_t kSpareNs = 1'000'000;
    timespec tick;
    const int64_t kLocalNs =
        clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0
            ? 2 * (int64_t(tick.tv_sec) * 1'000'000'000 + tick.tv_nsec) + kSpareNs
            : kCoarseNs;
    static const unsigned long kFineFileSystems[] = {
        0xEF53,      // ext2, ext3, ext4
        0x01021994,  // tmpfs
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x794C7630,  // overlayfs
        0xF2F52010,  // f2fs
        0x2FC12FC1,  // zfs
        0xCA451A4E,  // bcachefs
    };
    struct statfs fs;
    if (statfs(dir.c_str(), &fs) != 0) {
        return kCoarseNs;
    }
    for (unsigned long type : kFineFileSystems) {
        if (static_cast<unsigned long>(fs.f_type) == type) {
            return kLocalNs;
        }
    }
    return kCoarseNs;
}

// Whether a change made from `now` on could leave `modified` as it is.
bool IsRecent(const timespec& modified, const timespec& now, int64_t windowNs) {
    const int64_t age = (int64_t(now.tv_sec) - modified.tv_sec) * 1'000'000'000 +
                        (int64_t(now.tv_nsec) - modified.tv_nsec);
    return age < windowNs;
}

}  // namespace

std::shared_ptr<const Listing> GetListing(const std::string& dir, bool kept) {
    std::shared_ptr<Listing>* slot = nullptr;
    for (std::shared_ptr<Listing>& l : cache.listings) {
        if (l->dir == dir) {
            slot = &l;
            break;
        }
    }
    if (kept && slot == nullptr) {
        return nullptr;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return nullptr;
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (slot != nullptr) {
        Listing& l = **slot;
        if (l.device == st.st_dev && l.inode == st.st_ino && SameTime(l.modified, st.st_mtim)) {
            bool same = true;
            if (l.recent) {
                std::vector<Entry> names;
                same = ReadFolder(dir, &names) && names.size() == l.order.size();
                for (size_t i = 0; same && i < names.size(); i++) {
                    same = names[i].host == l.order[i].host && names[i].kind == l.order[i].kind;
                }
                l.recent = IsRecent(l.modified, now, l.windowNs);
                if (!l.recent) {
                    l.order = std::vector<Entry>();
                }
            }
            if (same) {
                l.lastUse = ++cache.useClock;
                return *slot;
            }
        }
    }
    if (kept) {
        return nullptr;
    }

    auto fresh = std::make_shared<Listing>();
    Listing& l = *fresh;
    l.dir = dir;
    l.device = st.st_dev;
    l.inode = st.st_ino;
    l.modified = st.st_mtim;
    l.windowNs = StampWindowNs(dir);
    l.recent = IsRecent(st.st_mtim, now, l.windowNs);
    if (!ReadFolder(dir, &l.entries)) {
        return nullptr;
    }
    if (l.recent) {
        l.order = l.entries;
    }
    std::sort(l.entries.begin(), l.entries.end(),
              [](const Entry& a, const Entry& b) { return a.host < b.host; });
    NameEntries(&l.entries);
    l.byUpper.reserve(l.entries.size());
    l.byDos.reserve(l.entries.size());
    for (uint32_t i = 0; i < l.entries.size(); i++) {
        l.byUpper.emplace(UpperString(l.entries[i].host), i);
        if (!l.entries[i].dos.empty()) {
            l.byDos.emplace(l.entries[i].dos, i);
        }
    }
    l.lastUse = ++cache.useClock;
    if (slot == nullptr) {
        if (cache.listings.size() < kMaxListings) {
            cache.listings.emplace_back();
            slot = &cache.listings.back();
        } else {
            slot = &*std::min_element(
                cache.listings.begin(), cache.listings.end(),
                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        }
    }
    *slot = fresh;
    return fresh;
}

}  // namespace dos_view
