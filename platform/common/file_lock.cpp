// Advisory locks for files opened for update. flock belongs to the open file description, so
// two opens conflict even within one process, and closing any other descriptor of the same
// file (as an fcntl lock would) does not drop it.
#include <sys/file.h>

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
