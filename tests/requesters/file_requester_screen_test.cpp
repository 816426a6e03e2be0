// The file requester on screen: the list it scans, double clicks, going up and down the
// drawers, and the list kept between openings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "requesters/file_requester.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/files.h"
#include "tests/support/game_data.h"
#include "tests/support/hostile_fs.h"

namespace {

using namespace game_data_test;

// A click on list row k of the centred requester: it ends the File field's edit and is
// still down for the list.
std::string ClickRow(int k) {
    return ClickFileRequester(FileRequesterPart::kRow, k);
}

// Runs the requester with a script; F10 at the end stays unread unless the requester is
// still waiting when the script has been used, which then fails the test.
std::string Pick(const std::string& script, const char* pattern = "*.WAD") {
    FileRequesterPreset("", "", pattern);
    std::string full = script + "key F10\n";
    PlatformUseScript(full.c_str());
    const char* path = FileRequester({"Select PWAD file", "OK", "No PWAD"});
    PlatformUseScript(nullptr);
    return path == nullptr ? "(null)" : path;
}

class RequestersFileRequesterScreen : public ::testing::Test {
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
    ScratchDir game_{std::string("file_requester_") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(RequestersFileRequesterScreen, ListsDirectoriesFirstAndHidesTheGamesWads) {
    // Rows: "..", "SUBDIR (dir)", "MAPS.WAD", "MAPS2.WAD"; DOOM2.WAD, README, NOTES.TXT not.
    std::string shot = (game_.dir() / "list.png").string();
    EXPECT_EQ(Pick("shot " + shot + "\n" + ClickRow(2) + ClickRow(2)), "MAPS.WAD");
    EXPECT_TRUE(MatchesGoldenFile("requesters/file-requester-list", shot));
    EXPECT_EQ(Pick(ClickRow(3) + ClickRow(3)), "MAPS2.WAD");
    // Row 4 is past the last entry: nothing, then Esc cancels.
    EXPECT_EQ(Pick(ClickRow(4) + ClickRow(4) + "up\nkey Esc\n"), "(null)");
}

TEST_F(RequestersFileRequesterScreen, SecondClickAcceptsOnlyWithoutAnotherInBetween) {
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(3) + ClickRow(2) + "up\nkey Esc\n"), "(null)");
    // One click puts the name in File, Enter accepts it.
    EXPECT_EQ(Pick(ClickRow(3) + "up\nkey Enter\n"), "MAPS2.WAD");
}

TEST_F(RequestersFileRequesterScreen, IntoADrawerAndBackUp) {
    // SUBDIR holds ".." and E1.WAD.
    EXPECT_EQ(Pick(ClickRow(1) + ClickRow(1) + ClickRow(1)), "SUBDIR\\E1.WAD");
    EXPECT_EQ(Pick(ClickRow(1) + ClickRow(0) + ClickRow(2) + ClickRow(2)), "MAPS.WAD");
}

TEST_F(RequestersFileRequesterScreen, DotDotTwiceGoesTwoFoldersUp) {
    // Started two folders down, in SUBDIR\INNER; its parent lists "..", INNER and E1.WAD.
    fs::create_directory(game_.dir() / "SUBDIR" / "INNER");
    game_.Write("TOP.WAD", {1});
    fs::current_path(game_.dir() / "SUBDIR" / "INNER");
    const std::string picked = Pick(ClickRow(0) + ClickRow(0) + ClickRow(4) + ClickRow(4));
    fs::current_path(game_.dir());
    // Two up is the game directory: "..", SUBDIR, MAPS.WAD, MAPS2.WAD, TOP.WAD.
    EXPECT_EQ(picked, "..\\..\\TOP.WAD");
}

// What a picked path holds, read through the DOS view.
std::string ContentOf(const std::string& dosPath) {
    FILE* file = DosOpen(dosPath.c_str(), "rb");
    if (file == nullptr) {
        return "(cannot open)";
    }
    char text[32] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return std::string(text, n);
}

// Host paths typed in File and Drawer are taken as the DOS paths they have, with C: a folder
// of its own (a host path is then no DOS path from C:'s root).
TEST_F(RequestersFileRequesterScreen, TypedHostPathsInFileAndDrawer) {
    std::ofstream(game_.dir() / "SUBDIR" / "Long Level Name.wad") << "long";
    const char* old = std::getenv("FRAGDOCK_DRIVE_C");
    const std::string savedC = old != nullptr ? old : "";
    setenv("FRAGDOCK_DRIVE_C", game_.dir().c_str(), 1);
    const std::string host = fs::canonical(game_.dir()).string();
    const std::string typedFile =
        Pick("up\ntype " + host + "/SUBDIR/Long Level Name.wad\nkey Enter\n");
    const std::string opened = ContentOf(typedFile);
    // The Drawer field is clicked, typed in and left with Enter; "..", then in C:'s root
    // (SUBDIR, MAPS.WAD, MAPS2.WAD) MAPS.WAD twice.
    const std::string typedDrawer =
        Pick(ClickFileRequester(FileRequesterPart::kDrawer) + "wait 20\ntype " + host +
             "/SUBDIR\nkey Enter\nwait 20\n" + ClickRow(0) + ClickRow(1) + ClickRow(1));
    if (old != nullptr) {
        setenv("FRAGDOCK_DRIVE_C", savedC.c_str(), 1);
    } else {
        unsetenv("FRAGDOCK_DRIVE_C");
    }
    EXPECT_EQ(typedFile.find(' '), std::string::npos) << typedFile;
    EXPECT_EQ(opened, "long") << typedFile;
    EXPECT_EQ(typedDrawer, "C:\\MAPS.WAD");
}

TEST_F(RequestersFileRequesterScreen, NegatedPatternAndTypedFile) {
    // "!*.WAD": every file but the WADs: NOTES.TXT, README after the two directories.
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(2), "!*.WAD"), "NOTES.TXT");
    EXPECT_EQ(Pick(ClickRow(3) + ClickRow(3), "!*.WAD"), "README");
    // A typed name is returned as typed, existing or not.
    EXPECT_EQ(Pick("up\ntype NOPE.WAD\nkey Enter\n"), "NOPE.WAD");
}

