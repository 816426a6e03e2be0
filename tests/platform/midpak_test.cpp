// The music driver stand-in: loading its files, installing, and playing a song headless
// through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/midpak_files.h"
#include "platform/platform.h"
#include "tests/support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The path is only opened on install: a load succeeds even when the data file names a font that
// does not exist. Tests that expect an install to succeed therefore need this font on the machine
// and fail without it.
const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Builds a zero-filled image that starts with the magic. The two port bytes are written only when
// the size reaches the minimum, so a deliberately short image is not written past its end. The
// magic is copied unchecked, so `size` must be at least its length.
Bytes DriverImage(size_t size) {
    Bytes b(size, 0);
    std::copy(kMidpakImageMagic, kMidpakImageMagic + kMidpakImageMagicLength, b.begin());
    if (size >= kMidpakImageMinSize) {
        b[kMidpakPortOffset] = 0xFF;
        b[kMidpakPortOffset + 1] = 0xFF;
    }
    return b;
}

Bytes Device() {
    return Text(std::string(kMidpakDeviceMagic) + "\r\nfonts FM GM\r\ngain 80\r\nreverb 0\r\n");
}

Bytes Data(const std::string& font) {
    return Text(std::string(kMidpakDataMagic) + "\r\nGM " + font + "\r\n");
}

// Wraps a body as an IFF chunk: four id characters, a big-endian length, the body, then a zero pad
// byte if the length is odd. The length leaves out the pad, so a 3-byte body stores 3 but takes 12
// bytes in all.
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    uint32_t n = uint32_t(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(n >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    if (n & 1) {
        out.push_back(0);
    }
    return out;
}

// A loud chord of `ticks` (1/120 s) on a piano.
Bytes ChordXmi(uint8_t ticks) {
    // In XMI a note-on carries its duration after the velocity, so the three notes start together
    // and need no note-offs. The lone `ticks` before FF 2F 00 is a delay that keeps the end of the
    // track from coming at time zero. Each use is a single byte, so `ticks` must stay below 128.
    Bytes events = {0xC0,  0x00, 0x90, 60,  120,   ticks, 0x90, 64,   120,
                    ticks, 0x90, 67,   120, ticks, ticks, 0xFF, 0x2F, 0x00};
    Bytes timb = Chunk("TIMB", {1, 0, 0, 0});
    Bytes evnt = Chunk("EVNT", events);
    Bytes form = {'X', 'M', 'I', 'D'};
    form.insert(form.end(), timb.begin(), timb.end());
    form.insert(form.end(), evnt.begin(), evnt.end());
    Bytes inner = Chunk("FORM", form);
    Bytes cat = {'X', 'M', 'I', 'D'};
    cat.insert(cat.end(), inner.begin(), inner.end());
    // INFO has a big-endian length of 2, but the sequence count inside it is little-endian: 1, 0
    // means one sequence. The CAT chunk follows this FORM as a sibling, not inside it.
    Bytes xmi = Chunk("FORM", Bytes{'X', 'D', 'I', 'R', 'I', 'N', 'F', 'O', 0, 0, 0, 2, 1, 0});
    Bytes c = Chunk("CAT ", cat);
    xmi.insert(xmi.end(), c.begin(), c.end());
    return xmi;
}

class PlatformMidpak : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        WriteAll("MIDPAK.COM", DriverImage(300));
        WriteAll("MIDPAK.ADV", Device());
        WriteAll("MIDPAK.AD", Data(kSoundFont));
        // SDL's dummy driver lets an install succeed without sound hardware. Setting it here also
        // replaces whatever driver an earlier test in the same process chose.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // Driver state outlives the fixture, and a load while loaded returns 0, so a driver left
        // by a failed ASSERT would break the next test. This also runs after tests that have
        // already removed it.
        MidpakRemoveDriver();
        ScratchDirTest::TearDown();
    }
    int Load() { return MidpakLoadDriver("MIDPAK.COM", "MIDPAK.ADV", "MIDPAK.AD"); }
};

TEST_F(PlatformMidpak, LoadRefusesMissingOrForeignFilesAndLeavesNothing) {
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;  // empty: the file is removed
    } cases[] = {
        {"no driver image", "MIDPAK.COM", {}},
        {"no device set-up", "MIDPAK.ADV", {}},
        {"no instrument data", "MIDPAK.AD", {}},
        {"driver image one byte short of the port word", "MIDPAK.COM", DriverImage(263)},
        {"a real program as the driver image", "MIDPAK.COM", Bytes(400, 0xE9)},
        {"device set-up of another format", "MIDPAK.ADV", Bytes(300, 0x01)},
        {"device set-up naming no font set", "MIDPAK.ADV",
         Text(std::string(kMidpakDeviceMagic) + "\r\ngain 50\r\n")},
        {"device set-up with a gain out of range", "MIDPAK.ADV",
         Text(std::string(kMidpakDeviceMagic) + "\r\nfonts GM\r\ngain 5000\r\n")},
        {"instrument data of another format", "MIDPAK.AD", Text("GM /x.sf2\r\n")},
        {"instrument data with a path too long", "MIDPAK.AD", Data("/" + std::string(400, 'a'))},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty()) {
            std::remove(c.file);
        } else {
            WriteAll(c.file, c.bytes);
        }
        EXPECT_EQ(Load(), 0) << c.what;
        EXPECT_FALSE(MidpakIsLoaded()) << c.what;
        EXPECT_EQ(MidpakInstallDriver(), 0) << c.what;
        WriteAll("MIDPAK.COM", DriverImage(300));
        WriteAll("MIDPAK.ADV", Device());
        WriteAll("MIDPAK.AD", Data(kSoundFont));
    }
    ASSERT_EQ(Load(), 1);
    EXPECT_TRUE(MidpakIsLoaded());
    EXPECT_EQ(Load(), 0) << "a second load while loaded";
    EXPECT_TRUE(MidpakIsLoaded());
    MidpakRemoveDriver();
    EXPECT_FALSE(MidpakIsLoaded());
    EXPECT_EQ(Load(), 1) << "loads again after removal";
}

