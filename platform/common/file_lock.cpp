// Advisory locks for files opened for update. flock belongs to the open file description, so
// two opens conflict even within one process, and closing any other descriptor of the same
// file (as an fcntl lock would) does not drop it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

int DosLockForUpdate(FILE* stream) {
    if (stream == nullptr) {
        return 0;
    }
    int fd = fileno(stream);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return 0;
        }
        if (errno != EINTR) {
            return 1;  // no locks on this file system: nothing to wait for
        }
    }
    return 1;
}

int DosClaimGameDirectory() {
    // The lock is on the folder itself, so the claim leaves no file behind; close-on-exec, so
    // the game that takes the process over does not keep it.
    static int claim = -1;
    if (claim >= 0) {
        return 1;
    }
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 1;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            close(fd);
            return 0;
        }
        if (errno != EINTR) {
            break;  // no locks on this file system: nothing to claim
        }
    }
    claim = fd;
    return 1;
}
