/*
 * Puts empty files into a scratch directory, runs DetectGame there and compares the two global
 * flags with the expected pair. The flags are cleared before each case and after the test.
 */
#include "settings/game_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

class GameDetection : public ScratchDirTest {
protected:
    void TearDown() override {
        IsDoom2 = 0;
        IsHeretic = 0;
        ScratchDirTest::TearDown();
    }
};

TEST_F(GameDetection, Doom2ThenHereticElseDoom) {
    const struct {
        std::vector<const char*> files;
        int doom2, heretic;
    } cases[] = {
        {{}, 0, 0},
        {{"DOOM2.EXE"}, 1, 0},
        {{"heretic.exe"}, 0, 1},
        {{"doom2.exe", "HERETIC.EXE"}, 1, 0},
        {{"DOOM.EXE", "DOOM2.WAD"}, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* f : c.files) {
            WriteFile(f, "");
        }
        IsDoom2 = 0;
        IsHeretic = 0;
        DetectGame();
        EXPECT_EQ(IsDoom2, c.doom2) << c.files.size();
        EXPECT_EQ(IsHeretic, c.heretic) << c.files.size();
        // Without this removal, DOOM2.EXE from the second case would still win over heretic.exe in
        // the third.
        for (const char* f : c.files) {
            std::filesystem::remove(f);
        }
    }
}

}  // namespace
