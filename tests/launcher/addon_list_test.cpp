// The add-on list into the settings and back: the first two WADs are the two WAD paths, every
// other entry follows in order, and the settings file gives back the same load order.
#include "launcher/addon_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"

namespace {

AddOnList ListOf(const std::vector<std::string>& paths) {
    AddOnList list{};
    for (const std::string& p : paths) {
        std::snprintf(list.paths[list.count++], kPwadPathSize, "%s", p.c_str());
    }
    return list;
}

std::vector<std::string> Paths(const AddOnList& list) {
    return std::vector<std::string>(list.paths, list.paths + list.count);
}

struct StoreCase {
    const char* name;
    std::vector<std::string> list;
    const char* first;
    const char* second;
    std::vector<std::string> gathered;  // read back from the settings file
};

using LauncherAddOnListStore = ScratchDirTest;

TEST_F(LauncherAddOnListStore, FirstTwoWadsAreTheWadPaths) {
    std::vector<std::string> fifteenPatches;
    for (int i = 0; i < 15; i++) {
        fifteenPatches.push_back("P" + std::to_string(i) + ".DEH");
    }
    std::vector<std::string> patchesThenWad = fifteenPatches;
    patchesThenWad.push_back("A.WAD");
    std::vector<std::string> wadThenPatches = {"A.WAD"};
    wadThenPatches.insert(wadThenPatches.end(), fifteenPatches.begin(), fifteenPatches.end());
    const StoreCase cases[] = {
        {"empty", {}, "", "", {}},
        {"one WAD", {"A.WAD"}, "A.WAD", "", {"A.WAD"}},
        {"a patch first stays before its WADs' patches",
         {"X.DEH", "A.WAD", "B.WAD", "Y.bex"},
         "A.WAD",
         "B.WAD",
         {"A.WAD", "B.WAD", "X.DEH", "Y.bex"}},
        {"WADs after the two in order",
         {"A.WAD", "X.DEH", "B.WAD", "C.WAD", "D.WAD"},
         "A.WAD",
         "B.WAD",
         {"A.WAD", "B.WAD", "X.DEH", "C.WAD", "D.WAD"}},
        {"sixteen, fifteen of them patches", patchesThenWad, "A.WAD", "", wadThenPatches},
    };
    for (const StoreCase& c : cases) {
        ClearSettings();
        StoreAddOns(ListOf(c.list));
        EXPECT_STREQ(PwadPath1, c.first) << c.name;
        EXPECT_STREQ(PwadPath2, c.second) << c.name;
        SaveSettings("fragdock.ini");
        ClearSettings();
        LoadSettings("fragdock.ini");
        EXPECT_EQ(Paths(GatherAddOns()), c.gathered) << c.name;
    }
    ClearSettings();
}

}  // namespace
