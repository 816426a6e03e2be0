// Hostile file systems for tests of what a failed write leaves behind: a small tmpfs that
// fills up, and a piece of a test run as an unprivileged user so that read-only files really
// are read-only (root writes them anyway).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

// A tmpfs of `bytes` (rounded up to whole pages) mounted for one test at a fresh folder
// /tmp/fragdock-hostile-NAME-PID-N, writable by everyone; unmounted and removed when it goes
// out of scope. Mounting needs root: without it (or when the mount fails) Ok() is false and
// Why() says so, for GTEST_SKIP.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& name, size_t bytes = 64 * 1024);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Ok() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return path_; }

    // Writes the file FILLER in the root until the file system is full, then gives back
    // `leaveBytes` (rounded up to pages: tmpfs counts pages); true when it filled up.
    bool Fill(size_t leaveBytes = 0);

private:
    std::string path_;  // the mount point
    std::string why_;   // why it is not mounted, for the skip message
    bool mounted_ = false;
};

// Skips the current test when `fs` could not be mounted.
#define SKIP_UNLESS_MOUNTED(fs)                                               \
    do {                                                                      \
        if (!(fs).Ok()) {                                                     \
            GTEST_SKIP() << "needs a small tmpfs of its own: " << (fs).Why(); \
        }                                                                     \
    } while (0)

// True when the tests run as root (files the test makes read-only are then writable unless
// the piece runs through RunUnprivileged).
bool RunningAsRoot();

// The user RunUnprivileged becomes ("nobody", else 65534).
unsigned UnprivilegedUid();
unsigned UnprivilegedGid();

// A fresh folder /tmp/fragdock-hostile-NAME-XXXXXX as the current directory while the object
// lives, then removed. In /tmp, not in the build: the unprivileged user may not be able to
// reach the build's folders (a checkout under /root). Give it and what the test writes there to
// the unprivileged user with GiveToUnprivileged(".").
class UnprivilegedDir {
public:
    explicit UnprivilegedDir(const std::string& name);
    ~UnprivilegedDir();
    UnprivilegedDir(const UnprivilegedDir&) = delete;
    UnprivilegedDir& operator=(const UnprivilegedDir&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;      // the folder
    std::string previous_;  // the current directory before
};

// Gives `path` and everything under it to the unprivileged user (as root; else a no-op), so
// the unprivileged piece can write where the test set up its files.
void GiveToUnprivileged(const std::string& path);

// Runs `body` in a child process, as the unprivileged user when the test runs as root (else
// as the user running the test), and waits for it. The child's GoogleTest failures are
// printed by the child; the result is false (and a failure is added) when any occurred, the
// body crashed or it did not end within `seconds`. Nothing the child changes in memory
// reaches the parent: files are the way back.
bool RunUnprivileged(const std::function<void()>& body, int seconds = 30);
