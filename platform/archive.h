// Add-on archives: the WADs, DEHACKED patches and description texts inside a .zip or .pk3,
// unpacked once into a cache of the player's ($XDG_CACHE_HOME/fragdock, else
// ~/.cache/fragdock) in a folder named by a hash of the archive's bytes, so that a changed
// archive is unpacked again and an unchanged one is only hashed. Nothing is written outside
// that folder whatever names the archive holds.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kArchiveMaxFiles = 64;                    // WADs, patches and texts unpacked
constexpr int kArchiveMaxEntries = 65535;               // entries of any kind in the archive
constexpr uint64_t kArchiveMaxFileBytes = 1ULL << 30;   // one unpacked file
constexpr uint64_t kArchiveMaxTotalBytes = 2ULL << 30;  // every unpacked file together
constexpr size_t kArchiveNameBytes = 256;               // a name inside the archive, with its NUL
constexpr size_t kArchivePathBytes = 1024;              // a host path in the cache, with its NUL

enum class ArchiveStatus {
    Ok,              // files[] holds what the archive gives, in its order
    CannotRead,      // missing, no regular file, unreadable, or changed while being read
    NotZip,          // not a zip archive at all
    Damaged,         // a zip archive whose directory or data is broken (a bad checksum too)
    TooManyEntries,  // more than kArchiveMaxEntries entries or kArchiveMaxFiles files to unpack
    TooLarge,        // a file over kArchiveMaxFileBytes or all over kArchiveMaxTotalBytes
    UnsafeEntry,     // an absolute name, "..", a link, a device or a control character
    Unsupported,     // a file to unpack is encrypted or packed by a method not supported
    PortPk3,         // a port's pk3 (maps, sprites, lumps...): only a port that loads pk3s can
                     // use it, and it is to be passed whole
    NoAddOns,        // no WAD and no patch inside
    CacheFailed,     // the cache could not be written (no home, no room, no permission)
    NoZipLibrary,    // libzip is not installed: only archives unpacked before can be used
};

enum class ArchiveFileKind {
    Wad,    // .wad
    Patch,  // DEHACKED: .deh, .bex
    Text,   // .txt, a description
};

struct ArchiveFile {
    ArchiveFileKind kind;
    char name[kArchiveNameBytes];      // its name in the archive, folders included, as UTF-8
    char hostPath[kArchivePathBytes];  // the unpacked copy, named as in the archive
    uint64_t bytes;                    // its size
};

struct ArchiveContents {
    ArchiveStatus status;
    char entry[kArchiveNameBytes];  // the entry the status is about; "" when none is
    bool unpacked;                  // this call unpacked the files (false: the cache had them)
    char archiveName[kArchiveNameBytes];  // the name of the archive the cache's files came
                                          // from; "" when an older cache does not say
    int fileCount;                        // files[0..fileCount), only when the status is Ok
    ArchiveFile files[kArchiveMaxFiles];
};

// True for a name ending in .zip or .pk3, in any case.
bool ArchiveIsArchiveName(const char* name);

// The folder the unpacked archives go to; false when there is no home to put it in or it does
// not fit `capacity`. Nothing is made.
bool ArchiveCacheFolder(char* hostPath, size_t capacity);

// Opens the archive at `hostPath`: its WADs, patches and texts in the archive's order (names
// matched in any case, nested folders kept in the names), from the cache or unpacked into it
// now. The cache folder of an archive is made whole or not at all: a process killed while
// unpacking leaves nothing that a later call takes for unpacked. Returns contents->status.
ArchiveStatus ArchiveOpen(const char* hostPath, ArchiveContents* contents);

// A short English reason for a status ("not a zip archive").
const char* ArchiveStatusText(ArchiveStatus status);

// The description text unpacked from the same archive as the unpacked file at `hostPath`
// (its first .txt), into textHostPath; false when the file came from no archive of the cache,
// the archive had no text or the path does not fit `capacity`.
bool ArchiveTextOf(const char* hostPath, char* textHostPath, size_t capacity);

// Where an unpacked file of the cache came from, as CP437 text for showing.
struct ArchiveOrigin {
    char entry[kArchiveNameBytes];    // its name in the archive, folders included
    char archive[kArchiveNameBytes];  // the archive's own file name; "" when its cache, written
                                      // before the name was kept, does not say
};

// Where the unpacked file at `hostPath` came from; false when it is no file of the cache.
bool ArchiveOriginOf(const char* hostPath, ArchiveOrigin* origin);

// The line a game program (the script fragdock-port writes) holds when the port it starts
// loads pk3 archives: Fragdock passes a port's pk3 whole only to such a program.
constexpr const char* kArchiveLoadsPk3Line = "# This port loads pk3 archives whole.";
