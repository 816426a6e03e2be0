// The hostile file systems themselves: a full tmpfs refuses writes, an unprivileged piece
// cannot write a read-only file, and what the piece finds reaches the parent.
#include "tests/support/hostile_fs.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

TEST(PlatformHostileFs, FullTmpfsRefusesWritesAndIsGoneAfterwards) {
    std::string path;
    {
        SmallTmpfs fs("dosview-self", 16 * 1024);
        SKIP_UNLESS_MOUNTED(fs);
        path = fs.Path();
        ASSERT_TRUE(fs.Fill());
        FILE* f = fopen((path + "/x").c_str(), "wb");
        ASSERT_NE(f, nullptr);  // an empty file needs no block
        const std::string text(8192, 'x');
        const bool wrote = fwrite(text.data(), 1, text.size(), f) == text.size();
        const bool closed = fclose(f) == 0;
        EXPECT_FALSE(wrote && closed);

        // Room given back is room to write.
        ASSERT_TRUE(fs.Fill(4096));
        f = fopen((path + "/y").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(fwrite(text.data(), 1, 4096, f), 4096u);
        EXPECT_EQ(fclose(f), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PlatformHostileFsUser, ReadOnlyFileIsReadOnlyInTheUnprivilegedPart) {
    UnprivilegedDir dir("dosview-self");
    WriteFile("ro.txt", "old");
    WriteFile("rw.txt", "old");
    GiveToUnprivileged(".");
    chmod("ro.txt", 0444);
    const bool ok = RunUnprivileged([] {
        EXPECT_EQ(fopen("ro.txt", "wb"), nullptr);
        FILE* f = fopen("rw.txt", "wb");
        ASSERT_NE(f, nullptr);
        fputs("new", f);
        fclose(f);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile("ro.txt"), "old");
    EXPECT_EQ(ReadFile("rw.txt"), "new");
}