TEST_F(RequestersFileRequesterScreen, ReopeningKeepsTheListWithoutRescanning) {
    EXPECT_EQ(Pick(ClickRow(2) + ClickRow(2)), "MAPS.WAD");
    game_.Write("NEW.WAD", {1});  // would be row 4 after a rescan
    std::string script = ClickRow(4) + ClickRow(4) + "up\nkey Esc\nkey F10\n";
    PlatformUseScript(script.c_str());
    const char* path = FileRequester({"Select PWAD file", "OK", "No PWAD"});
    PlatformUseScript(nullptr);
    EXPECT_EQ(path, nullptr);
    // A preset that changes something rescans.
    EXPECT_EQ(Pick(ClickRow(4) + ClickRow(4)), "NEW.WAD");
}

}  // namespace

namespace {

// Fifteen files A00.WAD .. A14.WAD after "..": sixteen entries, ten rows, top 0 to 6. The
// knob's body and a page are 655350 / 16 = 40959 of the scroller's 65535; the knob is about
// 69 of its 110 pixels.
const std::string kDown = ClickFileRequester(FileRequesterPart::kDown);
const std::string kUp = ClickFileRequester(FileRequesterPart::kUp);

// The point in the middle of the scroll bar's width `dy` pixels below its top (above its
// bottom when negative), as "X Y".
std::string AtScroller(int dy) {
    const LayoutRow bar = FileRequesterLayout(FileRequesterPart::kScroller);
    const int x = CentredLeft(kFileRequesterWidth) + bar.x + bar.w / 2;
    const int y = CentredTop(kFileRequesterHeight) + bar.y + (dy >= 0 ? dy : bar.h + dy);
    return std::to_string(x) + " " + std::to_string(y);
}
const std::string kBelowKnobAtTop = "click " + AtScroller(-12) + "\n";
const std::string kAboveKnobAtBottom = "click " + AtScroller(13) + "\n";

std::string Times(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += line;
    }
    return s;
}

TEST(RequestersFileRequesterScroll, ArrowsKnobAndPaging) {
    ScratchDir game("file_requester_scroll");
    FreshScreen();
    for (int i = 0; i < 15; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "A%02d.WAD", i);
        game.Write(name, {1});
    }
    struct Case {
        const char* what;
        std::string moves;
        const char* row1;  // the entry in the second row afterwards: A(top)
    };
    const Case cases[] = {
        {"at the top", "", "A00.WAD"},
        {"up at the top stays", kUp, "A00.WAD"},
        {"three down", Times(3, kDown), "A03.WAD"},
        {"down stops at count - 10", Times(9, kDown), "A06.WAD"},
        {"down and up", Times(3, kDown) + kUp, "A02.WAD"},
        // Pot 40959: top 6 * 40959 / 65535 = 3.
        {"a click below the knob pages", kBelowKnobAtTop, "A03.WAD"},
        // Six down put the knob at the bottom (pot 65535); a page back gives 24576, top 2.
        {"the arrows move the knob", Times(6, kDown) + kAboveKnobAtBottom, "A02.WAD"},
    };
    for (const Case& c : cases) {
        // A changed preset rescans, so every case starts at the top.
        FileRequesterPreset("X", nullptr, nullptr);
        EXPECT_EQ(Pick(c.moves + ClickRow(1) + ClickRow(1)), c.row1) << c.what;
    }
}

