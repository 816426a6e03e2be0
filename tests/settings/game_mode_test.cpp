#include "settings/game_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

class SettingsGameDetection : public ScratchDirTest {
protected:
    void TearDown() override {
        IsDoom2 = 0;
        IsHeretic = 0;
        ScratchDirTest::TearDown();
    }
};

TEST_F(SettingsGameDetection, Doom2ThenHereticElseDoom) {
    const struct {
        std::vector<const char*> files;
        int doom2, heretic;
        bool program;
    } cases[] = {
        {{}, 0, 0, false},
        {{"DOOM2.EXE"}, 1, 0, true},
        {{"heretic.exe"}, 0, 1, true},
        {{"doom2.exe", "HERETIC.EXE"}, 1, 0, true},
        {{"DOOM.EXE", "DOOM2.WAD"}, 0, 0, true},
        // No program: the main WADs of one game name it; of several, the Parts' DOOM.
        {{"freedoom2.wad"}, 1, 0, false},
        {{"PLUTONIA.WAD", "tnt.wad"}, 1, 0, false},
        {{"heretic1.wad"}, 0, 1, false},
        {{"freedoom1.wad"}, 0, 0, false},
        {{"doom2.wad", "doom.wad"}, 0, 0, false},
        {{"MAPS.WAD"}, 0, 0, false},
    };
    for (const auto& c : cases) {
        for (const char* f : c.files) {
            WriteFile(f, "");
        }
        // Each detection after the one before, as after a folder is set up: nothing is kept.
        DetectGame();
        EXPECT_EQ(IsDoom2, c.doom2) << c.files.size();
        EXPECT_EQ(IsHeretic, c.heretic) << c.files.size();
        EXPECT_EQ(GameProgramFound(), c.program) << c.files.size();
        for (const char* f : c.files) {
            std::filesystem::remove(f);
        }
    }
}

}  // namespace
