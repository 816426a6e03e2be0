// Add-on archives through libzip. An archive's cache folder is "<hash>-<size>" under the cache;
// it holds each unpacked file as "NN/<its own name>" (NN its place in the archive's order,
// so that equal names in different folders of the archive stay apart) and a manifest written
// last. It is built in a locked ".unpacking-XXXXXX" folder beside it and renamed into place
// whole; a folder of that prefix that nobody holds locked is what a killed process left.
#include "platform/archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/content_hash.h"
#include "platform/common/loaded_library.h"
#include "platform/common/platform_internal.h"

namespace {

constexpr char kManifestName[] = "manifest";
constexpr char kManifestHeader[] = "fragdock archive cache 1";  // a new layout changes it
// The line after the files' that names the archive unpacked; a manifest written before it was
// added lacks it and reads as before.
constexpr char kManifestArchive[] = "A ";
constexpr char kUnpackingPrefix[] = ".unpacking-";
constexpr size_t kBlockBytes = 1 << 20;   // read and copy in blocks of this size
constexpr size_t kManifestBytes = 32768;  // kArchiveMaxFiles lines of a name and two numbers
constexpr int kUnpackAttempts = 4;        // unpacking folders made anew when a sweeper took one

// What a port of the pk3 kind reads from the root of a pk3 and no WAD holds: its namespace
// folders, and definition lumps under their own names (any extension).
const char* const kPk3Folders[] = {
    "acs",     "colormaps", "filter", "flats",   "graphics",   "hires",     "maps",
    "music",   "patches",   "sounds", "sprites", "textures",   "voices",    "voxels",
    "zscript", "actors",    "models", "shaders", "brightmaps", "materials", "fonts",
};
const char* const kPk3Lumps[] = {
    "mapinfo",  "zmapinfo", "decorate", "zscript",  "gameinfo", "keyconf", "sndinfo",
    "language", "textures", "animdefs", "gldefs",   "sndseq",   "terrain", "cvarinfo",
    "menudef",  "lockdefs", "decaldef", "fontdefs", "modeldef", "loadacs", "sbarinfo",
    "trnslate", "reverbs",  "textcolo", "althudcf", "x11r6rgb",
};

// libzip and what it brings (a cryptography library among them) are loaded when an archive is
// first opened: a start without one maps none of them.
struct ZipCalls {
    decltype(&zip_compression_method_supported) compressionMethodSupported;
    decltype(&zip_discard) discard;
    decltype(&zip_error_code_zip) errorCodeZip;
    decltype(&zip_fclose) fclose;
    decltype(&zip_fdopen) fdopen;
    decltype(&zip_file_get_error) fileGetError;
    decltype(&zip_file_get_external_attributes) fileGetExternalAttributes;
    decltype(&zip_fopen_index) fopenIndex;
    decltype(&zip_fread) fread;
    decltype(&zip_get_error) getError;
    decltype(&zip_get_name) getName;
    decltype(&zip_get_num_entries) getNumEntries;
    decltype(&zip_stat_index) statIndex;
};

ZipCalls zipLib;

// Loads the library once; false (saying why, once) when it or one of its calls is missing.
bool LoadZipLibrary() {
    static int state = 0;  // 1 loaded, -1 failed
    if (state != 0) {
        return state > 0;
    }
    ZipCalls z{};
    if (!OpenLibrary(FRAGDOCK_LIBZIP_SONAME, "zip library", "archives", [&z](void* library) {
            return LookUp(library, "zip_compression_method_supported",
                          &z.compressionMethodSupported) &&
                   LookUp(library, "zip_discard", &z.discard) &&
                   LookUp(library, "zip_error_code_zip", &z.errorCodeZip) &&
                   LookUp(library, "zip_fclose", &z.fclose) &&
                   LookUp(library, "zip_fdopen", &z.fdopen) &&
                   LookUp(library, "zip_file_get_error", &z.fileGetError) &&
                   LookUp(library, "zip_file_get_external_attributes",
                          &z.fileGetExternalAttributes) &&
                   LookUp(library, "zip_fopen_index", &z.fopenIndex) &&
                   LookUp(library, "zip_fread", &z.fread) &&
                   LookUp(library, "zip_get_error", &z.getError) &&
                   LookUp(library, "zip_get_name", &z.getName) &&
                   LookUp(library, "zip_get_num_entries", &z.getNumEntries) &&
                   LookUp(library, "zip_stat_index", &z.statIndex);
        })) {
        state = -1;
        return false;
    }
    zipLib = z;
    state = 1;
    return true;
}

// One file to unpack.
struct Planned {
    zip_uint64_t index;    // in the archive
    ArchiveFileKind kind;  // by its extension
    uint64_t bytes;        // as the archive's directory gives it
};

bool EqualNoCase(const char* a, size_t length, const char* b) {
    if (std::strlen(b) != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

bool EndsWithNoCase(const char* name, const char* suffix) {
    const size_t n = std::strlen(name);
    const size_t s = std::strlen(suffix);
    return n >= s && EqualNoCase(name + n - s, s, suffix);
}

bool InList(const char* word, size_t length, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (EqualNoCase(word, length, list[i])) {
            return true;
        }
    }
    return false;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

enum class NameVerdict { File, Folder, Unsafe };

// What an entry's name is, and where its own name starts after its folders ('/' or '\', as
// archivers of DOS wrote them). Unsafe: empty or too long, absolute, with a drive, with a ".."
// or a control character anywhere, or a file named ".".
NameVerdict ReadName(const char* name, const char** base) {
    const size_t length = std::strlen(name);
    if (length == 0 || length >= kArchiveNameBytes || IsSeparator(name[0]) ||
        (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')) {
        return NameVerdict::Unsafe;
    }
    const char* part = name;
    for (const char* p = name;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\0' || IsSeparator(*p)) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') {
                return NameVerdict::Unsafe;
            }
            if (c == '\0') {
                break;
            }
            part = p + 1;
        } else if (c < 0x20 || c == 0x7f) {
            return NameVerdict::Unsafe;
        }
    }
    *base = part;
    if (*part == '\0') {
        return NameVerdict::Folder;
    }
    return std::strcmp(part, ".") == 0 ? NameVerdict::Unsafe : NameVerdict::File;
}

bool KindOf(const char* base, ArchiveFileKind* kind) {
    if (EndsWithNoCase(base, ".wad")) {
        *kind = ArchiveFileKind::Wad;
    } else if (EndsWithNoCase(base, ".deh") || EndsWithNoCase(base, ".bex")) {
        *kind = ArchiveFileKind::Patch;
    } else if (EndsWithNoCase(base, ".txt")) {
        *kind = ArchiveFileKind::Text;
    } else {
        return false;
    }
    return true;
}

// Whether an entry is something only a port that loads pk3s reads: a definition lump at the
// root, or a file in one of its folders that is no WAD, patch or text (a folder of that name
// holding only WADs is as any other).
bool IsPk3Content(const char* name, const char* base, bool unpackable) {
    size_t first = 0;
    while (name[first] != '\0' && !IsSeparator(name[first])) {
        ++first;
    }
    if (name[first] != '\0') {
        return !unpackable &&
               InList(name, first, kPk3Folders, sizeof kPk3Folders / sizeof *kPk3Folders);
    }
    const char* dot = std::strchr(base, '.');
    const size_t stem = dot == nullptr ? std::strlen(base) : size_t(dot - base);
    return InList(base, stem, kPk3Lumps, sizeof kPk3Lumps / sizeof *kPk3Lumps);
}

// A folder macOS archivers add beside the real files, holding "._NAME.WAD" shadows.
bool IsMacShadow(const char* name) {
    return std::strncmp(name, "__MACOSX", 8) == 0 && IsSeparator(name[8]);
}

void SetEntry(ArchiveContents* contents, const char* name) {
    std::snprintf(contents->entry, sizeof contents->entry, "%s", name);
}

// ---------------------------------------------------------------- the archive's bytes

// The file's identity while it is read: a change of any of these means other bytes.
struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
};

FileStamp StampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

bool StampNow(int fd, FileStamp* stamp) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return false;
    }
    *stamp = StampOf(st);
    return true;
}

