// The DOS view of files: the game directory as the current directory, drives C: to H: as
// host folders, names matched without regard to case, 8.3 names (and short aliases for the
// host names that are not) in directory searches, and replacing files in one atomic step.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

extern char** environ;

namespace {

constexpr size_t kMaxDosPath = 1024;       // longer DOS paths are refused outright
constexpr size_t kMaxHostPath = PATH_MAX;  // longer host paths are refused
constexpr int kMaxAliasNumber = 999999;    // NAME~N: N fits the 8 characters with "~"
constexpr int kMaxReplacements = 16;       // DosOpenReplace streams open at once

// ---------------------------------------------------------------- names

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperString(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        c = Upper(c);
    }
    return out;
}

// Characters DOS allows in a file name besides letters and digits. Bytes above 127 are left
// out: host names are UTF-8, and a DOS program would show them as other characters.
bool IsShortNameChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsShortName(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) {
        return false;
    }
    if (dot != std::string::npos && ext.empty()) {
        return false;  // "NAME." is not how DOS lists a name
    }
    for (char c : base + ext) {
        if (!IsShortNameChar(c)) {
            return false;
        }
    }
    return true;
}

// The part of an alias taken from a host name: upper case, without spaces and dots, other
// characters DOS does not allow as "_".
std::string AliasPart(const std::string& s, size_t limit) {
    std::string out;
    for (char c : s) {
        if (out.size() >= limit) {
            break;
        }
        if (c == ' ' || c == '.') {
            continue;
        }
        out += IsShortNameChar(c) ? Upper(c) : '_';
    }
    return out;
}

// NAME~N.EXT for a host name: the first characters of the name before its last dot and the
// first three after it, as DOS-era systems shortened long names.
std::string MakeAlias(const std::string& hostName, int number) {
    size_t start = hostName.find_first_not_of('.');
    std::string s = start == std::string::npos ? "" : hostName.substr(start);
    size_t dot = s.rfind('.');
    std::string tail = "~" + std::to_string(number);
    std::string base = AliasPart(s.substr(0, dot), 8 - tail.size());
    std::string ext = dot == std::string::npos ? "" : AliasPart(s.substr(dot + 1), 3);
    return ext.empty() ? base + tail : base + tail + "." + ext;
}

// ---------------------------------------------------------------- host directories

// What a folder listing knows of an entry's kind without a stat.
enum : uint8_t {
    kKindRegular,    // a regular file
    kKindDirectory,  // a folder
    kKindOther,      // a FIFO, device or socket: not a file to DOS
    kKindUnknown,    // a link, or a file system that does not say: stat when it matters
};

// One host directory entry and the DOS name it is shown under.
struct Entry {
    std::string host;  // the host name
    std::string dos;   // its 8.3 name in upper case or its alias
    uint8_t kind;      // kKind*
};

// What listing a folder computes, kept until the folder changes: a start looks names up in
// the game directory many times, and a folder of 30,000 files must not be listed for each.
struct Listing {
    std::string dir;             // the host folder
    dev_t device;                // the folder's device and inode when listed
    ino_t inode;                 //   (another folder at the same path is another listing)
    timespec modified;           // its modification time then: a change of its entries
                                 //   moves it on
    int64_t windowNs;            // StampWindowNs of its file system
    bool recent;                 // modified too shortly before the listing for a later
                                 //   change to show in the time: names re-read at each use
    std::vector<Entry> order;    // names and kinds as read, for that re-reading (when recent)
    std::vector<Entry> entries;  // "." and ".." left out, sorted by host name
    std::unordered_map<std::string, uint32_t> byUpper;  // upper-cased host name -> first entry
    std::unordered_map<std::string, uint32_t> byDos;    // DOS name -> its entry
    uint64_t lastUse;  // for dropping the least recently used listing
};

