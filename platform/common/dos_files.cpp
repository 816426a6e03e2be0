// Opening DOS files: the modes DOS programs pass, only regular files opened, and a file
// replaced in one atomic step (written to a temporary file that takes its name on close).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/dos_files_internal.h"
#include "platform/common/platform_internal.h"
#include "platform/host.h"
#include "platform/platform.h"

using namespace dos_view;

namespace {

constexpr int kMaxReplacements = 16;  // DosOpenReplace streams open at once

// A stream of DosOpenReplace or DosCreateTemp: the temporary file it writes and the file it
// replaces.
struct Replacement {
    FILE* stream;        // null when the slot is free
    std::string temp;    // host path of the temporary file
    std::string target;  // host path of the file it becomes; empty for a scratch file
};

// The open DosOpenReplace and DosCreateTemp streams.
Replacement replacements[kMaxReplacements];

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

Replacement* FreeReplacement() {
    for (Replacement& candidate : replacements) {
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

size_t DosReadAt(FILE* stream, int64_t offset, void* out, size_t n) {
    if (stream == nullptr || offset < 0) {
        return 0;
    }
    const int fd = fileno(stream);
    uint8_t* to = static_cast<uint8_t*>(out);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = pread(fd, to + got, n - got, static_cast<off_t>(offset) + got);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            break;
        }
        got += static_cast<size_t>(r);
    }
    return got;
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
    for (Replacement& r : replacements) {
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
    for (Replacement& r : replacements) {
        if (r.stream == stream) {
            r.stream = nullptr;
            unlink(r.temp.c_str());
            break;
        }
    }
    std::fclose(stream);
}

void DiscardOpenTemps() {
    for (Replacement& r : replacements) {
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

bool DosFileExists(const char* dosPath) {
    FILE* f = DosOpen(dosPath, "rb");
    if (f == nullptr) {
        return false;
    }
    DosClose(f);
    return true;
}