// Hashes the whole file; false when it cannot be read to the size it had.
bool HashFile(int fd, off_t size, uint64_t* hash) {
    std::vector<uint8_t> block(kBlockBytes);
    ContentHash state;
    ContentHashBegin(&state);
    off_t at = 0;
    while (at < size) {
        const ssize_t got = pread(fd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        ContentHashAdd(&state, block.data(), size_t(got));
        at += got;
    }
    *hash = ContentHashEnd(&state);
    return at == size;
}

// ---------------------------------------------------------------- the cache

std::string CacheFolder() {
    char path[kArchivePathBytes];
    return ArchiveCacheFolder(path, sizeof path) ? std::string(path) : std::string();
}

// Makes `path` and the folders above it that are missing; true when it is a folder now.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Removes the unpacking folders of processes that died at it; a live one holds its lock.
void SweepAbandoned(const std::string& root) {
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> abandoned;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, kUnpackingPrefix, sizeof kUnpackingPrefix - 1) != 0) {
            continue;
        }
        const int fd =
            openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            abandoned.push_back(root + "/" + e->d_name);
            RemoveTree(abandoned.back());
        }
        close(fd);
    }
    closedir(dir);
}

char KindLetter(ArchiveFileKind kind) {
    switch (kind) {
        case ArchiveFileKind::Wad:
            return 'W';
        case ArchiveFileKind::Patch:
            return 'P';
        case ArchiveFileKind::Text:
            break;
    }
    return 'T';
}

