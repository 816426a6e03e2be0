// The advisory lock of a file opened for update: one holder at a time, held until that
// stream closes, whatever other streams of the file are opened and closed meanwhile.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "tests/support/scratch_dir.h"

namespace {

using PlatformFileLock = ScratchDirTest;

TEST_F(PlatformFileLock, OneHolderUntilItsStreamCloses) {
    WriteFile("DATA.DB", "records");
    WriteFile("OTHER.DB", "records");
    FILE* first = DosOpen("data.db", "rb+");
    FILE* second = DosOpen("DATA.DB", "rb+");
    FILE* other = DosOpen("OTHER.DB", "rb+");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(DosLockForUpdate(first), 1);
    EXPECT_EQ(DosLockForUpdate(first), 1) << "the holder may take it again";
    EXPECT_EQ(DosLockForUpdate(second), 0);
    EXPECT_EQ(DosLockForUpdate(other), 1) << "another file has its own lock";

    // A reader opening and closing the file does not end the holder's lock.
    FILE* reader = DosOpen("DATA.DB", "rb");
    ASSERT_NE(reader, nullptr);
    fclose(reader);
    EXPECT_EQ(DosLockForUpdate(second), 0);

    fclose(first);
    EXPECT_EQ(DosLockForUpdate(second), 1);
    fclose(second);
    fclose(other);
    EXPECT_EQ(DosLockForUpdate(nullptr), 0);
}

}  // namespace
