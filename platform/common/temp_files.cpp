// Temporary files of our own: ".NAME.fragdock-XXXXXX" beside the file NAME they become (or
// ".scratch.fragdock-XXXXXX" for scratch data), locked while their writer lives, so that what
// a killed Fragdock left can be told from what another one is writing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

constexpr int kTempAttempts = 8;          // names made anew when a cleaner took the one made
constexpr size_t kRandomLength = 6;       // the characters mkstemp puts for "XXXXXX"
constexpr char kMarker[] = ".fragdock-";  // before them: no file of the player's is named so

bool IsRandomChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsOwnTempName(const std::string& name) {
    constexpr size_t kTail = sizeof kMarker - 1 + kRandomLength;
    if (name.size() < 2 + kTail || name[0] != '.' ||
        name.compare(name.size() - kTail, sizeof kMarker - 1, kMarker) != 0) {
        return false;
    }
    for (size_t i = name.size() - kRandomLength; i < name.size(); ++i) {
        if (!IsRandomChar(name[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

int CreateOwnTemp(const std::string& dir, const std::string& name, std::string* path) {
    const std::string prefix = (dir == "/" ? "/." : dir + "/.") + name + kMarker;
    if (prefix.size() + kRandomLength >= PATH_MAX) {
        return -1;
    }
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::vector<char> made(prefix.begin(), prefix.end());
        made.insert(made.end(), kRandomLength, 'X');
        made.push_back('\0');
        const int fd = mkostemp(made.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        // A Fragdock starting between the create and the lock may have taken the file for a
        // stale one and removed it; then it has no name any more and another one is made.
        // Without locks on this file system nothing is removed, so nothing is to be feared.
        if (LockIfStillThere(fd)) {
            *path = made.data();
            return fd;
        }
        close(fd);
    }
    return -1;
}

bool LockIfStillThere(int fd) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void DosRemoveStaleTemps() {
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        if (IsOwnTempName(e->d_name)) {
            names.push_back(e->d_name);
        }
    }
    const int at = dirfd(dir);
    for (const std::string& name : names) {
        const int fd = openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Only a file no one holds: its writer keeps it locked until it has its final name.
        // The name must still be that file (its writer may have renamed it meanwhile).
        struct stat held;
        struct stat named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            unlinkat(at, name.c_str(), 0);
        }
        close(fd);
    }
    closedir(dir);
}
