// Background music, the set-up dialog, the splash and the desktop, driven in-process by
// input scripts in a scratch game directory with the shipped driver files.
#include "music/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/ini.h"
#include "tests/support/golden.h"
#include "tests/support/layout_click.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "toolkit/video_setup.h"

namespace {

// The set-up dialog's radio button of device `device`, from the dialog's table.
std::string ClickMusicDevice(int device) {
    return ClickLayoutRow(MusicDialogLayout[device], CentredLeft(kMusicDialogWidth),
                          CentredTop(kMusicDialogHeight));
}

// Runs the music start-up code inside the test process and judges it by the files it writes, the
// globals it sets, the video mode, the palette and golden screenshots. The fixture brings the
// scratch folder, mode, fonts, mouse and globals into a known state; a test then prepares files or
// flags, installs an input script where input is needed, and calls the entry point. The script has
// to come before that call, since the dialog, the messages and the splash wait for input. What is
// left of it afterwards shows how much was consumed.
const std::string kAssets = std::string(FRAGDOCK_SOURCE_DIR) + "/assets/";

// A song of one short chord: 0.3 s.
std::string ShortSong() {
    // Builds an IFF chunk: four id characters, the body's length as four bytes with the highest
    // first, then the body. A 10-byte body gets the length 00 00 00 0A.
    auto chunk = [](const char* id, const std::string& body) {
        std::string out(id, 4);
        uint32_t n = uint32_t(body.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += char(n >> shift);
        }
        out += body;
        // Chunks begin on even offsets, so an odd body is followed by a zero byte that the length
        // does not count.
        if (n & 1) {
            out += '\0';
        }
        return out;
    };
    // Instrument 0 on channel 0, then note 60 at velocity 120 lasting 36 ticks, a delay of 36
    // ticks and the end of the track. XMI runs at 120 ticks a second, so 36 ticks are 0.3 s.
    const char events[] = {'\xC0', 0, '\x90', 60, 120, 36, 36, '\xFF', 0x2F, 0};
    std::string form = "XMID" + chunk("EVNT", std::string(events, sizeof events));
    return chunk("FORM", "XDIR" + chunk("INFO", std::string("\1\0", 2))) +
           chunk("CAT ", "XMID" + chunk("FORM", form));
}

std::array<int, 3> Bytes3(const uint8_t* p) {
    return {p[0], p[1], p[2]};
}

class Music : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const char* name : {"MIDPAK.COM", "MIDPAK.AD", "MIDPAK.ADV", "GENMID.ADV", "SBFM.ADV",
                                 "FRAGDOCK.XMI", "fragdock.pcx"}) {
            WriteFile(name, ReadFile(kAssets + name));
        }
        // The tests tell by the mode what was shown: the splash leaves 0x13, the messages and the
        // desktop 0x12, and a mode still at 3 means that no screen was opened.
        PlatformSetMode(3);
        InitVideo();
        InitSystemFont();
        InitFixedFont();
        InitMouse();
        // These globals outlive a test, and tests here change them, so they are set anew before
        // each one.
        ForceMusicSetup = 0;
        IsDoom2 = 1;
        IsHeretic = 0;
        MusicDevice = 0;
    }
    void TearDown() override {
        // The music is stopped while the scratch files still exist, and the rest of the script is
        // dropped so that its input cannot reach the next test.
        StopMusic();
        PlatformUseScript(nullptr);
        ShutdownMouse();
        ScratchDirTest::TearDown();
    }
    static void CopyAssets() {
        for (const char* name : {"MIDPAK.COM", "MIDPAK.AD", "MIDPAK.ADV", "GENMID.ADV", "SBFM.ADV",
                                 "FRAGDOCK.XMI", "fragdock.pcx"}) {
            WriteFile(name, ReadFile(kAssets + name));
        }
    }
    static void Configure(int device) {
        WriteFile("fragdock.cfg", "[MUSIC]\r\nDEVICE=" + std::to_string(device) + "\r\n");
    }
};

