// The one search for a host program along a PATH-like list, with execvp's rule: folders in
// order, an empty entry the current directory, a relative one taken from it, and only files
// these programs can run without a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host.h"
#include "tests/support/scratch_dir.h"

namespace {

class PlatformHostPath : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // "prog" in the current directory, in a/ and in b/ runs; the others do not.
        Program("prog", "#!/bin/sh\n", 0755);
        Program("a/prog", "#!/bin/sh\n", 0755);
        Program("b/prog",
                "\x7f"
                "ELF",
                0755);
        Program("norun/prog", "#!/bin/sh\n", 0644);
        Program("dos/prog", "MZ\x90", 0755);  // a DOS image, even with its run bit
        Program("upper/PROG", "#!/bin/sh\n", 0755);
        std::filesystem::create_directories(dir_ / "folder" / "prog");
    }

    void Program(const std::string& name, const std::string& head, mode_t mode) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        ASSERT_TRUE(WriteFile((dir_ / name).string(), head));
        ASSERT_EQ(chmod((dir_ / name).c_str(), mode), 0);
    }

    // What the search finds, "" for nothing.
    static std::string Find(const char* list, const char* name, NameCase nameCase) {
        char found[4096];
        return HostFindProgram(list, name, nameCase, found, sizeof found) ? found : "";
    }
};

TEST_F(PlatformHostPath, FindsTheFirstRunnableMatchByExecvpsRule) {
    struct Case {
        const char* list;
        const char* name;
        NameCase nameCase;
        const char* found;
    };
    const Case cases[] = {
        {"a:b", "prog", NameCase::Exact, "a/prog"},  // relative entries, in order
        {"b:a", "prog", NameCase::Exact, "b/prog"},
        {":a", "prog", NameCase::Exact, "./prog"},  // empty first entry: the current directory
        {"norun::a", "prog", NameCase::Exact, "./prog"},  // empty middle entry
        {"norun:", "prog", NameCase::Exact, "./prog"},    // empty last entry
        {"", "prog", NameCase::Exact, "./prog"},          // a list that is one empty entry
        {".", "prog", NameCase::Exact, "./prog"},
        {"missing:norun:folder:dos:b", "prog", NameCase::Exact, "b/prog"},  // passed by
        {"missing:norun:folder:dos", "prog", NameCase::Exact, ""},
        {"upper", "prog", NameCase::Exact, ""},
        {"upper", "prog", NameCase::Any, "upper/PROG"},  // the file's own spelling
        {"norun:dos:folder:upper", "Prog", NameCase::Any, "upper/PROG"},
        {"a", "other", NameCase::Any, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.list, c.name, c.nameCase), c.found) << '"' << c.list << "\" " << c.name;
    }
    const std::string absolute = (dir_ / "b").string();
    EXPECT_EQ(Find(("norun:" + absolute).c_str(), "prog", NameCase::Exact), absolute + "/prog");
}

TEST_F(PlatformHostPath, AMatchThatDoesNotFitIsNone) {
    char found[7];
    EXPECT_TRUE(HostFindProgram("a", "prog", NameCase::Exact, found, sizeof found));
    EXPECT_STREQ(found, "a/prog");
    EXPECT_FALSE(HostFindProgram("b/../a", "prog", NameCase::Exact, found, sizeof found));
}

TEST_F(PlatformHostPath, OnPathReadsPathOrTheSystemDefault) {
    const char* old = std::getenv("PATH");
    const std::string saved = old != nullptr ? old : "";
    char found[4096];
    setenv("PATH", "norun:a", 1);
    ASSERT_TRUE(HostFindOnPath("prog", found, sizeof found));
    EXPECT_STREQ(found, "a/prog");
    // Unset, it is the system's list, as execvp would search: the shell is there, and the
    // current directory is not searched.
    unsetenv("PATH");
    const bool shell = HostFindOnPath("sh", found, sizeof found);
    const bool here = HostFindOnPath("prog", found, sizeof found);
    if (old != nullptr) {
        setenv("PATH", saved.c_str(), 1);
    }
    EXPECT_TRUE(shell);
    EXPECT_FALSE(here);
}

}  // namespace