// A folder of 10,000 WADs: the knob dragged to the bottom shows the last of them, and the
// arrow goes no further.
TEST(RequestersFileRequesterScroll, TheLastOfTenThousandIsReached) {
    ScratchDir game("file_requester_ten_thousand");
    FreshScreen();
    for (int i = 0; i < 10000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "W%05d.WAD", i);
        std::ofstream(game.dir() / name);
    }
    FileRequesterPreset("X", nullptr, nullptr);
    // The press ends the File field's edit first; the knob is grabbed once that is done.
    const std::string toEnd = "move " + AtScroller(8) + "\ndown\nwait 20\nmove " + AtScroller(73) +
                              "\nmove " + AtScroller(173) + "\nup\nwait 20\n";
    EXPECT_EQ(Pick(toEnd + ClickRow(9) + ClickRow(9)), "W09999.WAD");
    EXPECT_EQ(Pick(toEnd + kDown + ClickRow(8) + ClickRow(8)), "W09998.WAD");
}

// Long host names are listed as they are, cut with "..." when too long for the column; a
// pick still gives the alias, which opens that very file.
TEST(RequestersFileRequesterLongNames, ShownAsTheyAreAndPickedByAlias) {
    ScratchDir game("file_requester_long_names");
    FreshScreen();
    std::ofstream(game.dir() / "My long level name one.wad") << "one";
    std::ofstream(game.dir() / "My long level name two.wad") << "two";
    std::ofstream(game.dir() / "SHORT.WAD") << "short";
    std::ofstream(game.dir() / "a name far too long for the column of the list, cut.wad") << "cut";
    fs::create_directory(game.dir() / "Megawads and their music");
    FileRequesterPreset("X", nullptr, nullptr);
    // Rows: "..", the folder, the cut name, "My long level name one.wad", "... two.wad",
    // SHORT.WAD.
    const std::string shot = (game.dir() / "long.png").string();
    const struct {
        int row;
        const char* content;
    } cases[] = {{2, "cut"}, {3, "one"}, {4, "two"}, {5, "short"}};
    for (const auto& c : cases) {
        const std::string picked = Pick((c.row == 2 ? "shot " + shot + "\n" : std::string()) +
                                        ClickRow(c.row) + ClickRow(c.row));
        EXPECT_LE(picked.size(), 12u) << picked;
        char text[8] = {};
        FILE* file = DosOpen(picked.c_str(), "rb");
        ASSERT_NE(file, nullptr) << picked;
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, file), 0u);
        std::fclose(file);
        EXPECT_STREQ(text, c.content) << "row " << c.row;
    }
    EXPECT_TRUE(MatchesGoldenFile("requesters/file-requester-long-names", shot));
}

// A host name's characters that the font cannot draw show as '?': the list of "x<Theta>y.wad"
// looks as that of "x?y.wad".
TEST(RequestersFileRequesterLongNames, CharactersWithoutGlyphsShowAsQuestionMarks) {
    std::vector<uint8_t> shots[2];
    const char* names[2] = {"x\xCE\x98y.wad", "x?y.wad"};
    for (int i = 0; i < 2; ++i) {
        ScratchDir game("file_requester_glyphs_" + std::to_string(i));
        FreshScreen();
        std::ofstream(game.dir() / names[i]) << "x";
        FileRequesterPreset("X", nullptr, nullptr);
        const std::string shot = (game.dir() / "list.png").string();
        EXPECT_NE(Pick("shot " + shot + "\n" + ClickRow(1) + ClickRow(1)), "(null)");
        shots[i] = ReadAll(shot);
    }
    EXPECT_EQ(shots[0], shots[1]);
}

// A drawer the player may not read: an "Error" says so and the requester stays where it was,
// its list and ".." still there. As root every folder reads, so as the unprivileged user.
TEST(RequestersFileRequesterUnreadable, SaysSoAndStaysInTheDrawer) {
    UnprivilegedDir game("file_requester_unreadable");
    std::ofstream("MAPS.WAD") << "x";
    fs::create_directory("LOCKED");
    std::ofstream("LOCKED/E1.WAD") << "x";
    GiveToUnprivileged(".");
    chmod("LOCKED", 0);
    const std::string answered = game.Path() + "/answered.txt";
    EXPECT_TRUE(RunUnprivileged([&] {
        FreshScreen();
        FileRequesterPreset("X", nullptr, nullptr);
        // Rows: "..", "LOCKED (dir)", "MAPS.WAD". Esc closes the message, not the requester.
        std::ofstream(answered) << Pick(ClickRow(1) + ClickRow(1) + "shot " + game.Path() +
                                        "/error.png\nkey Esc\n" + ClickRow(2) + ClickRow(2));
    }));
    chmod("LOCKED", 0755);
    EXPECT_EQ(ReadFile(answered), "MAPS.WAD");
}

}  // namespace