TEST_F(Music, SetupDialogWritesTheDeviceItsDriverAndPort) {
    struct Case {
        int choice;
        const char* driver;
        uint8_t port[2];
    } cases[] = {
        {0, "GENMID.ADV", {0xFF, 0xFF}},
        {1, "GENMID.ADV", {0xFF, 0xFF}},
        {2, "SBFM.ADV", {0xFF, 0xFF}},
        {3, "SBFM.ADV", {0x40, 0x02}},
    };
    for (const Case& c : cases) {
        // Start from the other device's driver and a port word that is neither value.
        WriteFile("MIDPAK.ADV", "old");
        std::string image = ReadFile(kAssets + "MIDPAK.COM");
        image[262] = '\x11';
        image[263] = '\x22';
        WriteFile("MIDPAK.COM", image);
        std::remove("fragdock.cfg");
        std::string script = ClickMusicDevice(c.choice) + "key Enter\n";
        PlatformUseScript(script.c_str());
        MusicSetupDialog();
        EXPECT_EQ(MusicDevice, c.choice);
        EXPECT_NE(ReadFile("fragdock.cfg").find("DEVICE=" + std::to_string(c.choice)),
                  std::string::npos)
            << ReadFile("fragdock.cfg");
        EXPECT_EQ(ReadFile("MIDPAK.ADV"), ReadFile(c.driver)) << c.choice;
        image = ReadFile("MIDPAK.COM");
        ASSERT_EQ(image.size(), ReadFile(kAssets + "MIDPAK.COM").size());
        EXPECT_EQ(uint8_t(image[262]), c.port[0]) << c.choice;
        EXPECT_EQ(uint8_t(image[263]), c.port[1]) << c.choice;
    }
}

TEST_F(Music, ForcedSetupOpensOnNoMusicAndMissingDriverFilesAreSilent) {
    Configure(3);
    ForceMusicSetup = 1;
    std::remove("SBFM.ADV");
    std::remove("MIDPAK.COM");
    const std::string dialog = (dir_ / "dialog.png").string();
    const std::string message = (dir_ / "message.png").string();
    PlatformUseScript(("shot " + dialog + "\n" + ClickMusicDevice(3) + "key Esc\nshot " + message +
                       "\nkey Enter\n")
                          .c_str());
    StartMusicAndSplash();
    EXPECT_TRUE(MatchesGoldenFile("music/music-setup-dialog", dialog));  // on "No music"
    EXPECT_EQ(MusicDevice, 3);
    EXPECT_NE(ReadFile("fragdock.cfg").find("DEVICE=3"), std::string::npos);
    EXPECT_EQ(ReadFile("MIDPAK.ADV"), ReadFile(kAssets + "MIDPAK.ADV")) << "nothing copied";
    EXPECT_FALSE(FileExists("MIDPAK.COM")) << "the port word does not create a driver image";
    // The start then finds no driver: the message, and no splash.
    EXPECT_TRUE(MatchesGoldenFile("music/music-cannot-load-midpak", message));
    EXPECT_EQ(PlatformCurrentMode(), 0x12);
    EXPECT_FALSE(MidpakIsLoaded());
}

TEST_F(Music, StartUpMessages) {
    struct Case {
        const char* what;
        const char* file;
        std::string content;  // empty: the file is removed
        const char* golden;
        int device;  // after Enter: "No music" where no audio can be had
    } cases[] = {
        {"foreign driver image", "MIDPAK.COM", std::string(300, 'x'),
         "music/music-cannot-load-midpak", 1},
        {"no sound font", "MIDPAK.AD", "FRAGDOCK AD 1\r\nGM /nonexistent.sf2\r\n",
         "music/music-cannot-init-midpak", 0},
        {"no song", "FRAGDOCK.XMI", "", "music/music-cannot-load-song", 1},
        {"a song that is not XMI", "FRAGDOCK.XMI", "MThd\0\0\0\6", "music/music-cannot-load-song",
         1},
    };
    for (const Case& c : cases) {
        CopyAssets();
        Configure(1);
        if (c.content.empty()) {
            std::remove(c.file);
        } else {
            WriteFile(c.file, c.content);
        }
        const std::string shot = (dir_ / "message.png").string();
        PlatformUseScript(("shot " + shot + "\nkey Enter\n").c_str());
        StartMusicAndSplash();
        EXPECT_TRUE(MatchesGoldenFile(c.golden, shot)) << c.what;
        EXPECT_EQ(PlatformCurrentMode(), 0x12) << c.what << ": no splash after a failure";
        EXPECT_EQ(MusicDevice, c.device) << c.what;
        EXPECT_EQ(IniReadInt("Music", "Device", -1, "fragdock.cfg"), c.device) << c.what;
        StopMusic();
        EXPECT_FALSE(MidpakIsLoaded()) << c.what;
    }
}

TEST_F(Music, NoPictureNoSplash) {
    Configure(0);
    std::remove("fragdock.pcx");
    PlatformUseScript("wait 10000\n");
    StartMusicAndSplash();
    // A splash ends in its own mode, which only the desktop's preparation leaves.
    EXPECT_NE(PlatformCurrentMode(), 0x13);
}

