#include "requesters/file_requester.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RequestersFileRequesterPattern, MatchTable) {
    struct Case {
        const char* pattern;
        const char* name;
        int match;
    };
    const Case cases[] = {
        {"*.WAD", "MAPS.WAD", 1},
        {"*.WAD", "maps.wad", 1},
        {"*.wad", "MAPS.WAD", 1},
        {"*.WAD", "MAPS.WAX", 0},
        {"*.WAD", "MAPS.WADX", 0},
        {"!*.WAD", "MAPS.WAD", 0},
        {"!*.WAD", "README.TXT", 1},
        {"!*.WAD", "README", 1},
        {"*.*", "README", 0},
        {"*.*", "README.", 1},
        {"*.*", "A.B", 1},
        {"*", "", 1},
        {"*", "ANY.THING", 1},
        {"*X", "X", 1},
        {"*X", "", 0},  // "*" followed by more never matches an empty remainder
        {"?", "A", 1},
        {"?", "", 0},
        {"?", "AB", 0},
        {"E?M?.WAD", "E1M2.WAD", 1},
        {"E?M?.WAD", "E1M.WAD", 0},
        {"(*).LMP", "DEMO1.LMP", 1},
        {"D(E)MO.LMP", "DEMO.LMP", 1},
        {"()", "", 1},
        {"", "", 1},
        {"", "A", 0},
        {"A", "", 0},
        {"!!A", "A", 1},
        {"M*S.W*", "MAPS.WAD", 1},
        {"M*S.W*", "MAPX.WAD", 0},
        {"*A*A", "BANANA", 1},
        {"*A*A", "BANANB", 0},
        // "!" inside the pattern negates what follows it at that point of the name.
        {"A!B", "AC", 1},
        {"A!B", "AB", 0},
        {"A!B*", "ABC", 0},
        {"*!X", "AX", 1},
        {"*!X", "X", 0},
        {"!", "", 0},
        {"!", "A", 1},
        {"*.!WAD", "MAPS.WAD", 0},
        {"*.!WAD", "MAPS.TXT", 1},
        {"!*!*.WAD", "MAPS.TXT", 0},
        // A "*" before more pattern never matches the end, even when the rest would.
        {"**", "", 0},
        {"**", "A", 1},
        {"*(", "A", 0},
        {"A*()", "AB", 0},
        {"*?", "A", 1},
        {"*?*?", "AB", 1},
        {"*?*?", "A", 0},
        {"*************X", "ABCDEFGHIJKX", 1},
        {"*************X", "ABCDEFGHIJKY", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match)
            << "pattern '" << c.pattern << "' name '" << c.name << "'";
    }
}

// Stars before a character the name lacks: every way of splitting the name fails, and
// there are billions of them for a name this long (trying them took hours).
TEST(RequestersFileRequesterPattern, ManyStarsInALongName) {
    const std::string longest(kMaxMatchedName, 'A');
    EXPECT_EQ(MatchPattern("*************X", longest.c_str()), 0);
    EXPECT_EQ(MatchPattern("!*************X", longest.c_str()), 1);
    EXPECT_EQ(MatchPattern("*?*?*?*?*?*?*A", longest.c_str()), 1);
    EXPECT_EQ(MatchPattern("*?*?*?*?*?*?*X", (longest.substr(1) + "X").c_str()), 1);
    EXPECT_EQ(MatchPattern("*", (longest + "A").c_str()), 0);  // beyond any 8.3 name
}

TEST(RequestersFileRequesterPaths, JoinTable) {
    const char* cases[][3] = {
        {"C:\\WADS", "E1.WAD", "C:\\WADS\\E1.WAD"},
        {"C:", "E1.WAD", "C:E1.WAD"},
        {"", "E1.WAD", "E1.WAD"},
        {"C:\\", "E1.WAD", "C:\\E1.WAD"},
        {"WADS", "", "WADS\\"},
        {"\\", "X", "\\X"},
        {"/", "E1.WAD", "/E1.WAD"},
    };
    for (auto& c : cases) {
        char out[kRequesterPathSize];
        ASSERT_EQ(JoinPath(out, sizeof out, c[0], c[1]), 1);
        EXPECT_STREQ(out, c[2]) << c[0] << " + " << c[1];
    }

    // Joining into the directory's own buffer, and refusing what does not fit.
    char drawer[kDrawerSize] = "C:\\GAMES";
    ASSERT_EQ(JoinPath(drawer, sizeof drawer, drawer, "DOOM"), 1);
    EXPECT_STREQ(drawer, "C:\\GAMES\\DOOM");
    std::string deep(kDrawerSize - 3, 'A');
    std::strcpy(drawer, deep.c_str());
    EXPECT_EQ(JoinPath(drawer, sizeof drawer, drawer, "XY"), 0);
    EXPECT_STREQ(drawer, deep.c_str());
    char tight[4];
    EXPECT_EQ(JoinPath(tight, sizeof tight, "A", "BC"), 0);  // "A\BC" needs 5 bytes
    EXPECT_EQ(JoinPath(tight, sizeof tight, "A:", "B"), 1);
    EXPECT_STREQ(tight, "A:B");
}

TEST(RequestersFileRequesterPaths, GoUpTable) {
    const char* cases[][2] = {
        {"C:\\GAMES\\DOOM", "C:\\GAMES"},
        {"C:\\GAMES", "C:\\"},
        {"C:\\", "C:\\"},
        {"GAMES", ""},
        {"GAMES\\DOOM", "GAMES"},
        {"C:", "C:"},
        {"C:GAMES", "C:GAMES"},
        {"\\GAMES", "\\"},
        {"\\", "\\"},
        {"", ""},
        {"..", "..\\.."},
        {"..\\..", "..\\..\\.."},
        {"C:\\GAMES\\..", "C:\\GAMES\\..\\.."},
        {"/home/player/wads", "/home/player"},
        {"/home", "/"},
        {"/", "/"},
        {"../..", "../../.."},
    };
    for (auto& c : cases) {
        char drawer[kDrawerSize];
        std::strcpy(drawer, c[0]);
        GoUpDrawer(drawer);
        EXPECT_STREQ(drawer, c[1]) << "from " << c[0];
    }
}

}  // namespace
