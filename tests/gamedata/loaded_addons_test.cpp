// The add-ons split as the game's command line gives them: the two WAD fields are WADs whatever
// their names, the list's files WADs or patches by their names, every one of a full list kept.
#include "gamedata/loaded_addons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const char* const* paths, int count) {
    return std::vector<std::string>(paths, paths + count);
}

TEST(GamedataLoadedAddOns, SplitAsTheCommandLineGivesThem) {
    const struct {
        const char* what;
        const char* first;
        const char* second;
        std::vector<std::string> more;
        std::vector<std::string> wads, patches;
    } cases[] = {
        {"a patch's name in a WAD field",
         "X.DEH",
         "B.WAD",
         {"C.BEX", "D.WAD"},
         {"X.DEH", "B.WAD", "D.WAD"},
         {"C.BEX"}},
        {"empty fields left out", "", "", {"A.WAD", "P.DEH"}, {"A.WAD"}, {"P.DEH"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchSettings s{};
        std::strcpy(s.addOn1, c.first);
        std::strcpy(s.addOn2, c.second);
        for (size_t i = 0; i < c.more.size(); i++) {
            std::strcpy(s.moreAddOns[i], c.more[i].c_str());
        }
        const LoadedAddOns got = LoadedAddOnsOf(s);
        EXPECT_EQ(Names(got.wads, got.wadCount), c.wads);
        EXPECT_EQ(Names(got.patches, got.patchCount), c.patches);
    }
    // Both fields and every row of the list: none dropped.
    LaunchSettings full{};
    std::strcpy(full.addOn1, "F1.WAD");
    std::strcpy(full.addOn2, "F2.WAD");
    for (int i = 0; i < kMoreAddOns; i++) {
        std::strcpy(full.moreAddOns[i], ("M" + std::to_string(i) + ".WAD").c_str());
    }
    const LoadedAddOns got = LoadedAddOnsOf(full);
    ASSERT_EQ(got.wadCount, 2 + kMoreAddOns);
    EXPECT_STREQ(got.wads[got.wadCount - 1], "M15.WAD");
}

}  // namespace
