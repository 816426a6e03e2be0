// DOS paths to host paths and back: the game directory as the current directory, drives C: to
// H: as host folders, names matched without regard to case or through their aliases.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/dos_files_internal.h"
#include "platform/common/platform_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

extern char** environ;

namespace dos_view {

namespace {

// A drive's folder as last resolved.
struct DriveEntry {
    bool valid;          // folder holds the canonical folder of value
    std::string value;   // the variable's value it came from
    std::string folder;  // its canonical host folder
};

DriveEntry drives[26];  // A: to Z:

bool IsWithin(const std::string& path, const std::string& root) {
    if (root == "/") {
        return true;
    }
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// What a look-up saw of the name it found, without asking again.
enum class Seen {
    kUnknown,    // a link in a listing, or nothing found: stat when it matters
    kRegular,    // a regular file (a link to one counts when it was followed)
    kDirectory,  // a folder (likewise)
    kOther,      // something else
};

// The host name in `dir` that the DOS name `name` stands for: the same name, else one equal
// to it without regard to case, else the entry whose alias it is; "" when there is none.
// `seen` says what the look-up saw there: an open or a walk need not ask again (the open's own
// check, or the next step's, closes the race either way).
std::string FindInDirectory(const std::string& dir, const std::string& name, Seen* seen) {
    *seen = Seen::kUnknown;
    // A listing kept from before that still holds answers the exact spelling too (it holds
    // every name); without one, a look at the exact name spares reading the folder. The look
    // follows links, so that it also says what an open would find; a name it cannot follow
    // (a dangling link) is found in the listing.
    std::shared_ptr<const Listing> listing = GetListing(dir, true);
    struct stat st;
    if (listing == nullptr && stat(Join(dir, name).c_str(), &st) == 0) {
        *seen = S_ISREG(st.st_mode)   ? Seen::kRegular
                : S_ISDIR(st.st_mode) ? Seen::kDirectory
                                      : Seen::kOther;
        return name;
    }
    if (listing == nullptr && (listing = GetListing(dir)) == nullptr) {
        return std::string();
    }
    const std::vector<Entry>& entries = listing->entries;
    const Entry* entry = nullptr;
    auto exact = std::lower_bound(entries.begin(), entries.end(), name,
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
    if (entry == nullptr) {
        return std::string();
    }
    *seen = entry->kind == kKindRegular     ? Seen::kRegular
            : entry->kind == kKindDirectory ? Seen::kDirectory
            : entry->kind == kKindOther     ? Seen::kOther
                                            : Seen::kUnknown;
    return entry->host;
}

}  // namespace

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Parent(const std::string& dir) {
    size_t slash = dir.rfind('/');
    return (slash == 0 || slash == std::string::npos) ? "/" : dir.substr(0, slash);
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
    DriveEntry& known = drives[letter - 'A'];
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
        // The first letter first: a path is resolved on every open, past every variable.
        if (e[0] == 'F' && std::strncmp(e, kPrefix, kPrefixLength) == 0 &&
            e[kPrefixLength] >= 'A' && e[kPrefixLength] <= 'Z' && e[kPrefixLength + 1] == '=') {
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
        Seen seen;
        std::string found = FindInDirectory(host, name, &seen);
        regular = seen == Seen::kRegular;
        if (found.empty()) {
            if (!last || !mayCreate) {
                return false;
            }
            found = name;
            exists = false;
        } else if (!last && seen != Seen::kDirectory) {
            struct stat st;
            if (seen != Seen::kUnknown || stat(Join(host, found).c_str(), &st) != 0 ||
                !S_ISDIR(st.st_mode)) {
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

}  // namespace dos_view

using namespace dos_view;

// ---------------------------------------------------------------- the platform interface

bool DosToHostPath(const char* dosPath, char* hostPath, size_t capacity) {
    Resolved r;
    if (hostPath == nullptr || capacity == 0 || !Resolve(dosPath, true, &r) ||
        r.host.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(hostPath, r.host.c_str(), r.host.size() + 1);
    return true;
}

bool DosHostName(const char* dosPath, char* name, size_t capacity) {
    Resolved r;
    if (name == nullptr || capacity == 0 || !Resolve(dosPath, false, &r) || !r.exists || r.isRoot) {
        return false;
    }
    const std::string shown = HostNameToCp437(r.host.substr(r.host.rfind('/') + 1));
    if (shown.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(name, shown.c_str(), shown.size() + 1);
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

bool HostToDosPath(const char* hostPath, char* dosPath, size_t capacity) {
    if (hostPath == nullptr || dosPath == nullptr || capacity == 0) {
        return false;
    }
    std::string given = hostPath;
    if (given == "~" || given.compare(0, 2, "~/") == 0) {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            return false;
        }
        given = home + given.substr(1);
    }
    char canonical[kMaxHostPath];
    if (given.empty() || given[0] != '/' || given.size() >= kMaxHostPath ||
        realpath(given.c_str(), canonical) == nullptr) {
        return false;
    }
    // The drive whose folder holds it most closely, as for the game directory.
    const std::string host = canonical;
    const char drive = CurrentDrive(host);
    if (drive == 0) {
        return false;
    }
    const std::string& root = DriveFolder(drive);
    std::string dos = std::string(1, drive) + ":\\";
    if (host.size() > root.size()) {
        std::string rest = host.substr(root == "/" ? 1 : root.size() + 1);
        std::replace(rest.begin(), rest.end(), '/', '\\');
        dos += rest;
    }
    return DosShortPath(dos.c_str(), dosPath, capacity);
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
