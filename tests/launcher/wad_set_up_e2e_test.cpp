// A set-up remembered per WAD in the real program: a start with add-ons keeps it, picking the
// WAD again (file requester or WAD database) with everything changed asks, and the next start
// plays what was played; nothing is asked when nothing would change; a kill while the file is
// written leaves the old file and a temporary file that the next start removes.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/main_layout.h"
#include "tests/support/spawn.h"
#include "tests/support/wad_builder.h"
#include "tests/support/waddb.h"
#include "waddb/record_file.h"
#include "waddb/wad_record.h"

namespace {

// Played: three WADs and a patch, episode 2 level 3, Ultra-violence, fast and respawning
// monsters at turbo 150.
const std::string kPlayed =
    "pwad=A.WAD\npwad2=B.WAD\naddon3=P.DEH\naddon4=C.WAD\nepisode1=1\nlevel2=1\nskill3=1\n"
    "fast=1\nrespawn=1\nturbo=1\nturbo_s=150\n";
// Everything else: another WAD, the first level, the easiest skill, no monsters.
const std::string kChanged = "pwad=C.WAD\nepisode0=1\nlevel0=1\nskill0=1\nnomonsters=1\n";

const std::string kStart = "wait 30\nkey ShiftF1\nwait 5000\n";

// The file requester of the first WAD field; `answer` to the offer of the WAD's level (Enter
// takes it, Esc declines).
std::string PickInFirstField(const char* name, const char* answer = "Enter") {
    return ClickMainButton("", 0) + "wait 30\nup\ntype " + name + "\nkey Enter\nwait 30\nkey " +
           answer + "\nwait 30\n";
}

std::string Shot(const std::string& dir, const char* name) {
    return "wait 30\nshot " + dir + "/../" + name + "\n";
}

// A game directory whose first start played kPlayed: its response file, and the settings of
// the next start set to kChanged.
struct Played {
    std::string dir;
    std::string rsp;
};
Played PlayOnce(const std::string& name) {
    Played p{MakeGameDir(name, nullptr, kPlayed), ""};
    for (const char* wad : {"A.WAD", "B.WAD", "C.WAD"}) {
        WriteAll(p.dir + "/" + wad, WadOfNames({"E1M1"}));
    }
    WriteFile(p.dir + "/P.DEH", "Patch File for DeHackEd v3.0\n");
    RunResult r = RunFragdock(p.dir, Script(kStart));
    EXPECT_EQ(r.status, 42) << r.err;
    p.rsp = ReadFile(p.dir + "/rsp.copy");
    // No record editor for the run at the next start: the play time is not what is tested.
    std::filesystem::remove(p.dir + "/fragdock.___");
    std::filesystem::remove(p.dir + "/rsp.copy");
    WriteFile(p.dir + "/fragdock.ini", Crlf("[GADGETS]\n" + kChanged));
    return p;
}

TEST(LauncherWadSetUpE2E, PickingAPlayedWadRestoresHowItWasPlayed) {
    Played p = PlayOnce("wad-set-up-restore");
    EXPECT_EQ(p.rsp, Crlf("-turbo 150\n-skill 4\n-warp 2 3\n-respawn\n-fast\n"
                          "-file A.WAD B.WAD C.WAD\n-deh P.DEH\n"));
    const std::string wds = ReadFile(p.dir + "/fragdock.wds");
    EXPECT_NE(wds.find(Crlf("[A.WAD]\naddon=A.WAD\naddon=B.WAD\naddon=P.DEH\naddon=C.WAD\n"
                            "episode=2\nlevel=3\nskill=4\nswitches=respawn fast turbo\n"
                            "turbo=150\n")),
              std::string::npos)
        << wds;

    // The requester: the question names what changes; Restore, and the start plays it again.
    RunResult r = RunFragdock(
        p.dir, Script(PickInFirstField("A.WAD") + Shot(p.dir, "wad-set-up-question.png") +
                      "key Enter\n" + Shot(p.dir, "wad-set-up-restored.png") + kStart));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(
        MatchesGoldenFile("launcher/wad-set-up-question", p.dir + "/../wad-set-up-question.png"));
    EXPECT_TRUE(
        MatchesGoldenFile("launcher/wad-set-up-restored", p.dir + "/../wad-set-up-restored.png"));
    EXPECT_EQ(ReadFile(p.dir + "/rsp.copy"), p.rsp);

    // Picked again, its level declined, so nothing would change: no question (it would take
    // the start key).
    std::filesystem::remove(p.dir + "/fragdock.___");
    r = RunFragdock(p.dir, Script(PickInFirstField("A.WAD", "Esc") + kStart));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(p.dir + "/rsp.copy"), p.rsp);

