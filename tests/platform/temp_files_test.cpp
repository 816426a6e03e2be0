// Temporary files: each its own name, gone after use, and what a kill left removed at the next
// start, except the files another Fragdock is still writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/main_layout.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// The names in `dir` that are not in `before`.
std::set<std::string> Added(const std::string& dir, const std::set<std::string>& before) {
    std::set<std::string> added;
    for (const std::string& name : Names(dir)) {
        if (before.count(name) == 0) {
            added.insert(name);
        }
    }
    return added;
}

std::string Joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += " " + n;
    }
    return out;
}

// Look-alikes of the temporary files that are the player's: never removed.
const char* const kNotOurs[] = {".fragdock.ini.backup", ".fragdock.ini.Ab12Cd",
                                "fragdock.ini.fragdock-Ab12Cd", ".fragdock.ini.fragdock-Ab-2Cd"};

using PlatformTempFiles = ScratchDirTest;

// A file left by a kill goes at the next start; one whose writer lives (it holds the lock, as
// this process does while a stream is open) stays, and so do the player's files.
TEST_F(PlatformTempFiles, StaleOnesGoOthersStay) {
    WriteFile(".fragdock.ini.fragdock-Zq81Kx", "[GADGETS]\r\nskil");
    WriteFile(".My Config.fragdock-a0B1c2", "chatmacro0  \"hal");
    WriteFile(".scratch.fragdock-XXXXXX", "Alpha 14.4\r\n");
    for (const char* name : kNotOurs) {
        WriteFile(name, "keep");
    }
    WriteFile("fragdock.ini", "old");
    FILE* replacing = DosOpenReplace("fragdock.ini", "wb");
    ASSERT_NE(replacing, nullptr);
    fputs("new", replacing);
    char scratchName[kDosTempNameSize];
    FILE* scratch = DosCreateTemp(scratchName);
    ASSERT_NE(scratch, nullptr);
    fputs("items\r\n", scratch);
    fflush(scratch);

    const std::set<std::string> before = Names(".");
    DosRemoveStaleTemps();
    const std::set<std::string> after = Names(".");
    std::set<std::string> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(gone, gone.end()));
    EXPECT_EQ(gone,
              (std::set<std::string>{".My Config.fragdock-a0B1c2", ".fragdock.ini.fragdock-Zq81Kx",
                                     ".scratch.fragdock-XXXXXX"}));

    // The open ones still work: the scratch file reads back and goes with its stream, the
    // replacement takes the old file's place.
    EXPECT_EQ(ReadFile(scratchName), "items\r\n");
    FILE* reader = DosOpen(scratchName, "rb");
    ASSERT_NE(reader, nullptr);
    fclose(reader);
    EXPECT_EQ(DosClose(scratch), 0);
    EXPECT_FALSE(fs::exists(scratchName));
    EXPECT_EQ(DosClose(replacing), 0);
    EXPECT_EQ(ReadFile("fragdock.ini"), "new");
    for (const char* name : kNotOurs) {
        EXPECT_TRUE(fs::exists(name)) << name;
    }
}

// A replacement given up leaves the old file and nothing else.
TEST_F(PlatformTempFiles, DiscardedReplacementLeavesTheOldFile) {
    WriteFile("default.cfg", "old");
    const std::set<std::string> before = Names(".");
    FILE* f = DosOpenReplace("default.cfg", "wb");
    ASSERT_NE(f, nullptr);
    fputs("half", f);
    DosDiscard(f);
    EXPECT_EQ(ReadFile("default.cfg"), "old");
    EXPECT_EQ(Names("."), before);
}

