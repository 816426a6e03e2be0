// The main screen driven through the real program: the quit requester, the help viewer and
// the episode buttons.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"

namespace {

// Quits through Esc and OK; requesters drop keys typed before they start, hence the wait.
constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";

std::string Shot(const std::string& dir, const char* name) {
    return std::string("wait 30\nshot ") + dir + "/" + name + "\n";
}

TEST(LauncherMainScreenE2E, QuitRequesterLooksRight) {
    std::string dir = MakeGameDir("main-quit-shot", nullptr, "");
    RunResult r = RunFragdock(dir, Script("key Esc\n" + Shot(dir, "quit.png") + "key Esc\n" +
                                          Shot(dir, "cancelled.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-quit-requester", dir + "/quit.png"));
    // Cancel puts back exactly what the requester covered.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom", dir + "/cancelled.png"));
}

TEST(LauncherMainScreenE2E, HelpOpensAndEscRedrawsTheMainScreen) {
    std::string dir = MakeGameDir("main-help", "doom2.exe", "episode2=1\nlevel1=1\n");
    WriteFile(dir + "/FRAGDOCK.TXT", "Fragdock help\r\n\r\nThe first page of the help.\r\n");
    RunResult r =
        RunFragdock(dir, Script(Shot(dir, "before.png") + "key F1\n" + Shot(dir, "help.png") +
                                "key Esc\n" + Shot(dir, "after.png") + kQuit));
    EXPECT_EQ(r.status, 123) << r.err;
    const std::string before = ReadFile(dir + "/before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(ReadFile(dir + "/help.png") != before) << "the help viewer did not open";
    // The whole panel comes back with the level labels of the chosen block; only the drop
    // shadow differs from the first drawing, since what lay under it is gone.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2-after-help", dir + "/after.png"));
}

TEST(LauncherMainScreenE2E, EpisodeButtonRelabelsTheLevels) {
    // "Level 17-24" is the third block button, at (25, 86) in the panel.
    std::string dir = MakeGameDir("main-episode", "doom2.exe", "episode0=1\nlevel1=1\n");
    RunResult r = RunFragdock(
        dir, Script("click 40 98\n" + Shot(dir, "block3.png") + "key ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    // "Tenements" .. "The Chasm", the second level still chosen.
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2-block3", dir + "/block3.png"));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_NE(ini.find("\r\nepisode0=0\r\nepisode1=0\r\nepisode2=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nlevel1=1\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), "-warp 18\r\n");
}

}  // namespace
