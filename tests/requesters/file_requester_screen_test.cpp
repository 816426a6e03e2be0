// The file requester on screen: the list it scans, double clicks, going up and down the
// drawers, and the list kept between openings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "requesters/file_requester.h"
#include "tests/gamedata/game_data_support.h"

namespace {

using namespace game_data_test;

// A click on list row k of the centred requester (corner 169, 70): it ends the File
// field's edit and is still down for the list.
std::string ClickRow(int k) {
    return "click 200 " + std::to_string(70 + 32 + 16 * k + 8) + "\n";
}

// Runs the requester with a script; F10 at the end stays unread unless the requester is
// still waiting when the script has been used, which then fails the test.
std::string Pick(const std::string& script, const char* pattern = "*.WAD") {
    FileRequesterPreset("", "", pattern);
    std::string full = script + "key F10\n";
    PlatformUseScript(full.c_str());
    const char* path = FileRequester("Select PWAD file", "OK", "No PWAD", -1, -1, 0, 0);
    PlatformUseScript(nullptr);
    return path == nullptr ? "(null)" : path;
}

class FileRequesterScreen : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScreen();
        game_.Write("DOOM2.WAD", {1});
        game_.Write("MAPS.WAD", {1});
        game_.Write("maps2.wad", {1});
        game_.Write("README", {1});
        game_.Write("NOTES.TXT", {1});
        fs::create_directory(game_.dir() / "SUBDIR");
        std::ofstream(game_.dir() / "SUBDIR" / "E1.WAD") << "x";
        // Force a rescan whatever an earlier test left.
        FileRequesterPreset("X", nullptr, nullptr);
    }
    // One directory per test: ctest runs the tests in parallel processes.
    ScratchGame game_{std::string("file_requester_") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(FileRequesterScreen, ListsDirectoriesFirstAndHidesTheGamesWads) {
    // Rows: "..", "SUBDIR (dir)", "MAPS.WAD", "MAPS2.WAD"; DOOM2.WAD, README, NOTES.TXT not.
    std::string shot = (game_.dir() / "list.png").string();
    EXPECT_EQ(Pick("shot " + shot + "\n" + ClickRow(2) + ClickRow(2)), "MAPS.WAD");
    EXPECT_TRUE(MatchesGoldenFile("file_requester_list", shot));
    EXPECT_EQ(Pick(ClickRow(3) + ClickRow(3)), "MAPS2.WAD");
    // Row 4 is past the last entry: nothing, then Esc cancels.
    EXPECT_EQ(Pick(ClickRow(4) + ClickRow(4) + "up\nkey Esc\n"), "(null)");
}

TEST_F(FileRequesterScreen, SecondClickAcceptsOnlyWithoutAnotherInBetween) {
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(3) + ClickRow(2) + "up\nkey Esc\n"), "(null)");
    // One click puts the name in File, Enter accepts it.
    EXPECT_EQ(Pick(ClickRow(3) + "up\nkey Enter\n"), "MAPS2.WAD");
}

TEST_F(FileRequesterScreen, IntoADrawerAndBackUp) {
    // SUBDIR holds ".." and E1.WAD.
    EXPECT_EQ(Pick(ClickRow(1) + ClickRow(1) + ClickRow(1)), "SUBDIR\\E1.WAD");
    EXPECT_EQ(Pick(ClickRow(1) + ClickRow(0) + ClickRow(2) + ClickRow(2)), "MAPS.WAD");
}

TEST_F(FileRequesterScreen, NegatedPatternAndTypedFile) {
    // "!*.WAD": every file but the WADs: NOTES.TXT, README after the two directories.
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(2), "!*.WAD"), "NOTES.TXT");
    EXPECT_EQ(Pick(ClickRow(3) + ClickRow(3), "!*.WAD"), "README");
    // A typed name is returned as typed, existing or not.
    EXPECT_EQ(Pick("up\ntype NOPE.WAD\nkey Enter\n"), "NOPE.WAD");
}

TEST_F(FileRequesterScreen, ReopeningKeepsTheListWithoutRescanning) {
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(2)), "MAPS.WAD");
    game_.Write("NEW.WAD", {1});  // would be row 4 after a rescan
    std::string script = ClickRow(4) + ClickRow(4) + "up\nkey Esc\nkey F10\n";
    PlatformUseScript(script.c_str());
    const char* path = FileRequester("Select PWAD file", "OK", "No PWAD", -1, -1, 0, 0);
    PlatformUseScript(nullptr);
    EXPECT_EQ(path, nullptr);
    // A preset that changes something rescans.
    EXPECT_EQ(Pick(ClickRow(4) + ClickRow(4)), "NEW.WAD");
}

}  // namespace