// The real program killed while it writes a file (the size limit kills it in the write),
// then started again: the next start leaves the directory as it was before the kill.
TEST(PlatformTempFilesE2E, WhatAKillLeftIsGoneAtTheNextStart) {
    std::string config;
    for (int i = 0; i < 200; ++i) {
        config += "setting_" + std::to_string(i) + "    \"" + std::to_string(i) + "\"\n";
    }
    config += "chatmacro0    \"old\"\n";
    const struct {
        const char* name;
        std::string script;          // up to the write that is killed
        const char* written;         // the file being written then
        std::set<std::string> made;  // the files the run may leave besides
    } cases[] = {
        {"game start",
         "key 32\n" + ClickMainButton("Start Single Player") + "wait 5000\n",
         "fragdock.ini",
         {"fragdock.rsp", "fragdock.___", "fragdock.ini"}},
        {"chat macros",
         "key 32\n" + ClickMainButton("Chat macros") + "wait 200\ntype new\nkey Esc\nwait 5000\n",
         "default.cfg",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeGameDir(std::string("temp-kill-") + c.name, nullptr, "");
        WriteFile(dir + "/default.cfg", config);
        for (const char* name : kNotOurs) {
            WriteFile(dir + "/" + name, "keep");
        }
        const std::set<std::string> before = Names(dir);

        const std::string scriptPath = dir + ".script";
        ASSERT_TRUE(WriteFile(scriptPath, c.script));
        // Files may grow to 400 bytes: the response file and the RunInfo file fit, the
        // settings file and the game's configuration do not.
        const int status = spawn::Run(
            {"prlimit", "--fsize=400", "--core=0", std::string(FRAGDOCK_BINARY_DIR) + "/fragdock"},
            {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + scriptPath, "SDL_AUDIODRIVER=dummy"},
            30000, nullptr, dir);
        ASSERT_EQ(status, 128 + SIGXFSZ);
        EXPECT_EQ(ReadFile(dir + "/default.cfg"), config) << "the old file stays whole";
        std::set<std::string> left = Added(dir, before);
        for (const std::string& name : c.made) {
            left.erase(name);
        }
        ASSERT_FALSE(left.empty()) << "the kill came before " << c.written << " was written";

        // A RunInfo file there means no splash, so no space to end it.
        const std::string quit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";
        RunResult r = RunFragdock(dir, FileExists(dir + "/fragdock.___") ? quit : Script(quit));
        EXPECT_EQ(r.status, 123) << r.err;
        left = Added(dir, before);
        for (const std::string& name : c.made) {
            left.erase(name);
        }
        EXPECT_TRUE(left.empty()) << "left behind:" << Joined(left);
        for (const char* name : kNotOurs) {
            EXPECT_TRUE(FileExists(dir + "/" + name)) << name;
        }
    }
}

// Another Fragdock in the same directory, writing: its files are kept by a Fragdock that
// starts and quits meanwhile, and it finishes them as if alone.
TEST(PlatformTempFilesE2E, FilesAnotherFragdockWritesAreKept) {
    const std::string dir = MakeGameDir("temp-other-writer", nullptr, "");
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    FILE* replacing = DosOpenReplace("fragdock.ini", "wb");
    char scratchName[kDosTempNameSize];
    FILE* scratch = DosCreateTemp(scratchName);
    fs::current_path(previous);
    ASSERT_NE(replacing, nullptr);
    ASSERT_NE(scratch, nullptr);
    fputs("[GADGETS]\r\nskill4=1\r\n", replacing);
    fputs("Alpha 14.4\r\n", scratch);
    fflush(replacing);
    fflush(scratch);
    const std::set<std::string> writing = Names(dir);

    RunResult r = RunFragdock(dir, Script("key Esc\nwait 30\nkey Enter\nwait 5000\n"));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(Names(dir), writing);

    fs::current_path(dir);
    EXPECT_EQ(ReadFile(scratchName), "Alpha 14.4\r\n");
    EXPECT_EQ(DosClose(scratch), 0);
    EXPECT_EQ(DosClose(replacing), 0);
    fs::current_path(previous);
    EXPECT_EQ(ReadFile(dir + "/fragdock.ini"), "[GADGETS]\r\nskill4=1\r\n");
    EXPECT_FALSE(FileExists(dir + "/" + scratchName));
}

}  // namespace
