// A record's shown name: the host's own name where its file is there under an alias, the
// stored name otherwise.
#include "waddb/shown_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"
#include "toolkit/font.h"

namespace {

using WaddbShownName = ScratchDirTest;

TEST_F(WaddbShownName, HostNameForAnAliasStoredNameOtherwise) {
    InitSystemFont();
    for (const char* host :
         {"mylong-alpha.wad", "mylong-beta.wad", "Scythe 2 (v1.3).wad", "short.wad",
          "level.wad.bak", "My maps", "Caf\xC3\xA9 \xE2\x82\xAC.wad"}) {
        std::ofstream(host) << "x";
    }
    std::filesystem::create_directory("my wads");
    std::ofstream("my wads/Big Maps.wad") << "x";
    const struct {
        const char* path;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"MYLONG~1.WAD", "MYLONG~1", "mylong-alpha"},
        {"MYLONG~2.WAD", "MYLONG~2", "mylong-beta"},
        {"SCYTHE~1.WAD", "SCYTHE~1", "Scythe 2 (v1.3)"},
        {"MYWADS~1\\BIGMAP~1.WAD", "BIGMAP~1", "Big Maps"},
        {"LEVELW~1.BAK", "LEVELW~1", "level.wad"},
        {"MYMAPS~1", "MYMAPS~1", "My maps"},
        // e-acute has a glyph; the euro sign is not in the code page.
        {"CAF___~1.WAD", "CAF___~1", "Caf\x82 ?"},
        {"SHORT.WAD", "SHORT", "SHORT"},           // an 8.3 name is no alias
        {"MYLONG~3.WAD", "MYLONG~3", "MYLONG~3"},  // the file is gone
        {"", "EMPTY", "EMPTY"},
    };
    for (const auto& c : cases) {
        WadRecord r{};
        std::snprintf(r.name, sizeof r.name, "%s", c.stored);
        std::snprintf(r.path, sizeof r.path, "%s", c.path);
        char shown[kShownNameSize];
        EXPECT_STREQ(RecordShownName(r, shown, sizeof shown), c.shown) << c.path;
    }
}

}  // namespace
