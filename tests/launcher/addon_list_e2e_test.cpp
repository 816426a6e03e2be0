// The add-on list in the real program: sixteen entries shown, one removed, one added with the
// file requester and moved, and what the start and the settings file then hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/wad_builder.h"

namespace {

std::string Shot(const std::string& png) {
    return "wait 30\nshot " + png + "\n";
}

// The two WAD paths and fourteen more, E.DEH among them: A.WAD .. P.WAD.
std::string SixteenAddOns() {
    std::string ini = "pwad=A.WAD\npwad2=B.WAD\n";
    for (char c = 'C'; c <= 'P'; c++) {
        ini += "addon" + std::to_string(c - 'A' + 1) + "=" + c + (c == 'E' ? ".DEH\n" : ".WAD\n");
    }
    return ini;
}

TEST(LauncherAddOnListE2E, EditedListReachesTheStartAndTheSettings) {
    std::string dir = MakeGameDir("addon-list-edit", "doom2.exe", SixteenAddOns());
    for (char c = 'A'; c <= 'P'; c++) {
        WriteFile(dir + "/" + c + (c == 'E' ? ".DEH" : ".WAD"), "");
    }
    WriteFile(dir + "/Q.BEX", "Patch File for DeHackEd v3.0\n");
    // F3; Del removes A.WAD; Ins and the requester's File field add Q.BEX at the end; PgUp
    // moves it above P.WAD; Esc; the start.
    RunResult r = RunFragdock(
        dir, Script("key F3\n" + Shot(dir + "/../list.png") +
                    "key Del\nkey Ins\nwait 30\nkey 1\nup\ntype Q.BEX\nkey Enter\nwait 30\n"
                    "key PgUp\n" +
                    Shot(dir + "/../edited.png") + "key Esc\n" + Shot(dir + "/../main.png") +
                    "key ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/addon-list-16", dir + "/../list.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/addon-list-edited", dir + "/../edited.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-more-addons", dir + "/../main.png"));
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"),
              Crlf("-file B.WAD C.WAD D.WAD F.WAD G.WAD H.WAD I.WAD J.WAD K.WAD L.WAD M.WAD "
                   "N.WAD O.WAD P.WAD\n-deh E.DEH Q.BEX\n"));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_NE(ini.find("\r\npwad=B.WAD\r\npwad2=C.WAD\r\n"), std::string::npos);
    EXPECT_EQ(ini.substr(ini.find("baud57600=")),
              Crlf("baud57600=0\naddon3=D.WAD\naddon4=E.DEH\naddon5=F.WAD\naddon6=G.WAD\n"
                   "addon7=H.WAD\naddon8=I.WAD\naddon9=J.WAD\naddon10=K.WAD\naddon11=L.WAD\n"
                   "addon12=M.WAD\naddon13=N.WAD\naddon14=O.WAD\naddon15=Q.BEX\n"
                   "addon16=P.WAD\n"));
}

// An add-on of the list that is gone since it was added stops the start with an Error naming
// it, before anything runs; the WAD fields go to the game as they stand.
TEST(LauncherAddOnListE2E, AMissingListAddOnIsNamedAndNothingStarts) {
    const std::string ini = "pwad=A.WAD\npwad2=B.WAD\naddon3=C.WAD\naddon4=D.DEH\n";
    std::string dir = MakeGameDir("addon-list-missing", "doom2.exe", ini);
    WriteFile(dir + "/C.WAD", "");
    RunResult r = RunFragdock(dir, Script("key ShiftF1\n" + Shot(dir + "/../missing.png") +
                                          "key Enter\nkey Esc\nkey Enter\n"));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-addon-missing", dir + "/../missing.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/rsp.copy"));

    WriteFile(dir + "/D.DEH", "Patch File for DeHackEd v3.0\n");
    r = RunFragdock(dir, Script("key ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-file A.WAD B.WAD C.WAD\n-deh D.DEH\n"));
}

// A player of two WADs: the list opened and closed changes neither the screen nor the
// settings file; emptied, the start has no add-on.
TEST(LauncherAddOnListE2E, TwoWadsStayAsTheyWere) {
    const std::string ini = "pwad=A.WAD\npwad2=B.WAD\nskill1=1\n";
    std::string dir = MakeGameDir("addon-list-plain", nullptr, ini);
    RunResult r = RunFragdock(dir, Script("key ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    const std::string plainIni = ReadFile(dir + "/fragdock.ini");
    const std::string plainRsp = ReadFile(dir + "/rsp.copy");

    dir = MakeGameDir("addon-list-opened", nullptr, ini);
    r = RunFragdock(dir, Script(Shot(dir + "/../before.png") + "key F3\nwait 30\nkey Esc\n" +
                                Shot(dir + "/../after.png") + "key ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/../after.png"), ReadFile(dir + "/../before.png"));
    EXPECT_EQ(ReadFile(dir + "/fragdock.ini"), plainIni);
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), plainRsp);

    // "Empty".
    dir = MakeGameDir("addon-list-emptied", nullptr, ini);
    r = RunFragdock(dir, Script("key F3\nwait 30\n" + ClickAddOnList("Empty") +
                                "key Esc\nkey ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-skill 2\n-warp 1 1\n"));
    EXPECT_NE(ReadFile(dir + "/fragdock.ini").find("\r\npwad=\r\npwad2=\r\n"), std::string::npos);
}

// A file added through the list is inspected as a WAD field's pick is: one that is no WAD is
// refused, a WAD's first level is offered, and the levels it takes over from the WADs before
// it are named.
TEST(LauncherAddOnListE2E, AddedWadIsInspected) {
    std::string dir =
        MakeGameDir("addon-list-inspect", "doom2.exe", "pwad=A.WAD\npwad2=B.WAD\naddon3=C.WAD\n");
    WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
    WriteAll(dir + "/B.WAD", WadOfNames({"MAP02"}));
    WriteAll(dir + "/C.WAD", WadOfNames({"MAP05", "MAP01"}));
    WriteAll(dir + "/E.WAD", WadOfNames({"MAP05"}));
    WriteFile(dir + "/J.TXT", "not a WAD\n");
    const std::string add = "key Ins\nwait 30\nkey 1\nup\ntype ";
    RunResult r = RunFragdock(
        dir, Script("key F3\nwait 30\n" + add + "J.TXT\nkey Enter\n" +
                    Shot(dir + "/../refused.png") + "key Enter\n" + add + "E.WAD\nkey Enter\n" +
                    Shot(dir + "/../offer.png") + "key Enter\n" + Shot(dir + "/../notice.png") +
                    "key Enter\nwait 30\nkey Esc\nkey ShiftF1\nwait 5000\n"));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-warp 5\n-file A.WAD B.WAD C.WAD E.WAD\n"));
}

}  // namespace