bool KindForLetter(char letter, ArchiveFileKind* kind) {
    switch (letter) {
        case 'W':
            *kind = ArchiveFileKind::Wad;
            return true;
        case 'P':
            *kind = ArchiveFileKind::Patch;
            return true;
        case 'T':
            *kind = ArchiveFileKind::Text;
            return true;
        default:
            return false;
    }
}

// The place of the file numbered `number` (from 1) in a cache folder.
bool FilePath(const std::string& folder, int number, const char* base, char* out, size_t capacity) {
    const int n = std::snprintf(out, capacity, "%s/%02d/%s", folder.c_str(), number, base);
    return n > 0 && size_t(n) < capacity;
}

// Fills `contents` from a cache folder when its manifest reads whole and every file it names
// is there, a regular file of its size.
bool ReadCache(const std::string& folder, ArchiveContents* contents) {
    const int fd = open((folder + "/" + kManifestName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::vector<char> text(kManifestBytes + 1);
    size_t size = 0;
    while (size < kManifestBytes) {
        const ssize_t got = read(fd, text.data() + size, kManifestBytes - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        size += size_t(got);
    }
    close(fd);
    text[size] = '\0';

    // The header line, then the number of files, then a line for each.
    char* line = text.data();
    char* end = std::strchr(line, '\n');
    if (end == nullptr) {
        return false;
    }
    *end = '\0';
    int count = -1;
    char* countLine = end + 1;
    end = std::strchr(countLine, '\n');
    if (std::strcmp(line, kManifestHeader) != 0 || end == nullptr ||
        std::sscanf(countLine, "%d", &count) != 1 || count < 1 || count > kArchiveMaxFiles) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        line = end + 1;
        end = std::strchr(line, '\n');
        if (end == nullptr) {
            return false;
        }
        *end = '\0';
        ArchiveFile& file = contents->files[i];
        unsigned long long bytes = 0;
        int nameAt = 0;
        const char* base = nullptr;
        // "K BYTES NAME": one space before the name, which may start with spaces of its own.
        if (!KindForLetter(line[0], &file.kind) ||
            std::sscanf(line + 1, " %llu%n", &bytes, &nameAt) != 1 || line[1 + nameAt] != ' ') {
            return false;
        }
        const char* name = line + 2 + nameAt;
        if (ReadName(name, &base) != NameVerdict::File) {
            return false;
        }
        std::snprintf(file.name, sizeof file.name, "%s", name);
        file.bytes = bytes;
        struct stat st;
        if (!FilePath(folder, i + 1, base, file.hostPath, sizeof file.hostPath) ||
            lstat(file.hostPath, &st) != 0 || !S_ISREG(st.st_mode) ||
            uint64_t(st.st_size) != file.bytes) {
            return false;
        }
    }
    contents->archiveName[0] = '\0';
    line = end + 1;
    end = std::strchr(line, '\n');
    const size_t mark = std::strlen(kManifestArchive);
    if (end != nullptr && std::strncmp(line, kManifestArchive, mark) == 0) {
        *end = '\0';
        std::snprintf(contents->archiveName, sizeof contents->archiveName, "%s", line + mark);
    }
    contents->fileCount = count;
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, p, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        p += put;
        size -= size_t(put);
    }
    return true;
}

// A fresh unpacking folder under `root`, open and locked: its descriptor, or -1.
int MakeUnpackingFolder(const std::string& root, std::string* path) {
    for (int attempt = 0; attempt < kUnpackAttempts; ++attempt) {
        std::string pattern = root + "/" + kUnpackingPrefix + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return -1;
        }
        const int fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A sweep between the mkdtemp and the lock may have taken it for abandoned.
        if (LockIfStillThere(fd)) {
            *path = pattern;
            return fd;
        }
        close(fd);
    }
    return -1;
}