TEST_F(PlatformMidpak, InstallNeedsASoundFontAndAudio) {
    WriteAll("MIDPAK.AD", Data("/nonexistent/none.sf2"));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(MidpakInstallDriver(), 0);
    EXPECT_FALSE(MidpakIsInstalled());
    MidpakRemoveDriver();

    // A file that is not a sound font does not count as one.
    WriteAll("fake.sf2", Text("RIFF nonsense"));
    WriteAll("MIDPAK.AD", Data("fake.sf2"));
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(MidpakInstallDriver(), 0);
    MidpakRemoveDriver();

    WriteAll("MIDPAK.AD", Data(kSoundFont));
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(MidpakInstallDriver(), 0);
    EXPECT_FALSE(MidpakIsInstalled());
    MidpakRemoveDriver();

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(Load(), 1);
    EXPECT_EQ(MidpakInstallDriver(), 1);
    EXPECT_TRUE(MidpakIsInstalled());
    EXPECT_EQ(MidpakInstallDriver(), 0) << "installed already";
    Bytes bad = {'F', 'O', 'R', 'M', 0, 0, 0, 99};
    EXPECT_EQ(MidpakRegisterSong(bad.data(), uint32_t(bad.size())), 0);
    MidpakRemoveDriver();
    EXPECT_FALSE(MidpakIsInstalled());
    EXPECT_FALSE(MidpakIsLoaded());
}

// A file that cannot be opened counts as 0 bytes, so a recording not created yet looks empty to
// the waiting code.
long FileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// Reads the disk driver's recording from `offset`: true when a sample is far from silence.
bool RecordingIsAudible(const std::string& path, long offset) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // Rounds down to a multiple of 4, for example 4098 to 4096. From an odd offset, each read
    // would join halves of two neighbouring samples.
    std::fseek(f, offset & ~3L, SEEK_SET);
    int16_t s;
    bool loud = false;
    while (!loud && std::fread(&s, sizeof s, 1, f) == 1) {
        // The limit is about 3% of full scale, so a faint tail of the chord counts as silence.
        loud = s > 1000 || s < -1000;
    }
    std::fclose(f);
    return loud;
}

// The audio thread plays and records at its own pace, slower on a loaded machine: these
// wait for what it does with deadlines far beyond what it needs.
constexpr int kAudioDeadlineMs = 30000;

bool WaitForStatus(int status) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAudioDeadlineMs);
    while (MidpakSequenceStatus() != status) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True once the newest 4096 bytes of the recording hold no loud sample.
bool WaitForSilence(const std::string& recording) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAudioDeadlineMs);
    for (;;) {
        const long size = FileSize(recording);
        // The size check keeps a missing or barely started recording from passing as silence, and
        // keeps the offset from going negative.
        if (size >= 4096 && !RecordingIsAudible(recording, size - 4096)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST_F(PlatformMidpak, PlaysASongToItsEndAndAgain) {
    std::string recording = (dir_ / "audio.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    ASSERT_EQ(Load(), 1);
    ASSERT_EQ(MidpakInstallDriver(), 1);
    Bytes song = ChordXmi(36);  // 0.3 s
    ASSERT_EQ(MidpakRegisterSong(song.data(), uint32_t(song.size())), 1);
    EXPECT_EQ(MidpakSequenceStatus(), 0) << "nothing plays before play sequence";
    MidpakSetRelativeVolume(100, 0);
    MidpakPlaySequence(0);
    EXPECT_EQ(MidpakSequenceStatus(), 1);
    ASSERT_TRUE(WaitForStatus(2)) << "the sequence ends";
    EXPECT_TRUE(RecordingIsAudible(recording, 0));

    // Let the chord die away, then play again (as the main loop does when the status is 2):
    // it starts over and sounds again.
    ASSERT_TRUE(WaitForSilence(recording)) << "silent after the end";
    long before = FileSize(recording);
    MidpakPlaySequence(0);
    EXPECT_EQ(MidpakSequenceStatus(), 1);
    ASSERT_TRUE(WaitForStatus(2));
    EXPECT_TRUE(RecordingIsAudible(recording, before));
    MidpakStop();
    EXPECT_EQ(MidpakSequenceStatus(), 0);
    MidpakRemoveDriver();
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