// One open search: what matched, returned one at a time. Sizes are read only for the
// entries returned, so a search that stops early costs no stat of the rest.
struct Search {
    std::shared_ptr<const Listing> listing;  // the folder searched, kept while the search is open
    std::vector<DosFindData> dots;           // "." and ".." when they match: returned first
    std::vector<uint32_t> matches;           // entries of the listing that match, in order
    std::vector<uint8_t> attributes;         // the attribute of each match
    size_t next;                             // the next to return, counting the dots first
};

// A stream of DosOpenReplace or DosCreateTemp: the temporary file it writes and the file it
// replaces.
struct Replacement {
    FILE* stream;        // null when the slot is free
    std::string temp;    // host path of the temporary file
    std::string target;  // host path of the file it becomes; empty for a scratch file
};

// A drive's folder as last resolved.
struct DriveEntry {
    bool valid;          // folder holds the canonical folder of value
    std::string value;   // the variable's value it came from
    std::string folder;  // its canonical host folder
};

constexpr size_t kMaxListings = 8;  // folders whose listing is kept

// The state of the DOS view.
struct View {
    std::vector<Search*> searches;  // every search handed out and not yet closed, so a stale
                                    //   or foreign handle is never freed
    Replacement replacements[kMaxReplacements];      // open DosOpenReplace and DosCreateTemp
                                                     //   streams
    std::vector<std::shared_ptr<Listing>> listings;  // the folders listed last
    uint64_t useClock = 0;                           // counts uses of listings
    DriveEntry drives[26];                           // A: to Z:
};

View view;

// Gives the entries their DOS names. Host names that are valid 8.3 names keep them, the first
// in byte order winning when two differ only in case; every other name gets the lowest free
// alias number in that order, so the same directory always shows the same aliases.
void NameEntries(std::vector<Entry>* entries) {
    std::unordered_set<std::string> taken;
    taken.reserve(entries->size() * 2);
    for (Entry& e : *entries) {
        if (IsShortName(e.host)) {
            std::string upper = UpperString(e.host);
            if (taken.insert(upper).second) {
                e.dos = std::move(upper);
            }
        }
    }
    // Names with the same first alias have the same candidates throughout, and a number once
    // taken stays taken: each such group goes on from where its last alias was found.
    std::unordered_map<std::string, int> nextNumber;
    for (Entry& e : *entries) {
        if (!e.dos.empty()) {
            continue;
        }
        const std::string first = MakeAlias(e.host, 1);
        int& next = nextNumber.emplace(first, 1).first->second;
        for (int n = next; n <= kMaxAliasNumber; n++) {
            std::string alias = n == 1 ? first : MakeAlias(e.host, n);
            if (taken.insert(alias).second) {
                e.dos = std::move(alias);
                next = n + 1;
                break;
            }
        }
        if (e.dos.empty()) {
            next = kMaxAliasNumber + 1;
        }
    }
}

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

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Parent(const std::string& dir) {
    size_t slash = dir.rfind('/');
    return (slash == 0 || slash == std::string::npos) ? "/" : dir.substr(0, slash);
}

