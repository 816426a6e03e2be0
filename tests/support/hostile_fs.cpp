/*
 * Creates the conditions under which file writes fail: a tmpfs small enough to fill up, and a
 * forked child that has given up root. For the second, a test enters an UnprivilegedDir, sets up
 * its files, hands them over with GiveToUnprivileged and only then calls RunUnprivileged, because
 * the child first checks that it can use the current directory. The handover and the child look up
 * the same user and group, so the owner of the files and the identity of the child agree.
 */
#include "tests/support/hostile_fs.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr size_t kPageBytes = 4096;
constexpr uid_t kNobodyFallback = 65534;
// Differs from 0 and 1, the results after the body, and from 2, a failed change of user, so the
// parent can give this case its own message.
constexpr int kUnreachable = 77;  // the child's status when it cannot use the directory

// Mount points of one process are numbered, so tests of a sharded run never share one.
std::atomic<int> gMountCount{0};

}  // namespace

SmallTmpfs::SmallTmpfs(const std::string& name, size_t bytes) {
    path_ = "/tmp/fragdock-hostile-" + name + "-" + std::to_string(getpid()) + "-" +
            std::to_string(gMountCount++);
    if (geteuid() != 0) {
        why_ = "mounting a tmpfs needs root";
        return;
    }
    std::error_code ec;
    // Process ids are reused, so a folder of this name may remain from an earlier run and would
    // make mkdir fail.
    std::filesystem::remove_all(path_, ec);
    if (mkdir(path_.c_str(), 0777) != 0) {
        why_ = "cannot make " + path_ + ": " + strerror(errno);
        return;
    }
    // Rounds up to whole pages: 5000 bytes become 2 pages, so size=8192.
    const size_t pages = (bytes + kPageBytes - 1) / kPageBytes;
    const std::string options = "size=" + std::to_string(pages * kPageBytes) + ",mode=0777";
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = "cannot mount a tmpfs at " + path_ + ": " + strerror(errno);
        // The destructor does nothing for an unmounted object, so the empty folder has to go here.
        rmdir(path_.c_str());
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    if (!mounted_) {
        return;
    }
    // Lazily: a test that failed half-way may still hold a file open there.
    umount2(path_.c_str(), MNT_DETACH);
    rmdir(path_.c_str());
}

bool SmallTmpfs::Fill(size_t leaveBytes) {
    if (!mounted_) {
        return false;
    }
    const std::string filler = path_ + "/FILLER";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        return false;
    }
    static const char block[kPageBytes] = {};
    off_t written = 0;
    bool full = false;
    // A write may take only part of a block, so the bytes are summed as they are accepted. Running
    // out of space is the expected end; any other error leaves `full` false.
    for (;;) {
        const ssize_t n = write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            full = n < 0 && errno == ENOSPC;
            break;
        }
        written += n;
    }
    const off_t leave = static_cast<off_t>((leaveBytes + kPageBytes - 1) / kPageBytes * kPageBytes);
    if (full && leave > 0) {
        // Cutting the end off the filler frees its pages: with 65536 bytes written and leaveBytes
        // 100, `leave` is 4096 and the file shrinks to 61440. When no more was written than is to
        // be left, the file becomes empty.
        full = ftruncate(fd, written > leave ? written - leave : 0) == 0;
    }
    close(fd);
    return full;
}

UnprivilegedDir::UnprivilegedDir(const std::string& name) {
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec).string();
    std::string templ = "/tmp/fragdock-hostile-" + name + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
        ADD_FAILURE() << "cannot make " << templ << ": " << strerror(errno);
        return;
    }
    // mkdtemp fills in the Xs within `templ` itself, so the name is taken only after it succeeded;
    // an empty path_ tells the destructor that there is nothing to remove.
    path_ = templ;
    std::filesystem::current_path(path_, ec);
}

UnprivilegedDir::~UnprivilegedDir() {
    std::error_code ec;
    // Steps out before the removal, so the process is not left in a deleted directory.
    std::filesystem::current_path(previous_, ec);
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ec);
    }
}

bool RunningAsRoot() {
    return geteuid() == 0;
}

unsigned UnprivilegedUid() {
    const passwd* user = getpwnam("nobody");
    return user != nullptr ? user->pw_uid : kNobodyFallback;
}

unsigned UnprivilegedGid() {
    const passwd* user = getpwnam("nobody");
    return user != nullptr ? user->pw_gid : kNobodyFallback;
}

void GiveToUnprivileged(const std::string& path) {
    if (!RunningAsRoot()) {
        return;
    }
    const uid_t uid = UnprivilegedUid();
    const gid_t gid = UnprivilegedGid();
    std::error_code ec;
    // lchown changes a symbolic link itself, so what a link points to keeps its owner.
    lchown(path.c_str(), uid, gid);
    if (!std::filesystem::is_directory(path, ec)) {
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        lchown(it->path().c_str(), uid, gid);
    }
}

bool RunUnprivileged(const std::function<void()>& body, int seconds) {
    // The child inherits unwritten stdio buffers, and its own fflush would print them a second
    // time.
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << strerror(errno);
        return false;
    }
    if (child == 0) {
        if (RunningAsRoot()) {
            const gid_t gid = UnprivilegedGid();
            // The order matters: changing groups needs root, so setuid comes last. Called as root
            // it replaces the real, effective and saved ids, so the child cannot go back.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(UnprivilegedUid()) != 0) {
                fprintf(stderr, "cannot become the unprivileged user: %s\n", strerror(errno));
                _exit(2);
            }
        }
        // The DOS view opens by absolute paths: every folder above must be open to the user.
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr || access(cwd, R_OK | W_OK | X_OK) != 0) {
            fprintf(stderr, "the unprivileged user cannot use the current directory %s: %s\n", cwd,
                    strerror(errno));
            _exit(kUnreachable);
        }
        body();
        fflush(nullptr);
        // Ends without running the exit handlers and static destructors copied from the parent.
        // _exit does not flush stdio either, hence the fflush before it.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    // Polls, so a hanging body is killed instead of hanging the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        // An interrupted wait falls through to the deadline check and is tried again.
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << strerror(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // SIGKILL cannot be caught, so this wait may block; it collects the child, which would
            // otherwise stay a zombie.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the unprivileged part did not end within " << seconds << " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the unprivileged part died of signal " << WTERMSIG(status);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kUnreachable) {
        ADD_FAILURE() << "the unprivileged part cannot work in the current directory (see "
                         "above): make it with UnprivilegedDir and GiveToUnprivileged";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the unprivileged part failed (status " << WEXITSTATUS(status)
                      << "); its messages are above";
        return false;
    }
    return true;
}
