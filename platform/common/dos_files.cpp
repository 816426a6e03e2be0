// The DOS view of files: the game directory as the current directory, drives C: to H: as
// host folders, names matched without regard to case, 8.3 names (and short aliases for the
// host names that are not) in directory searches, and replacing files in one atomic step.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"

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

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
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

// One host directory entry and the DOS name it is shown under.
struct Entry {
    std::string host;  // the host name
    std::string dos;   // its 8.3 name in upper case or its alias
};

// The entries of a host directory ("." and ".." left out) sorted by host name, each with its
// DOS name. Host names that are valid 8.3 names keep them, the first in byte order winning
// when two differ only in case; every other name gets the lowest free alias number in that
// order, so the same directory always shows the same aliases.
bool ListDirectory(const std::string& dir, std::vector<Entry>* entries) {
    entries->clear();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return false;
    }
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            entries->push_back({e->d_name, ""});
        }
    }
    closedir(d);
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.host < b.host; });

    std::vector<std::string> taken;
    for (Entry& e : *entries) {
        std::string upper = UpperString(e.host);
        if (IsShortName(e.host) && std::find(taken.begin(), taken.end(), upper) == taken.end()) {
            e.dos = upper;
            taken.push_back(upper);
        }
    }
    std::sort(taken.begin(), taken.end());
    for (Entry& e : *entries) {
        if (!e.dos.empty()) {
            continue;
        }
        for (int n = 1; n <= kMaxAliasNumber; n++) {
            std::string alias = MakeAlias(e.host, n);
            auto at = std::lower_bound(taken.begin(), taken.end(), alias);
            if (at == taken.end() || *at != alias) {
                e.dos = alias;
                taken.insert(at, alias);
                break;
            }
        }
    }
    return true;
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

// The canonical host folder of a drive, "" for a drive without a disk.
std::string DriveFolder(char letter) {
    letter = Upper(letter);
    if (letter < 'A' || letter > 'Z') {
        return "";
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
        return "";
    }
    char canonical[kMaxHostPath];
    if (realpath(value, canonical) == nullptr) {
        return "";
    }
    struct stat st;
    if (stat(canonical, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "";
    }
    return canonical;
}

char CurrentDrive(const std::string& cwd) {
    char best = 0;
    size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; letter++) {
        std::string root = DriveFolder(letter);
        if (!root.empty() && IsWithin(cwd, root) && (best == 0 || root.size() > bestLength)) {
            best = letter;
            bestLength = root.size();
        }
    }
    return best;
}

// The host name in `dir` that the DOS name `name` stands for: the same name, else one equal
// to it without regard to case, else the entry whose alias it is; "" when there is none.
std::string FindInDirectory(const std::string& dir, const std::string& name) {
    struct stat st;
    if (lstat(Join(dir, name).c_str(), &st) == 0) {
        return name;
    }
    std::vector<Entry> entries;
    if (!ListDirectory(dir, &entries)) {
        return "";
    }
    for (const Entry& e : entries) {
        if (EqualNoCase(e.host, name)) {
            return e.host;
        }
    }
    std::string upper = UpperString(name);
    for (const Entry& e : entries) {
        if (e.dos == upper) {
            return e.host;
        }
    }
    return "";
}

// ---------------------------------------------------------------- resolution