ArchiveStatus StatusOfZipError(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return ArchiveStatus::NotZip;
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
        case ZIP_ER_OPEN:
            return ArchiveStatus::CannotRead;
        case ZIP_ER_MULTIDISK:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
            return ArchiveStatus::Unsupported;
        default:
            return ArchiveStatus::Damaged;
    }
}

// Copies one entry to a new file `base` of the folder `folder`, no more bytes than the
// directory gave it (an archive that inflates past that is damaged, or a bomb).
ArchiveStatus CopyEntry(zip_t* archive, const Planned& planned, int folder, const char* base,
                        std::vector<uint8_t>& block) {
    zip_file_t* in = zipLib.fopenIndex(archive, planned.index, 0);
    if (in == nullptr) {
        return StatusOfZipError(zipLib.errorCodeZip(zipLib.getError(archive)));
    }
    const int out =
        openat(folder, base, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ArchiveStatus status = out < 0 ? ArchiveStatus::CacheFailed : ArchiveStatus::Ok;
    uint64_t copied = 0;
    while (status == ArchiveStatus::Ok) {
        const zip_int64_t got = zipLib.fread(in, block.data(), block.size());
        if (got < 0) {
            status = StatusOfZipError(zipLib.errorCodeZip(zipLib.fileGetError(in)));
        } else if (got == 0) {
            break;
        } else if ((copied += uint64_t(got)) > planned.bytes) {
            status = ArchiveStatus::Damaged;
        } else if (!WriteAll(out, block.data(), size_t(got))) {
            status = ArchiveStatus::CacheFailed;
        }
    }
    if (status == ArchiveStatus::Ok && copied != planned.bytes) {
        status = ArchiveStatus::Damaged;
    }
    // The rename makes the folder visible; what it names must be on the disk before it.
    if (status == ArchiveStatus::Ok && fsync(out) != 0) {
        status = ArchiveStatus::CacheFailed;
    }
    if (out >= 0 && close(out) != 0 && status == ArchiveStatus::Ok) {
        status = ArchiveStatus::CacheFailed;
    }
    zipLib.fclose(in);
    return status;
}

// Renames the whole unpacking folder to the archive's folder. Another process may have put a
// folder there first: a whole one is taken instead (contents->fileCount set from it), a broken
// one (a file of it went missing) is replaced.
ArchiveStatus Commit(const std::string& unpacking, const std::string& folder,
                     ArchiveContents* contents) {
    if (rename(unpacking.c_str(), folder.c_str()) == 0) {
        return ArchiveStatus::Ok;
    }
    if (errno != ENOTEMPTY && errno != EEXIST) {
        RemoveTree(unpacking);
        return ArchiveStatus::CacheFailed;
    }
    std::vector<ArchiveFile> ours(contents->files, contents->files + kArchiveMaxFiles);
    if (ReadCache(folder, contents)) {
        RemoveTree(unpacking);
        return ArchiveStatus::Ok;
    }
    contents->fileCount = 0;
    std::copy(ours.begin(), ours.end(), contents->files);
    RemoveTree(folder);
    if (rename(unpacking.c_str(), folder.c_str()) == 0) {
        return ArchiveStatus::Ok;
    }
    RemoveTree(unpacking);
    return ArchiveStatus::CacheFailed;
}

// The files of the archive, into a new unpacking folder renamed to `folder` when all is
// there; contents->files is filled on success.
ArchiveStatus Unpack(zip_t* archive, const std::vector<Planned>& plan, const std::string& root,
                     const std::string& folder, int archiveFd, const FileStamp& stamp,
                     const char* archivePath, ArchiveContents* contents) {
    if (!MakeFolders(root)) {
        return ArchiveStatus::CacheFailed;
    }
    SweepAbandoned(root);
    std::string unpacking;
    const int dir = MakeUnpackingFolder(root, &unpacking);
    if (dir < 0) {
        return ArchiveStatus::CacheFailed;
    }
    // The archive's own name, one line whatever bytes it holds.
    const char* slash = std::strrchr(archivePath, '/');
    std::string own = slash != nullptr ? slash + 1 : archivePath;
    for (char& c : own) {
        c = static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    }
    own.resize(std::min(own.size(), kArchiveNameBytes - 1));
    std::vector<uint8_t> block(kBlockBytes);
    std::string manifest = std::string(kManifestHeader) + "\n" + std::to_string(plan.size()) + "\n";
    ArchiveStatus status = ArchiveStatus::Ok;
    for (size_t i = 0; i < plan.size() && status == ArchiveStatus::Ok; ++i) {
        ArchiveFile& file = contents->files[i];
        const char* name = zipLib.getName(archive, plan[i].index, 0);
        const char* base = nullptr;
        if (name == nullptr || ReadName(name, &base) != NameVerdict::File) {
            status = ArchiveStatus::Damaged;
            break;
        }
        char number[8];
        std::snprintf(number, sizeof number, "%02d", int(i + 1));
        int sub = -1;
        if (!FilePath(folder, int(i + 1), base, file.hostPath, sizeof file.hostPath) ||
            mkdirat(dir, number, 0700) != 0 ||
            (sub = openat(dir, number, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0) {
            status = ArchiveStatus::CacheFailed;
            SetEntry(contents, name);
            break;
        }
        status = CopyEntry(archive, plan[i], sub, base, block);
        if (status == ArchiveStatus::Ok && fsync(sub) != 0) {
            status = ArchiveStatus::CacheFailed;
        }
        close(sub);
        if (status != ArchiveStatus::Ok) {
            SetEntry(contents, name);
            break;
        }
        file.kind = plan[i].kind;
        file.bytes = plan[i].bytes;
        std::snprintf(file.name, sizeof file.name, "%s", name);
        manifest += KindLetter(file.kind);
        manifest += " " + std::to_string(file.bytes) + " " + name + "\n";
    }
    if (status == ArchiveStatus::Ok) {
        manifest += kManifestArchive + own + "\n";
        const int out = openat(dir, kManifestName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written =
            out >= 0 && WriteAll(out, manifest.data(), manifest.size()) && fsync(out) == 0;
        if ((out >= 0 && close(out) != 0) || !written || fsync(dir) != 0) {
            status = ArchiveStatus::CacheFailed;
        }
    }
    // The bytes unpacked must be those hashed for the folder's name.
    FileStamp now;
    if (status == ArchiveStatus::Ok && (!StampNow(archiveFd, &now) || !SameStamp(now, stamp))) {
        status = ArchiveStatus::CannotRead;
    }
    if (status != ArchiveStatus::Ok) {
        RemoveTree(unpacking);
        close(dir);
        return status;
    }
    status = Commit(unpacking, folder, contents);
    close(dir);
    if (status != ArchiveStatus::Ok) {
        return status;
    }
    const int parent = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        fsync(parent);
        close(parent);
    }
    if (contents->fileCount == 0) {
        contents->fileCount = int(plan.size());
        contents->unpacked = true;
        std::snprintf(contents->archiveName, sizeof contents->archiveName, "%s", own.c_str());
    }
    return ArchiveStatus::Ok;
}

// ---------------------------------------------------------------- the archive's directory

// Checks every entry and picks the files to unpack, in the archive's order.
ArchiveStatus Plan(zip_t* archive, const char* archivePath, std::vector<Planned>* plan,
                   ArchiveContents* contents) {
    const zip_int64_t count = zipLib.getNumEntries(archive, 0);
    if (count < 0) {
        return ArchiveStatus::Damaged;
    }
    if (count > kArchiveMaxEntries) {
        return ArchiveStatus::TooManyEntries;
    }
    bool pk3 = false;
    const char* pk3Entry = nullptr;
    const char* unsupported = nullptr;
    bool anyWad = false;
    bool anyAddOn = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zipLib.statIndex(archive, zip_uint64_t(i), 0, &st) != 0 ||
            (st.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE)) {
            return ArchiveStatus::Damaged;
        }
        const char* base = nullptr;
        const NameVerdict verdict = ReadName(st.name, &base);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zipLib.fileGetExternalAttributes(archive, zip_uint64_t(i), 0, &system, &attributes) !=
            0) {
            return ArchiveStatus::Damaged;
        }
        const mode_t type = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & S_IFMT : 0;
        if (verdict == NameVerdict::Unsafe || (type != 0 && type != S_IFREG && type != S_IFDIR)) {
            SetEntry(contents, st.name);
            return ArchiveStatus::UnsafeEntry;
        }
        if (verdict == NameVerdict::Folder || IsMacShadow(st.name)) {
            continue;
        }
        ArchiveFileKind kind;
        const bool unpackable = KindOf(base, &kind);
        if (!pk3 && IsPk3Content(st.name, base, unpackable)) {
            pk3 = true;
            pk3Entry = st.name;
        }
        if (!unpackable) {
            continue;
        }
        if (plan->size() == size_t(kArchiveMaxFiles)) {
            SetEntry(contents, st.name);
            return ArchiveStatus::TooManyEntries;
        }
        plan->push_back({zip_uint64_t(i), kind, st.size});
        anyWad = anyWad || kind == ArchiveFileKind::Wad;
        anyAddOn = anyAddOn || kind != ArchiveFileKind::Text;
        const bool encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE;
        const bool packable = (st.valid & ZIP_STAT_COMP_METHOD) != 0 &&
                              zipLib.compressionMethodSupported(st.comp_method, 0) != 0;
        if (unsupported == nullptr && (encrypted || !packable)) {
            unsupported = st.name;
        }
    }
    // A pk3 of nothing but WADs is unpacked like a zip; one that holds what only such a port
    // reads is the port's to read whole.
    if (pk3 || (!anyWad && EndsWithNoCase(archivePath, ".pk3"))) {
        SetEntry(contents, pk3Entry != nullptr ? pk3Entry : "");
        return ArchiveStatus::PortPk3;
    }
    if (!anyAddOn) {
        return ArchiveStatus::NoAddOns;
    }
    uint64_t total = 0;
    for (const Planned& planned : *plan) {
        total += planned.bytes;
        if (planned.bytes > kArchiveMaxFileBytes || total > kArchiveMaxTotalBytes) {
            SetEntry(contents, zipLib.getName(archive, planned.index, 0));
            return ArchiveStatus::TooLarge;
        }
    }
    if (unsupported != nullptr) {
        SetEntry(contents, unsupported);
        return ArchiveStatus::Unsupported;
    }
    return ArchiveStatus::Ok;
}

