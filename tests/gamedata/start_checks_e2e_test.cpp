// The question before a deathmatch on a level with too few starts, in the real program:
// No goes back to the main screen, Yes starts, and enough starts ask nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/wad_builder.h"

namespace {

void WriteLevel(const std::string& path, int deathmatchStarts) {
    std::vector<TestThing> things = {{0, 0, 1}, {64, 0, 2}};
    for (int i = 0; i < deathmatchStarts; ++i) {
        things.push_back({128 * i, 128, 11});
    }
    Bytes b = BuildWad({{"MAP01", {}}, {"THINGS", Things(things)}});
    WriteFile(path, std::string(b.begin(), b.end()));
}

TEST(GamedataStartChecksE2E, FourPlayerDeathmatch) {
    struct Case {
        const char* name;
        int starts;
        const char* answer;  // script lines after Shift-F2
        int status;          // 42: started; 3: the script ran out on the main screen
    };
    const Case cases[] = {
        {"dm-two-no", 2, "key Esc\n", 3},
        {"dm-two-yes", 2, "key Enter\nwait 5000\n", 42},
        {"dm-four", 4, "wait 5000\n", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir =
            MakeGameDir(c.name, "doom2.exe", "deathmatch=1\nplayers2=1\npwad=DM.WAD\n");
        WriteLevel(dir + "/DM.WAD", c.starts);
        RunResult r = RunFragdock(dir, Script(std::string("key ShiftF2\n") + c.answer));
        ASSERT_EQ(r.status, c.status) << r.err;
        if (c.status == 42) {
            EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C\nIPXSETUP @fragdock.rsp\n");
            EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-nodes 4\n-deathmatch\n-file DM.WAD\n"));
        } else {
            EXPECT_FALSE(FileExists(dir + "/fragdock.rsp"));
            EXPECT_FALSE(FileExists(dir + "/args.txt"));
        }
    }
}

}  // namespace
