// The file requesters' folders across runs of the real program: where the last game left each
// requester, it opens again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/main_layout.h"
#include "tests/support/pwad_clicks.h"
#include "tests/support/wad_builder.h"

namespace {

std::string Shot(const std::string& png) {
    return "wait 30\nshot " + png + "\n";
}

// A DOOM II folder of MAPS.WAD and SUB\E2.WAD; listed: "..", "SUB (dir)", "MAPS.WAD".
std::string WadFolder(const std::string& name, const std::string& ini) {
    std::string dir = MakeGameDir(name, "doom2.exe", ini);
    Bytes wad = BuildWad({{"MAP07", {}}});
    WriteFile(dir + "/MAPS.WAD", std::string(wad.begin(), wad.end()));
    std::filesystem::create_directory(dir + "/SUB");
    WriteFile(dir + "/SUB/E2.WAD", std::string(wad.begin(), wad.end()));
    return dir;
}

// A WAD picked in SUB, a start, and Fragdock again: the PWAD requester opens in SUB; the add-on
// list's requester still on the game directory, where File's name is taken from.
TEST(RequestersFileRequesterE2E, EachRequesterOpensWhereTheLastGameLeftIt) {
    std::string dir = WadFolder("requester-kept-folder", "");
    // Into SUB, E2.WAD by a double click, Enter answers the level question.
    RunResult r = RunFragdock(dir, Script(ClickPwad1() + ClickRow(1) + ClickRow(1) + ClickRow(1) +
                                          "key Enter\n" + ClickStart() + "wait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_EQ(ini.substr(ini.find("baud57600=")), Crlf("baud57600=0\npwad_drawer=SUB\n"));

    // The new WAD record's "Forget it" first. "No PWAD" leaves the first slot empty; the add-on
    // list then holds MAPS.WAD alone (its level offer answered No).
    const std::string shot = dir + "/../kept.png";
    r = RunFragdock(
        dir, Script("wait 30\n" + ClickRecordEditor(RecordEditorPart::kDismiss) + "wait 30\n" +
                    ClickPwad1() + Shot(shot) +
                    "key Esc\nkey F3\nwait 30\nkey Ins\nwait 30\nkey 1\nup\n"
                    "type MAPS.WAD\nkey Enter\nwait 30\nkey Esc\nwait 30\nkey Esc\nkey ShiftF1\n"
                    "wait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("requesters/file-requester-kept-folder", shot));
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-skill 3\n-warp 7\n-file MAPS.WAD\n"));
    ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_EQ(ini.substr(ini.find("baud57600=")), Crlf("baud57600=0\npwad_drawer=SUB\n"));
}

// A kept folder removed since: "Can't read drawer", then the game directory's list, from which
// a file is picked; the folder is forgotten.
TEST(RequestersFileRequesterE2E, AFolderGoneSinceOpensTheGameDirectory) {
    std::string dir = WadFolder("requester-gone-folder", "pwad_drawer=GONE\n");
    const std::string error = dir + "/../error.png";
    RunResult r =
        RunFragdock(dir, Script(ClickPwad1() + Shot(error) + "key Esc\n" + ClickRow(2) +
                                ClickRow(2) + "key Enter\n" + ClickStart() + "wait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("requesters/file-requester-gone-folder", error));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_NE(ini.find("\r\npwad=MAPS.WAD\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.substr(ini.find("baud57600=")), Crlf("baud57600=0\n"));
}

}  // namespace