ArchiveStatus OpenFrom(int fd, const char* hostPath, ArchiveContents* contents) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return ArchiveStatus::CannotRead;
    }
    // libzip takes an empty file for an empty archive; a player's zip is never one.
    if (st.st_size == 0) {
        return ArchiveStatus::NotZip;
    }
    const FileStamp stamp = StampOf(st);
    uint64_t hash = 0;
    FileStamp after;
    if (!HashFile(fd, st.st_size, &hash) || !StampNow(fd, &after) || !SameStamp(after, stamp)) {
        return ArchiveStatus::CannotRead;
    }
    const std::string root = CacheFolder();
    char key[48];
    std::snprintf(key, sizeof key, "/%016llx-%llx", static_cast<unsigned long long>(hash),
                  static_cast<unsigned long long>(st.st_size));
    const std::string folder = root + key;
    if (!root.empty() && ReadCache(folder, contents)) {
        return ArchiveStatus::Ok;
    }
    contents->fileCount = 0;

    if (!LoadZipLibrary()) {
        return ArchiveStatus::NoZipLibrary;
    }
    const int own = dup(fd);
    int error = 0;
    zip_t* archive = own < 0 ? nullptr : zipLib.fdopen(own, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        if (own >= 0) {
            close(own);
        }
        if (own < 0) {
            return ArchiveStatus::CannotRead;
        }
        // A zip whose end was cut off (a download broken off) has no directory to find, but
        // starts as a zip does.
        uint8_t start[4] = {};
        if (error == ZIP_ER_NOZIP && pread(fd, start, sizeof start, 0) == 4 &&
            std::memcmp(start, "PK\3\4", 4) == 0) {
            return ArchiveStatus::Damaged;
        }
        return StatusOfZipError(error);
    }
    std::vector<Planned> plan;
    ArchiveStatus status = Plan(archive, hostPath, &plan, contents);
    if (status == ArchiveStatus::Ok) {
        status = root.empty() ? ArchiveStatus::CacheFailed
                              : Unpack(archive, plan, root, folder, fd, stamp, hostPath, contents);
    }
    zipLib.discard(archive);
    return status;
}

}  // namespace