TEST_F(Music, SplashEndsOnAKeyAndConsumesIt) {
    Configure(1);
    const std::string shot = (dir_ / "splash.png").string();
    PlatformUseScript(("shot " + shot + "\ntype a\ntype b\n").c_str());
    StartMusicAndSplash();
    EXPECT_EQ(ReadKey(), 'b') << "the key that ended the splash is gone";
    EXPECT_TRUE(MatchesGoldenFile("music/music-splash", shot));
    EXPECT_EQ(MidpakSequenceStatus(), 1) << "the song plays";
    StopMusic();
    EXPECT_FALSE(MidpakIsLoaded());
    EXPECT_FALSE(MidpakIsInstalled());
}

TEST_F(Music, SplashEndsOnAClickThatTheMainScreenNeverSees) {
    Configure(0);
    InitMouse();
    // The press ends the splash; the splash waits for the release, so the next poll of the
    // buttons already finds them up.
    PlatformUseScript("down\nwait 100\nup\nkey 1\nwait 10000\n");
    StartMusicAndSplash();
    EXPECT_EQ(LeftButtonDown(), 0) << "the click that ended the splash is gone";
    while (ReadKey() != 1) {
    }
    ShutdownMouse();
}

TEST_F(Music, SplashEndsByItselfAfterFourToFiveSeconds) {
    Configure(0);
    PlatformUseScript("wait 5300\ntype b\n");
    // Started just after the seconds clock ticked, the splash lasts almost five seconds
    // (while t0 + 4 >= t); ending at t0 + 4 would make it four. The script's wait starts with
    // the splash's first poll, so "still waited" bounds the splash from above by its own
    // start, whatever the machine spends on getting there.
    for (int32_t t = PlatformTimeSeconds(); PlatformTimeSeconds() == t;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto start = std::chrono::steady_clock::now();
    StartMusicAndSplash();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(PlatformCurrentMode(), 0x13);
    EXPECT_FALSE(MidpakIsLoaded()) << "device 0 loads nothing";
    EXPECT_GE(seconds, 4.5);
    EXPECT_EQ(ReadKey(), kKeyNone) << "ended while the script still waited";
    while (ReadKey() != 'b') {
    }
}

TEST_F(Music, NoSplashAfterAGameAndTheSongLoops) {
    Configure(2);
    WriteFile("FRAGDOCK.XMI", ShortSong());
    WriteFile("fragdock.___", "FRAGINFO");
    PlatformUseScript("type z\n");
    StartMusicAndSplash();
    EXPECT_EQ(PlatformCurrentMode(), 3) << "no splash, no mode change";
    EXPECT_EQ(ReadKey(), 'z') << "nothing polled the keyboard";
    ASSERT_TRUE(MidpakIsInstalled());
    KeepSongPlaying();
    EXPECT_EQ(MidpakSequenceStatus(), 1);
    for (int i = 0; i < 500 && MidpakSequenceStatus() != 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(MidpakSequenceStatus(), 2);
    KeepSongPlaying();
    EXPECT_EQ(MidpakSequenceStatus(), 1) << "started again";
    StopMusic();
    KeepSongPlaying();
    EXPECT_EQ(MidpakSequenceStatus(), 0) << "nothing restarts after the stop";
}

TEST_F(Music, DesktopColoursFollowTheGame) {
    struct Case {
        uint8_t doom2, heretic;
        uint8_t background[3], frame[3];
    } cases[] = {
        {0, 1, {20, 32, 22}, {15, 40, 15}},
        {1, 0, {32, 22, 20}, {52, 22, 22}},
        {0, 0, {20, 22, 32}, {32, 32, 52}},
    };
    for (const Case& c : cases) {
        IsDoom2 = c.doom2;
        IsHeretic = c.heretic;
        PrepareDesktop();
        EXPECT_EQ(PlatformCurrentMode(), 0x12);
        const uint8_t* dac1 = Video().dac[1];
        const uint8_t* dac3 = Video().dac[3];
        EXPECT_EQ(Bytes3(dac1), Bytes3(c.background));
        EXPECT_EQ(Bytes3(dac3), Bytes3(c.frame));
        EXPECT_EQ(Bytes3(Video().dac[7]), Bytes3(std::array<uint8_t, 3>{35, 35, 35}.data()));
        EXPECT_EQ(Bytes3(Video().dac[20]), Bytes3(std::array<uint8_t, 3>{20, 22, 32}.data()));
        // The whole screen in colour 1: plane 0 set, the others clear.
        for (int p = 0; p < 4; ++p) {
            const uint8_t* plane = Video().planes[p];
            EXPECT_EQ(std::count(plane, plane + kPlaneBytes, p == 0 ? 0xFF : 0x00), kPlaneBytes);
        }
    }
}

}  // namespace
