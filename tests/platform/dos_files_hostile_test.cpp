// The DOS view on hostile ground: special files where files belong, files the player may not
// write, a full disk. A replacement that cannot be made whole leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/platform.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/scratch_dir.h"

namespace {

// Every name of the current folder, hidden ones (left-over temporary files) included.
std::set<std::string> FindAll() {
    std::set<std::string> names;
    DosFindState state{};
    for (int rc = DosFindFirst("*.*", kDosAttrDirectory | kDosAttrHidden, &state); rc == 0;
         rc = DosFindNext(&state)) {
        names.insert(state.found.name);
    }
    return names;
}

bool Replace(const char* dosPath, const std::string& text) {
    FILE* f = DosOpenReplace(dosPath, "wb");
    if (f == nullptr) {
        return false;
    }
    fwrite(text.data(), 1, text.size(), f);
    return DosClose(f) == 0;
}

unsigned Permissions(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

class PlatformDosFilesHostile : public ScratchDirTest {};

TEST_F(PlatformDosFilesHostile, OnlyRegularFilesOpenAndOnlyFilesAndFoldersAreListed) {
    UnprivilegedDir dir("dosview-special");
    ASSERT_EQ(mkfifo("fragdock.ini", 0666), 0);
    ASSERT_EQ(symlink("/dev/zero", "FRAGDOCK.TXT"), 0);
    WriteFile("plain.txt", "text");
    std::filesystem::create_directory("SUB");
    GiveToUnprivileged(".");
    // In a child, so that an open that blocks fails the test instead of hanging it.
    RunUnprivileged([] {
        for (const char* mode : {"rb", "r+b", "wb", "ab", "w+b"}) {
            EXPECT_EQ(DosOpen("FRAGDOCK.INI", mode), nullptr) << mode;
            EXPECT_EQ(DosOpen("fragdock.txt", mode), nullptr) << mode;
        }
        EXPECT_EQ(DosOpenReplace("FRAGDOCK.INI", "wb"), nullptr);
        EXPECT_EQ(DosOpenReplace("FRAGDOCK.TXT", "wb"), nullptr);
        EXPECT_NE(DosRename("PLAIN.TXT", "FRAGDOCK.INI"), 0);
        FILE* f = DosOpen("PLAIN.TXT", "rb");
        EXPECT_NE(f, nullptr);
        DosClose(f);
        EXPECT_EQ(FindAll(), (std::set<std::string>{".", "..", "PLAIN.TXT", "SUB"}));
    });
    struct stat st;
    ASSERT_EQ(lstat("fragdock.ini", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(ReadFile("plain.txt"), "text");
}

TEST_F(PlatformDosFilesHostile, ReadOnlyFilesStayAndReplacedFilesKeepTheirPermissions) {
    UnprivilegedDir dir("dosview-readonly");
    WriteFile("ro.ini", "old");
    WriteFile("rw.ini", "old");
    WriteFile("rw.cfg", "old");
    WriteFile("temp.$", "new");
    WriteFile("temp2.$", "new");
    GiveToUnprivileged(".");
    chmod("ro.ini", 0444);
    chmod("rw.ini", 0640);
    chmod("rw.cfg", 0604);
    RunUnprivileged([] {
        EXPECT_EQ(DosOpenReplace("RO.INI", "wb"), nullptr);
        EXPECT_EQ(DosOpen("RO.INI", "wb"), nullptr);
        EXPECT_NE(DosRename("TEMP.$", "ro.ini"), 0);
        EXPECT_TRUE(Replace("RW.INI", "new"));
        EXPECT_EQ(DosRename("TEMP2.$", "RW.CFG"), 0);
    });
    EXPECT_EQ(ReadFile("ro.ini"), "old");
    EXPECT_EQ(Permissions("ro.ini"), 0444u);
    EXPECT_EQ(ReadFile("temp.$"), "new");
    EXPECT_EQ(ReadFile("rw.ini"), "new");
    EXPECT_EQ(Permissions("rw.ini"), 0640u);
    EXPECT_EQ(ReadFile("rw.cfg"), "new");
    EXPECT_EQ(Permissions("rw.cfg"), 0604u);
}

TEST_F(PlatformDosFilesHostile, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
    SmallTmpfs disk("dosview-files", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::filesystem::current_path(disk.Path());
    WriteFile("keep.ini", "old");
    ASSERT_TRUE(disk.Fill());
    const std::string big(16 * 1024, 'x');
    EXPECT_FALSE(Replace("KEEP.INI", big));
    EXPECT_FALSE(Replace("NEW.INI", big));
    EXPECT_EQ(ReadFile("keep.ini"), "old");
    EXPECT_EQ(FindAll(), (std::set<std::string>{".", "..", "FILLER", "KEEP.INI"}));

    // A plain stream reports the failed write at its close, even when the close itself has
    // nothing left to write.
    FILE* f = DosOpen("PLAIN.TXT", "wb");
    ASSERT_NE(f, nullptr);
    fwrite(big.data(), 1, big.size(), f);
    fflush(f);
    EXPECT_EQ(DosClose(f), EOF);
    std::filesystem::current_path(dir_);
}

}  // namespace