bool ArchiveIsArchiveName(const char* name) {
    return EndsWithNoCase(name, ".zip") || EndsWithNoCase(name, ".pk3");
}

bool ArchiveCacheFolder(char* hostPath, size_t capacity) {
    // As the XDG base directories have it, a relative value counts as none.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    int n = -1;
    if (cache != nullptr && cache[0] == '/') {
        n = std::snprintf(hostPath, capacity, "%s/fragdock/archives", cache);
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return false;
        }
        n = std::snprintf(hostPath, capacity, "%s/.cache/fragdock/archives", home);
    }
    return n > 0 && size_t(n) < capacity;
}

ArchiveStatus ArchiveOpen(const char* hostPath, ArchiveContents* contents) {
    contents->entry[0] = '\0';
    contents->archiveName[0] = '\0';
    contents->unpacked = false;
    contents->fileCount = 0;
    // Non-blocking: a FIFO under the name must not hang the open.
    const int fd = open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        contents->status = ArchiveStatus::CannotRead;
        return contents->status;
    }
    contents->status = OpenFrom(fd, hostPath, contents);
    close(fd);
    if (contents->status != ArchiveStatus::Ok) {
        contents->fileCount = 0;
        contents->unpacked = false;
    }
    return contents->status;
}

const char* ArchiveStatusText(ArchiveStatus status) {
    switch (status) {
        case ArchiveStatus::Ok:
            return "unpacked";
        case ArchiveStatus::CannotRead:
            return "cannot read the archive";
        case ArchiveStatus::NotZip:
            return "not a zip archive";
        case ArchiveStatus::Damaged:
            return "the archive is damaged";
        case ArchiveStatus::TooManyEntries:
            return "too many files in the archive";
        case ArchiveStatus::TooLarge:
            return "a file in the archive is too large";
        case ArchiveStatus::UnsafeEntry:
            return "the archive holds an unsafe name";
        case ArchiveStatus::Unsupported:
            return "a file in the archive is encrypted or packed in an unknown way";
        case ArchiveStatus::PortPk3:
            return "a pk3 only a port with pk3 support can use";
        case ArchiveStatus::NoAddOns:
            return "no WAD or DEHACKED patch in the archive";
        case ArchiveStatus::CacheFailed:
            return "cannot write the archive cache";
        case ArchiveStatus::NoZipLibrary:
            return "the zip library libzip cannot be loaded";
    }
    return "unknown";
}