bool IsWithin(const std::string& path, const std::string& root) {
    if (root == "/") {
        return true;
    }
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

std::string CurrentHostDirectory() {
    char buffer[kMaxHostPath];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// The canonical host folder of a drive, "" for a drive without a disk. Canonical folders are
// kept for the variable's value they came from: a path is resolved on every open, and a
// realpath of each drive for each would cost more than the open.
const std::string& DriveFolder(char letter) {
    static const std::string none;
    letter = Upper(letter);
    if (letter < 'A' || letter > 'Z') {
        return none;
    }
    char variable[] = "FRAGDOCK_DRIVE_?";
    variable[sizeof variable - 2] = letter;
    const char* value = std::getenv(variable);
    if (value == nullptr && letter == 'C') {
        value = "/";
    } else if (value == nullptr && letter == 'D') {
        value = std::getenv("HOME");
    }
    if (value == nullptr || value[0] == '\0' || std::strlen(value) >= kMaxHostPath) {
        return none;
    }
    DriveEntry& known = view.drives[letter - 'A'];
    if (known.valid && known.value == value) {
        return known.folder;
    }
    char canonical[kMaxHostPath];
    if (realpath(value, canonical) == nullptr) {
        return none;
    }
    struct stat st;
    if (stat(canonical, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return none;
    }
    // Only a drive with a disk is kept: a folder made later is found then.
    known.valid = true;
    known.value = value;
    known.folder = canonical;
    return known.folder;
}

// The listing of `dir`, computed again only when the folder has changed; null when the
// folder cannot be read. It stays whole while held, even when a newer one replaces it.
// The listing of `dir` as it is now, read again when the folder has changed; with `kept`, only
// a listing kept from before that still holds (null otherwise, nothing read).
std::shared_ptr<const Listing> GetListing(const std::string& dir, bool kept = false) {
    std::shared_ptr<Listing>* slot = nullptr;
    for (std::shared_ptr<Listing>& l : view.listings) {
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
                l.lastUse = ++view.useClock;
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
    l.lastUse = ++view.useClock;
    if (slot == nullptr) {
        if (view.listings.size() < kMaxListings) {
            view.listings.emplace_back();
            slot = &view.listings.back();
        } else {
            slot = &*std::min_element(
                view.listings.begin(), view.listings.end(),
                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        }
    }
    *slot = fresh;
    return fresh;
}

char CurrentDrive(const std::string& cwd) {
    // Only C:, D: and the drives a variable names can have a folder: one pass over the
    // environment instead of a look-up for each of the 26 letters on every path.
    bool named[26] = {};
    named['C' - 'A'] = true;
    named['D' - 'A'] = true;
    constexpr char kPrefix[] = "FRAGDOCK_DRIVE_";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; entry++) {
        const char* e = *entry;
        if (std::strncmp(e, kPrefix, kPrefixLength) == 0 && e[kPrefixLength] >= 'A' &&
            e[kPrefixLength] <= 'Z' && e[kPrefixLength + 1] == '=') {
            named[e[kPrefixLength] - 'A'] = true;
        }
    }
    char best = 0;
    size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; letter++) {
        if (!named[letter - 'A']) {
            continue;
        }
        const std::string& root = DriveFolder(letter);
        if (!root.empty() && IsWithin(cwd, root) && (best == 0 || root.size() > bestLength)) {
            best = letter;
            bestLength = root.size();
        }
    }
    return best;
}

// The host name in `dir` that the DOS name `name` stands for: the same name, else one equal
// to it without regard to case, else the entry whose alias it is; "" when there is none.
std::string FindInDirectory(const std::string& dir, const std::string& name,
                            bool* regular = nullptr) {
    // Whether the name found is a regular file, as far as the look-up saw it: an open need not
    // ask again before it opens (the open's own check closes the race either way).
    bool seenRegular = false;
    std::string found;
    // A listing kept from before that still holds answers the exact spelling too (it holds
    // every name); without one, a look at the exact name spares reading the folder.
    std::shared_ptr<const Listing> listing = GetListing(dir, true);
    struct stat st;
    if (listing == nullptr && lstat(Join(dir, name).c_str(), &st) == 0) {
        seenRegular = S_ISREG(st.st_mode);
        found = name;
    } else if (listing != nullptr || (listing = GetListing(dir)) != nullptr) {
        const std::vector<Entry>& entries = listing->entries;
        const Entry* entry = nullptr;
        auto exact =
            std::lower_bound(entries.begin(), entries.end(), name,
                             [](const Entry& e, const std::string& n) { return e.host < n; });
        if (exact != entries.end() && exact->host == name) {
            entry = &*exact;
        } else {
            const std::string upper = UpperString(name);
            auto same = listing->byUpper.find(upper);
            auto alias =
                same == listing->byUpper.end() ? listing->byDos.find(upper) : listing->byDos.end();
            if (same != listing->byUpper.end()) {
                entry = &entries[same->second];
            } else if (alias != listing->byDos.end()) {
                entry = &entries[alias->second];
            }
        }
        if (entry != nullptr) {
            seenRegular = entry->kind == kKindRegular;
            found = entry->host;
        }
    }
    if (regular != nullptr) {
        *regular = seenRegular;
    }
    return found;
}

// ---------------------------------------------------------------- resolution

struct Resolved {
    std::string host;  // the host path
    bool exists;       // it names something that is there
    bool isRoot;       // it is the root folder of its drive
    bool regular;      // the look-up saw a regular file there
};

// Resolves a DOS path component by component. Every folder on the way must exist; the last
// component must exist unless `mayCreate`, and then keeps the spelling given when nothing
// matches it. A path without drive is taken from the game directory, or from the current
// drive's root when it starts with a backslash; "X:NAME" from drive X's current folder,
// which is the game directory on the current drive and the root elsewhere.
bool Resolve(const char* dosPath, bool mayCreate, Resolved* out) {
    if (dosPath == nullptr || std::strlen(dosPath) > kMaxDosPath) {
        return false;
    }
    std::string cwd = CurrentHostDirectory();
    if (cwd.empty()) {
        return false;
    }
    const char* rest = dosPath;
    char drive = CurrentDrive(cwd);
    bool driveGiven = false;
    if (((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
        rest[1] == ':') {
        drive = Upper(rest[0]);
        driveGiven = true;
        rest += 2;
    }
    std::string root = drive != 0 ? DriveFolder(drive) : "";
    if (driveGiven && root.empty()) {
        return false;  // no disk in the drive
    }
    std::string dir = cwd;
    if (IsSeparator(rest[0])) {
        if (root.empty()) {
            return false;
        }
        dir = root;
    } else if (driveGiven && drive != CurrentDrive(cwd)) {
        dir = root;
    }
    std::string floor = root.empty() ? "/" : root;

    // Split into components; empty ones ("\\" twice) are ignored as DOS did.
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = rest;; p++) {
        if (*p == '\0' || IsSeparator(*p)) {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            part += *p;
        }
    }

    std::string host = dir;
    bool exists = true;
    bool regular = false;
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& name = parts[i];
        bool last = i + 1 == parts.size();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (host != floor) {
                host = Parent(host);
            }
            continue;
        }
        if (name.find_first_of("*?") != std::string::npos) {
            return false;
        }
        regular = false;
        std::string found = FindInDirectory(host, name, &regular);
        if (found.empty()) {
            if (!last || !mayCreate) {
                return false;
            }
            found = name;
            exists = false;
        } else if (!last) {
            struct stat st;
            if (stat(Join(host, found).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                return false;
            }
        }
        host = Join(host, found);
        if (host.size() >= kMaxHostPath) {
            return false;
        }
    }
    out->host = host;
    out->exists = exists;
    out->isRoot = host == floor;
    out->regular = regular && exists;
    return true;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Something other than a regular file or a folder is there (a FIFO, a device, a socket).
bool IsSpecial(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The player may not write it: DOS refuses to replace a read-only file, so neither do we.
bool IsReadOnly(const std::string& host) {
    return faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

// A C stream mode without the letters this platform does not know ("t"): line ends are
// never translated.
bool CleanMode(const char* mode, char out[4]) {
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
        return false;
    }
    int n = 0;
    out[n++] = mode[0];
    if (std::strchr(mode + 1, '+') != nullptr) {
        out[n++] = '+';
    }
    out[n++] = 'b';
    out[n] = '\0';
    return true;
}

// Opens `host` with the cleaned mode only when it is a regular file: a FIFO would block the
// open or the first read and a device (a link to /dev/zero) would never end one, so anything
// else is refused before it is read or truncated. Nothing special is opened at all when it
// can be told beforehand (`seenRegular`: the look-up saw a regular file, else a stat asks);
// the check after the open closes the race.
FILE* OpenRegular(const std::string& host, const char* clean, bool seenRegular) {
    struct stat st;
    if (!seenRegular && stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return nullptr;
    }
    const bool update = clean[1] == '+';
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (clean[0] == 'r') {
        flags |= update ? O_RDWR : O_RDONLY;
    } else {
        flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | (clean[0] == 'a' ? O_APPEND : 0);
    }
    const int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) {
        return nullptr;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    FILE* stream = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    } else if (clean[0] != 'w' || ftruncate(fd, 0) == 0) {
        stream = fdopen(fd, clean);
    }
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

// ---------------------------------------------------------------- directory searches

// DOS compares search names as 11 characters, name and extension padded with blanks; "*"
// fills the rest of its field with "?" and "?" matches any character, a blank included.
void ToFcbName(const std::string& name, bool pattern, char out[11]) {
    std::memset(out, ' ', 11);
    if (name == "." || name == "..") {
        std::memcpy(out, name.data(), name.size());
        return;
    }
    size_t dot = name.find('.');
    std::string fields[2] = {name.substr(0, dot),
                             dot == std::string::npos ? "" : name.substr(dot + 1)};
    const size_t widths[2] = {8, 3};
    int offset = 0;
    for (int f = 0; f < 2; f++) {
        for (size_t i = 0; i < fields[f].size() && i < widths[f]; i++) {
            char c = Upper(fields[f][i]);
            if (pattern && c == '*') {
                std::memset(out + offset + i, '?', widths[f] - i);
                break;
            }
            out[offset + i] = c;
        }
        offset += widths[f];
    }
}

bool FcbMatches(const char pattern[11], const char name[11]) {
    for (int i = 0; i < 11; i++) {
        if (pattern[i] != '?' && pattern[i] != name[i]) {
            return false;
        }
    }
    return true;
}

bool IsOpenSearch(void* handle) {
    return std::find(view.searches.begin(), view.searches.end(), handle) != view.searches.end();
}

void EndSearch(DosFindState* state) {
    auto at = std::find(view.searches.begin(), view.searches.end(), state->handle);
    if (at != view.searches.end()) {
        delete *at;
        view.searches.erase(at);
    }
    state->handle = nullptr;
}

void FillFound(DosFindData* data, const std::string& dosName, uint8_t attribute, uint64_t size) {
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->name, dosName.c_str(), sizeof data->name - 1);
    data->attribute = attribute;
    data->size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

Replacement* FreeReplacement() {
    for (Replacement& candidate : view.replacements) {
        if (candidate.stream == nullptr) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the platform interface

FILE* DosOpen(const char* dosPath, const char* mode) {
    char clean[4];
    if (!CleanMode(mode, clean)) {
        return nullptr;
    }
    Resolved r;
    if (!Resolve(dosPath, clean[0] != 'r', &r) || (!r.exists && clean[0] == 'r')) {
        return nullptr;
    }
    return OpenRegular(r.host, clean, r.regular);
}

FILE* DosOpenReplace(const char* dosPath, const char* mode) {
    if (mode == nullptr || mode[0] != 'w' || std::strchr(mode, '+') != nullptr) {
        return nullptr;
    }
    Resolved r;
    if (!Resolve(dosPath, true, &r) || IsDirectory(r.host) || IsSpecial(r.host)) {
        return nullptr;
    }
    if (r.exists && IsReadOnly(r.host)) {
        errno = EACCES;
        return nullptr;
    }
    // Replace what a link points at, not the link.
    std::string target = r.host;
    char linked[kMaxHostPath];
    if (r.exists && realpath(r.host.c_str(), linked) != nullptr) {
        target = linked;
    }
    Replacement* slot = FreeReplacement();
    if (slot == nullptr) {
        return nullptr;
    }
    size_t slash = target.rfind('/');
    std::string temp;
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    int fd = CreateOwnTemp(folder, target.substr(slash + 1), &temp);
    if (fd < 0) {
        return nullptr;
    }
    // The new file gets the old one's permissions, or those a plain create would give.
    struct stat st;
    mode_t permissions;
    if (stat(target.c_str(), &st) == 0) {
        permissions = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        permissions = 0666 & ~mask;
    }
    FILE* stream = fchmod(fd, permissions) == 0 ? fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        unlink(temp.c_str());
        close(fd);
        return nullptr;
    }
    slot->stream = stream;
    slot->temp = temp;
    slot->target = target;
    return stream;
}

FILE* DosCreateTemp(char* dosName) {
    Replacement* slot = FreeReplacement();
    const std::string cwd = CurrentHostDirectory();
    if (dosName == nullptr || slot == nullptr || cwd.empty()) {
        return nullptr;
    }
    std::string temp;
    const int fd = CreateOwnTemp(cwd, "scratch", &temp);
    if (fd < 0) {
        return nullptr;
    }
    const std::string name = temp.substr(temp.rfind('/') + 1);
    FILE* stream = name.size() < kDosTempNameSize ? fdopen(fd, "wb+") : nullptr;
    if (stream == nullptr) {
        unlink(temp.c_str());
        close(fd);
        return nullptr;
    }
    std::memcpy(dosName, name.c_str(), name.size() + 1);
    slot->stream = stream;
    slot->temp = temp;
    slot->target.clear();
    return stream;
}

int DosClose(FILE* stream) {
    if (stream == nullptr) {
        return EOF;
    }
    for (Replacement& r : view.replacements) {
        if (r.stream != stream) {
            continue;
        }
        r.stream = nullptr;
        // Removed or renamed while still open: the file stays locked until it is gone or has
        // its final name, so a Fragdock starting meanwhile never takes it for a stale one.
        if (r.target.empty()) {
            const bool ok = !std::ferror(stream);
            unlink(r.temp.c_str());
            return std::fclose(stream) == 0 && ok ? 0 : EOF;
        }
        bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
        ok = fsync(fileno(stream)) == 0 && ok;
        ok = ok && std::rename(r.temp.c_str(), r.target.c_str()) == 0;
        if (!ok) {
            unlink(r.temp.c_str());
        }
        // What the close could report, fsync has reported already.
        std::fclose(stream);
        return ok ? 0 : EOF;
    }
    // A write that failed earlier may leave nothing for the close to report.
    const bool ok = !std::ferror(stream);
    return std::fclose(stream) == 0 && ok ? 0 : EOF;
}

void DosDiscard(FILE* stream) {
    if (stream == nullptr) {
        return;
    }
    for (Replacement& r : view.replacements) {
        if (r.stream == stream) {
            r.stream = nullptr;
            unlink(r.temp.c_str());
            break;
        }
    }
    std::fclose(stream);
}

void DiscardOpenTemps() {
    for (Replacement& r : view.replacements) {
        if (r.stream != nullptr) {
            DosDiscard(r.stream);
        }
    }
}

int DosRemove(const char* dosPath) {
    Resolved r;
    if (!Resolve(dosPath, false, &r) || IsDirectory(r.host)) {
        return -1;
    }
    return unlink(r.host.c_str()) == 0 ? 0 : -1;
}

int DosRename(const char* fromDosPath, const char* toDosPath) {
    Resolved from;
    Resolved to;
    if (!Resolve(fromDosPath, false, &from) || from.isRoot || !Resolve(toDosPath, true, &to)) {
        return -1;
    }
    if (to.exists && to.host != from.host) {
        if (IsDirectory(to.host) || IsSpecial(to.host) || IsReadOnly(to.host)) {
            return -1;
        }
        // The new file takes the place of the old one with the old one's permissions.
        struct stat old;
        struct stat moved;
        if (stat(to.host.c_str(), &old) == 0 && lstat(from.host.c_str(), &moved) == 0 &&
            S_ISREG(moved.st_mode)) {
            chmod(from.host.c_str(), old.st_mode & 07777);
        }
    }
    return std::rename(from.host.c_str(), to.host.c_str()) == 0 ? 0 : -1;
}

int DosFindFirst(const char* dosPattern, uint8_t attributes, DosFindState* state) {
    constexpr int kPathNotFound = 3;
    constexpr int kNoMoreFiles = 18;
    if (state == nullptr) {
        return kPathNotFound;
    }
    if (IsOpenSearch(state->handle)) {
        EndSearch(state);
    }
    state->handle = nullptr;
    std::memset(&state->found, 0, sizeof state->found);
    if (dosPattern == nullptr || std::strlen(dosPattern) > kMaxDosPath) {
        return kPathNotFound;
    }

    // The folder part keeps its drive and separators; the last component is the pattern.
    std::string whole = dosPattern;
    size_t cut = whole.find_last_of("\\/");
    if (cut == std::string::npos) {
        cut = (whole.size() >= 2 && whole[1] == ':') ? 2 : 0;
    } else {
        cut += 1;
    }
    std::string folder = whole.substr(0, cut);
    std::string pattern = whole.substr(cut);
    Resolved dir;
    if (!Resolve(folder.c_str(), false, &dir) || !IsDirectory(dir.host)) {
        return kPathNotFound;
    }
    if (pattern.empty()) {
        return kNoMoreFiles;
    }
    char fcbPattern[11];
    ToFcbName(pattern, true, fcbPattern);

    std::shared_ptr<const Listing> listing = GetListing(dir.host);
    if (listing == nullptr) {
        return kPathNotFound;
    }
    auto* search = new Search{listing, {}, {}, {}, 0};
    char fcbName[11];
    if (!dir.isRoot && (attributes & kDosAttrDirectory) != 0) {
        for (const char* dots : {".", ".."}) {
            ToFcbName(dots, false, fcbName);
            if (FcbMatches(fcbPattern, fcbName)) {
                search->dots.emplace_back();
                FillFound(&search->dots.back(), dots, kDosAttrDirectory, 0);
            }
        }
    }
    for (uint32_t i = 0; i < listing->entries.size(); i++) {
        const Entry& e = listing->entries[i];
        ToFcbName(e.dos, false, fcbName);
        if (!FcbMatches(fcbPattern, fcbName)) {
            continue;
        }
        uint8_t kind = e.kind;
        if (kind == kKindUnknown) {
            // A link is what it points at, now.
            struct stat st;
            if (stat(Join(dir.host, e.host).c_str(), &st) != 0) {
                continue;  // a broken link
            }
            kind = S_ISDIR(st.st_mode)   ? kKindDirectory
                   : S_ISREG(st.st_mode) ? kKindRegular
                                         : kKindOther;
        }
        if (kind == kKindOther) {
            continue;  // devices, pipes and sockets are not files to DOS
        }
        uint8_t attribute = kind == kKindDirectory ? kDosAttrDirectory : 0;
        if (e.host[0] == '.') {
            attribute |= kDosAttrHidden;
        }
        if ((attribute & ~attributes) != 0) {
            continue;
        }
        search->matches.push_back(i);
        search->attributes.push_back(attribute);
    }
    view.searches.push_back(search);
    state->handle = search;
    return DosFindNext(state) == 0 ? 0 : kNoMoreFiles;
}

int DosFindNext(DosFindState* state) {
    constexpr int kNoMoreFiles = 18;
    if (state == nullptr || !IsOpenSearch(state->handle)) {
        if (state != nullptr) {
            state->handle = nullptr;
        }
        return kNoMoreFiles;
    }
    auto* search = static_cast<Search*>(state->handle);
    while (search->next < search->dots.size() + search->matches.size()) {
        const size_t at = search->next++;
        if (at < search->dots.size()) {
            state->found = search->dots[at];
            return 0;
        }
        const size_t k = at - search->dots.size();
        const Entry& e = search->listing->entries[search->matches[k]];
        uint64_t size = 0;
        if ((search->attributes[k] & kDosAttrDirectory) == 0) {
            struct stat st;
            if (stat(Join(search->listing->dir, e.host).c_str(), &st) != 0) {
                continue;  // gone since the search began
            }
            size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        }
        FillFound(&state->found, e.dos, search->attributes[k], size);
        return 0;
    }
    EndSearch(state);
    return kNoMoreFiles;
}

void DosFindClose(DosFindState* state) {
    if (state != nullptr) {
        EndSearch(state);
    }
}

bool DosToHostPath(const char* dosPath, char* hostPath, size_t capacity) {
    Resolved r;
    if (hostPath == nullptr || capacity == 0 || !Resolve(dosPath, true, &r) ||
        r.host.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(hostPath, r.host.c_str(), r.host.size() + 1);
    return true;
}

bool DosShortPath(const char* dosPath, char* shortPath, size_t capacity) {
    Resolved whole;
    if (shortPath == nullptr || capacity == 0 || !Resolve(dosPath, false, &whole)) {
        return false;
    }
    // Each name is looked up again through the path up to it, and given the DOS name its
    // folder's listing shows for the host name it stands for.
    const std::string in = dosPath;
    std::string out;
    size_t at = 0;
    if (in.size() >= 2 && in[1] == ':') {
        out = in.substr(0, 2);
        at = 2;
    }
    while (at < in.size()) {
        if (IsSeparator(in[at])) {
            out += in[at++];
            continue;
        }
        size_t end = std::min(in.find_first_of("\\/", at), in.size());
        std::string name = in.substr(at, end - at);
        if (name != "." && name != "..") {
            Resolved upTo;
            if (!Resolve(in.substr(0, end).c_str(), false, &upTo) || upTo.isRoot) {
                return false;
            }
            std::shared_ptr<const Listing> listing = GetListing(Parent(upTo.host));
            const std::string host = upTo.host.substr(upTo.host.rfind('/') + 1);
            if (listing == nullptr) {
                return false;
            }
            auto e =
                std::lower_bound(listing->entries.begin(), listing->entries.end(), host,
                                 [](const Entry& x, const std::string& n) { return x.host < n; });
            if (e == listing->entries.end() || e->host != host) {
                return false;
            }
            name = e->dos;
        }
        out += name;
        at = end;
    }
    if (out.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(shortPath, out.c_str(), out.size() + 1);
    return true;
}

// ---------------------------------------------------------------- host.h: drives

bool DosDriveRoot(char letter, char* hostPath, size_t capacity) {
    std::string root = DriveFolder(letter);
    if (root.empty() || hostPath == nullptr || root.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(hostPath, root.c_str(), root.size() + 1);
    return true;
}

char DosCurrentDrive() {
    std::string cwd = CurrentHostDirectory();
    return cwd.empty() ? 0 : CurrentDrive(cwd);
}

bool DosCurrentDirectory(char* dosPath, size_t capacity) {
    std::string cwd = CurrentHostDirectory();
    char drive = cwd.empty() ? 0 : CurrentDrive(cwd);
    if (drive == 0 || dosPath == nullptr) {
        return false;
    }
    // Walk down from the drive's root, naming each folder as a search would show it.
    std::string host = DriveFolder(drive);
    std::string dos = std::string(1, drive) + ":\\";
    std::string below = cwd.substr(host == "/" ? 1 : host.size());
    size_t at = 0;
    while (at < below.size()) {
        if (below[at] == '/') {
            at++;
            continue;
        }
        size_t end = std::min(below.find('/', at), below.size());
        std::string name = below.substr(at, end - at);
        std::shared_ptr<const Listing> listing = GetListing(host);
        if (listing == nullptr) {
            return false;
        }
        auto e = std::lower_bound(listing->entries.begin(), listing->entries.end(), name,
                                  [](const Entry& x, const std::string& n) { return x.host < n; });
        if (e == listing->entries.end() || e->host != name) {
            return false;
        }
        dos += (dos.back() == '\\' ? "" : "\\") + e->dos;
        host = Join(host, name);
        at = end;
    }
    if (dos.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(dosPath, dos.c_str(), dos.size() + 1);
    return true;
}

bool DosIsShortName(const char* name) {
    return name != nullptr && IsShortName(name);
}
