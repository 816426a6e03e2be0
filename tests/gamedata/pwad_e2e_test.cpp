// Picking an add-on WAD in the real program: the file requester, the inspection's question,
// and what the start then writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/main_layout.h"
#include "tests/support/pwad_clicks.h"
#include "tests/support/wad_builder.h"

namespace {

void WriteWad(const std::string& path, const std::vector<std::string>& markers) {
    std::vector<WadLump> lumps;
    for (const std::string& m : markers) {
        lumps.push_back({m, {}});
    }
    Bytes b = BuildWad(lumps);
    WriteFile(path, std::string(b.begin(), b.end()));
}

struct PickCase {
    const char* name;
    std::string pick;  // script lines in the requester, up to its closing
    const char* pwad;  // the path then written
};

TEST(GamedataPwadE2E, PickAnswerYesAndStart) {
    // DOOM II; MAPS.WAD replaces MAP07. DOOM.WAD beside it is a WAD of DOOM levels: offered,
    // it would sort first, and picked, it would warn instead of asking.
    const PickCase cases[] = {
        // Typed into the File field. The edit's flush drops keys that come before it: the
        // key 1, which the field ignores, goes to whatever reads first, and the release is
        // observed only by the edit's own polling, however slowly the program gets there.
        {"pwad-typed", "key 1\nup\ntype MAPS.WAD\nkey Enter\n", "MAPS.WAD"},
        // Rows: "..", "SUB (dir)", "MAPS.WAD"; a double click accepts.
        {"pwad-double-click", ClickRow(2) + ClickRow(2), "MAPS.WAD"},
        // Into SUB (rows "..", "E2.WAD") and back up with "..", then the same file.
        {"pwad-up", ClickRow(1) + ClickRow(0) + ClickRow(2) + ClickRow(2), "MAPS.WAD"},
        // In SUB: the path joins the drawer and the name.
        {"pwad-sub", ClickRow(1) + ClickRow(1) + ClickRow(1), "SUB\\E2.WAD"},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = MakeGameDir(c.name, "doom2.exe", "");
        WriteWad(dir + "/MAPS.WAD", {"MAP07"});
        WriteWad(dir + "/DOOM.WAD", {"E1M1", "E1M2"});
        std::filesystem::create_directory(dir + "/SUB");
        WriteWad(dir + "/SUB/E2.WAD", {"MAP07"});

        // Enter answers the question "Yes"; the wait keeps the script alive while the
        // program shuts down for the start.
        std::string script = ClickPwad1() + c.pick + "key Enter\n" + ClickStart() + "wait 5000\n";
        RunResult r = RunFragdock(dir, Script(script));
        ASSERT_EQ(r.status, 42) << r.err;
        EXPECT_EQ(ReadFile(dir + "/rsp.copy"),
                  Crlf(std::string("-skill 3\n-warp 7\n-file ") + c.pwad + "\n"));
        EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C\nDOOM2 @fragdock.rsp\n");
        const std::string ini = ReadFile(dir + "/fragdock.ini");
        for (std::string line : {std::string("pwad=") + c.pwad, std::string("episode0=1"),
                                 std::string("level6=1"), std::string("level0=0")}) {
            EXPECT_NE(ini.find("\n" + line + "\r\n"), std::string::npos) << line << "\n" << ini;
        }
    }
}

}  // namespace