namespace {

// The cache's manifest of the archive the unpacked file at `hostPath` came from, read into
// `contents`, and the file's real path; false when the file is not in the cache.
bool ReadCacheOf(const char* hostPath, ArchiveContents* contents, std::string* file) {
    // "<cache>/<key>/NN/<name>": the archive's folder is two above the file.
    char* real = realpath(hostPath, nullptr);
    if (real == nullptr) {
        return false;
    }
    *file = real;
    std::free(real);
    const std::string root = CacheFolder();
    char* realRoot = root.empty() ? nullptr : realpath(root.c_str(), nullptr);
    if (realRoot == nullptr) {
        return false;
    }
    const std::string cache = realRoot;
    std::free(realRoot);
    if (file->compare(0, cache.size(), cache) != 0 || file->size() <= cache.size() ||
        (*file)[cache.size()] != '/') {
        return false;
    }
    const size_t keyEnd = file->find('/', cache.size() + 1);
    return keyEnd != std::string::npos && ReadCache(file->substr(0, keyEnd), contents);
}

}  // namespace

bool ArchiveTextOf(const char* hostPath, char* textHostPath, size_t capacity) {
    static ArchiveContents contents;  // too large for the stack
    std::string file;
    if (!ReadCacheOf(hostPath, &contents, &file)) {
        return false;
    }
    for (int i = 0; i < contents.fileCount; ++i) {
        if (contents.files[i].kind == ArchiveFileKind::Text) {
            const int n = std::snprintf(textHostPath, capacity, "%s", contents.files[i].hostPath);
            return n > 0 && size_t(n) < capacity;
        }
    }
    return false;
}

bool ArchiveOriginOf(const char* hostPath, ArchiveOrigin* origin) {
    static ArchiveContents contents;  // too large for the stack
    std::string file;
    if (!ReadCacheOf(hostPath, &contents, &file)) {
        return false;
    }
    for (int i = 0; i < contents.fileCount; ++i) {
        if (file == contents.files[i].hostPath) {
            const std::string entry = HostNameToCp437(contents.files[i].name);
            const std::string archive = HostNameToCp437(contents.archiveName);
            std::snprintf(origin->entry, sizeof origin->entry, "%s", entry.c_str());
            std::snprintf(origin->archive, sizeof origin->archive, "%s", archive.c_str());
            return true;
        }
    }
    return false;
}