struct Resolved {
    std::string host;  // the host path
    bool exists;       // it names something that is there
    bool isRoot;       // it is the root folder of its drive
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
        std::string found = FindInDirectory(host, name);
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
// can be told beforehand; the check after the open closes the race.
FILE* OpenRegular(const std::string& host, const char* clean) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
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
    FILE* stream = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    } else if (fcntl(fd, F_SETFL, flags & ~(O_NONBLOCK | O_CREAT | O_CLOEXEC)) == 0 &&
               (clean[0] != 'w' || ftruncate(fd, 0) == 0)) {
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

// One open search: the entries found, and the next to return.
struct Search {
    std::vector<DosFindData> found;  // every matching entry, in the order returned
    size_t next;                     // index of the next one to return
};

// Every search handed out and not yet closed, so a stale or foreign handle is never freed.
std::vector<Search*> g_searches;

bool IsOpenSearch(void* handle) {
    return std::find(g_searches.begin(), g_searches.end(), handle) != g_searches.end();
}

void EndSearch(DosFindState* state) {
    auto at = std::find(g_searches.begin(), g_searches.end(), state->handle);
    if (at != g_searches.end()) {
        delete *at;
        g_searches.erase(at);
    }
    state->handle = nullptr;
}

void FillFound(DosFindData* data, const std::string& dosName, uint8_t attribute, uint64_t size) {
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->name, dosName.c_str(), sizeof data->name - 1);
    data->attribute = attribute;
    data->size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

// ---------------------------------------------------------------- replacements

// A stream of DosOpenReplace: the temporary file it writes and the file it replaces.
struct Replacement {
    FILE* stream;        // null when the slot is free
    std::string temp;    // host path of the temporary file
    std::string target;  // host path of the file it becomes
};

Replacement g_replacements[kMaxReplacements];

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
    return OpenRegular(r.host, clean);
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
    Replacement* slot = nullptr;
    for (Replacement& candidate : g_replacements) {
        if (candidate.stream == nullptr) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return nullptr;
    }
    size_t slash = target.rfind('/');
    std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    if (temp.size() >= kMaxHostPath) {
        return nullptr;
    }
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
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
        close(fd);
        unlink(name.data());
        return nullptr;
    }
    slot->stream = stream;
    slot->temp = name.data();
    slot->target = target;
    return stream;
}

int DosClose(FILE* stream) {
    if (stream == nullptr) {
        return EOF;
    }
    for (Replacement& r : g_replacements) {
        if (r.stream != stream) {
            continue;
        }
        r.stream = nullptr;
        bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
        ok = fsync(fileno(stream)) == 0 && ok;
        ok = std::fclose(stream) == 0 && ok;
        ok = ok && std::rename(r.temp.c_str(), r.target.c_str()) == 0;
        if (!ok) {
            unlink(r.temp.c_str());
        }
        return ok ? 0 : EOF;
    }
    // A write that failed earlier may leave nothing for the close to report.
    const bool ok = !std::ferror(stream);
    return std::fclose(stream) == 0 && ok ? 0 : EOF;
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

    auto* search = new Search{{}, 0};
    char fcbName[11];
    if (!dir.isRoot && (attributes & kDosAttrDirectory) != 0) {
        for (const char* dots : {".", ".."}) {
            ToFcbName(dots, false, fcbName);
            if (FcbMatches(fcbPattern, fcbName)) {
                search->found.emplace_back();
                FillFound(&search->found.back(), dots, kDosAttrDirectory, 0);
            }
        }
    }
    std::vector<Entry> entries;
    ListDirectory(dir.host, &entries);
    for (const Entry& e : entries) {
        struct stat st;
        if (stat(Join(dir.host, e.host).c_str(), &st) != 0) {
            continue;  // a broken link
        }
        uint8_t attribute = 0;
        if (S_ISDIR(st.st_mode)) {
            attribute |= kDosAttrDirectory;
        } else if (!S_ISREG(st.st_mode)) {
            continue;  // devices, pipes and sockets are not files to DOS
        }
        if (e.host[0] == '.') {
            attribute |= kDosAttrHidden;
        }
        if ((attribute & ~attributes) != 0) {
            continue;
        }
        ToFcbName(e.dos, false, fcbName);
        if (FcbMatches(fcbPattern, fcbName)) {
            search->found.emplace_back();
            FillFound(&search->found.back(), e.dos, attribute,
                      S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size));
        }
    }
    g_searches.push_back(search);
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
    if (search->next >= search->found.size()) {
        EndSearch(state);
        return kNoMoreFiles;
    }
    state->found = search->found[search->next++];
    return 0;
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
        std::vector<Entry> entries;
        ListDirectory(host, &entries);
        auto e = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& x) { return x.host == name; });
        if (e == entries.end()) {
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