    // "Keep" (Esc): only the pick changes the start.
    p = PlayOnce("wad-set-up-keep");
    r = RunFragdock(p.dir, Script(PickInFirstField("A.WAD") + "key Esc\n" + kStart));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(p.dir + "/rsp.copy"), Crlf("-skill 1\n-warp 1 1\n-nomonsters\n"
                                                  "-file A.WAD\n"));

    // A WAD never played: no question.
    p = PlayOnce("wad-set-up-unknown");
    r = RunFragdock(p.dir, Script(PickInFirstField("B.WAD") + kStart));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(p.dir + "/rsp.copy"), Crlf("-skill 1\n-warp 1 1\n-nomonsters\n"
                                                  "-file B.WAD\n"));
}

TEST(LauncherWadSetUpE2E, ChoosingAPlayedWadFromTheDatabaseRestoresIt) {
    Played p = PlayOnce("wad-set-up-database");
    WadRecord record{};
    std::snprintf(record.name, sizeof record.name, "A");
    std::snprintf(record.path, sizeof record.path, "A.WAD");
    record.level = 0;
    record.flags = kWadExMyLevels;
    WriteWadDatabase(p.dir + "/fragdock.wdb", {record});

    // The "?" beside the first WAD field (the first "?" is the demo's): Enter uses the record,
    // Enter answers the notice of its level, Enter restores.
    RunResult r = RunFragdock(p.dir, Script(ClickMainButton("?", 1) +
                                            "wait 30\nkey Enter\nwait 30\nkey Enter\nwait 30\n"
                                            "key Enter\n" +
                                            kStart));
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(p.dir + "/rsp.copy"), p.rsp);
}

// Files may grow to 400 bytes: the response file and the RunInfo file fit, the set-up file
// of eight WADs does not. The kill leaves the old file whole; the next start leaves no
// temporary file.
TEST(LauncherWadSetUpE2E, AKillWhileTheFileIsWrittenLosesNothing) {
    const std::string dir = MakeGameDir("wad-set-up-kill", nullptr, kPlayed);
    for (const char* wad : {"A.WAD", "B.WAD", "C.WAD"}) {
        WriteAll(dir + "/" + wad, WadOfNames({"E1M1"}));
    }
    WriteFile(dir + "/P.DEH", "Patch File for DeHackEd v3.0\n");
    std::string old = "; eight WADs\r\n";
    for (const char* wad : {"D", "E", "F", "G", "H", "I", "J", "K"}) {
        old += std::string("[") + wad + ".WAD]\r\naddon=" + wad +
               ".WAD\r\nepisode=1\r\nlevel=1\r\nskill=3\r\nswitches=\r\n";
    }
    WriteFile(dir + "/fragdock.wds", old);
    const std::string scriptPath = dir + ".script";
    ASSERT_TRUE(WriteFile(scriptPath, Script(kStart)));
    const int status = spawn::Run(
        {"prlimit", "--fsize=400", "--core=0", std::string(FRAGDOCK_BINARY_DIR) + "/fragdock"},
        {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + scriptPath, "SDL_AUDIODRIVER=dummy"},
        30000, nullptr, dir);
    ASSERT_EQ(status, 128 + SIGXFSZ);
    EXPECT_EQ(ReadFile(dir + "/fragdock.wds"), old);
    auto temps = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            n += e.path().filename().string().rfind(".fragdock.wds.", 0) == 0;
        }
        return n;
    };
    ASSERT_EQ(temps(), 1) << "the kill came before the set-up file was written";

    std::filesystem::remove(dir + "/fragdock.___");
    RunResult r = RunFragdock(dir, Script("key Esc\nwait 30\nkey Enter\nwait 5000\n"));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(temps(), 0);
    EXPECT_EQ(ReadFile(dir + "/fragdock.wds"), old);
}

}  // namespace
