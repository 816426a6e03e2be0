// What the files of the DOS view share: the names of a folder as DOS sees them, the listing
// kept of each folder, and DOS paths resolved to host paths. Only platform/common/dos_*.cpp
// include it.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dos_view {

constexpr size_t kMaxDosPath = 1024;       // longer DOS paths are refused outright
constexpr size_t kMaxHostPath = PATH_MAX;  // longer host paths are refused

// ---------------------------------------------------------------- names

inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// `s` with its ASCII letters in upper case.
std::string UpperString(const std::string& s);

// Whether `name` is a valid 8.3 name (in either case).
bool IsShortName(const std::string& name);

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

// Gives the entries (sorted by host name) their DOS names: the 8.3 names they have or aliases.
void NameEntries(std::vector<Entry>* entries);

// ---------------------------------------------------------------- host directories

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

// The listing of `dir` as it is now, read again when the folder has changed; with `kept`, only
// a listing kept from before that still holds (null otherwise, nothing read). It stays whole
// while held, even when a newer one replaces it.
std::shared_ptr<const Listing> GetListing(const std::string& dir, bool kept = false);

// ---------------------------------------------------------------- resolution

// `name` in host folder `dir`.
std::string Join(const std::string& dir, const std::string& name);

// The folder that holds host folder `dir` ("/" for the root).
std::string Parent(const std::string& dir);

// The process's current folder, "" when it cannot be told.
std::string CurrentHostDirectory();

// The canonical host folder of a drive, "" for a drive without a disk.
const std::string& DriveFolder(char letter);

// The drive whose folder holds host folder `cwd` most closely; 0 when none does.
char CurrentDrive(const std::string& cwd);

struct Resolved {
    std::string host;  // the host path
    bool exists;       // it names something that is there
    bool isRoot;       // it is the root folder of its drive
    bool regular;      // the look-up saw a regular file there
};

// Resolves a DOS path to a host path; `mayCreate` lets its last component be missing.
bool Resolve(const char* dosPath, bool mayCreate, Resolved* out);

// Whether `host` is a folder (a link to one counts).
bool IsDirectory(const std::string& host);

}  // namespace dos_view
