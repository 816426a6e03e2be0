// The real program's first start in a game directory with the shipped files: the music
// set-up dialog, the song, the splash, the main screen; and "-s" on a later start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "music/music.h"
#include "tests/support/e2e.h"
#include "tests/support/golden.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/layout_click.h"

namespace {

const std::string kAssets = std::string(FRAGDOCK_SOURCE_DIR) + "/assets/";

std::string MakeGameDir(const std::string& name) {
    std::string dir = MakeScratchDir(name);
    for (const char* file : {"MIDPAK.COM", "MIDPAK.AD", "MIDPAK.ADV", "GENMID.ADV", "SBFM.ADV",
                             "FRAGDOCK.XMI", "fragdock.pcx", "FRAGDOCK.TXT"}) {
        WriteFile(dir + "/" + file, ReadFile(kAssets + file));
    }
    WriteFile(dir + "/DOOM2.exe", "");
    return dir;
}

TEST(MusicEndToEnd, FirstStartAsksForTheDeviceThenPlaysAndShowsTheSplash) {
    std::string dir = MakeGameDir("music-first-start");
    std::string splash = dir + "/../music-first-start-splash.png";
    // SoundBlaster FM port 240h, OK; the splash until a key; quit.
    RunResult r = RunFragdock(dir,
                              ClickLayoutRow(MusicDialogLayout[3], CentredLeft(kMusicDialogWidth),
                                             CentredTop(kMusicDialogHeight)) +
                                  ClickLabelIn(MusicDialogLayout, CentredLeft(kMusicDialogWidth),
                                               CentredTop(kMusicDialogHeight), "OK") +
                                  "wait 200\nshot " + splash + "\nkey 32\nkey Esc\nkey Enter\n",
                              {}, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_NE(ReadFile(dir + "/fragdock.cfg").find("DEVICE=3"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/MIDPAK.ADV"), ReadFile(kAssets + "SBFM.ADV"));
    std::string image = ReadFile(dir + "/MIDPAK.COM");
    ASSERT_GE(image.size(), 264u);
    EXPECT_EQ(image.substr(262, 2), std::string("\x40\x02", 2));
    EXPECT_TRUE(MatchesGoldenFile("music/music-splash", splash));
}

TEST(MusicEndToEnd, DashSRunsTheDialogAgainAndNoMusicLoadsNothing) {
    std::string dir = MakeGameDir("music-dash-s");
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=1\r\n");
    WriteFile(dir + "/MIDPAK.AD", "not the instrument data");  // a load would fail loudly
    // "No music" is preselected: Enter keeps it; the splash ends on a key; quit.
    RunResult r = RunFragdock(dir, "key Enter\nkey 32\nkey Esc\nkey Enter\n", {"-s"},
                              {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_NE(ReadFile(dir + "/fragdock.cfg").find("DEVICE=0"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/MIDPAK.ADV"), ReadFile(kAssets + "GENMID.ADV"));
    EXPECT_EQ(ReadFile(dir + "/MIDPAK.COM").substr(262, 2), std::string("\xFF\xFF", 2));
}

// After a game the session brings Fragdock back; a music failure was said at its first start.
TEST(MusicEndToEnd, ASessionsReturnDoesNotSayTheMusicFailureAgain) {
    std::string dir = MakeGameDir("music-return");
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=1\r\n");
    WriteFile(dir + "/MIDPAK.AD", "FRAGDOCK AD 1\r\nGM /nonexistent.sf2\r\n");
    const std::string shot = dir + "/../music-return-main.png";
    RunResult r = RunFragdock(dir, "wait 30\nshot " + shot + "\nkey Esc\nwait 30\nkey Enter\n", {},
                              {"SDL_AUDIODRIVER=dummy", "FRAGDOCK_SESSION_RETURN=1"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-screen-doom2", shot));
    EXPECT_NE(ReadFile(dir + "/fragdock.cfg").find("DEVICE=1"), std::string::npos);
}

TEST(MusicEndToEnd, SetUpOnAFullDiskKeepsTheOldConfiguration) {
    SmallTmpfs disk("dosview-music", 512 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    // The game directory is the disk itself: the input script is kept beside it.
    std::filesystem::copy(MakeGameDir("music-full-disk"), disk.Path(),
                          std::filesystem::copy_options::recursive);
    const std::string old = "[MUSIC]\r\nDEVICE=1\r\nVOLUME=100\r\n";
    WriteFile(disk.Path() + "/fragdock.cfg", old);
    WriteFile(disk.Path() + "/MIDPAK.ADV", ReadFile(kAssets + "SBFM.ADV"));
    ASSERT_TRUE(disk.Fill());
    // "No music", Enter; the splash ends on a key; quit.
    RunResult r = RunFragdock(disk.Path(), "key Enter\nkey 32\nkey Esc\nkey Enter\n", {"-s"},
                              {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(ReadFile(disk.Path() + "/fragdock.cfg"), old);
    // The device's driver was not copied over the old one.
    EXPECT_EQ(ReadFile(disk.Path() + "/MIDPAK.ADV"), ReadFile(kAssets + "SBFM.ADV"));
}

// Without an audio device the sound libraries' own complaints stay off standard error: one
// line of Fragdock's says why there is no music, and the program carries on without it.
TEST(MusicEndToEnd, NoAudioDeviceIsOneLineOfItsOwn) {
    std::string dir = MakeGameDir("music-no-audio");
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=1\r\n");
    WriteFile(dir + "/fragdock.___", "");
    // ALSA asked for a device no machine has: it fails loudly wherever this runs.
    RunResult r = RunFragdock(dir, "key Enter\nkey Esc\nkey Enter\n", {},
                              {"SDL_AUDIODRIVER=alsa", "AUDIODEV=fragdock-no-such-device"});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(r.err.rfind("fragdock: no audio device (", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
