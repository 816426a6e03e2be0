// The files shipped in assets/: made by fragdock-mkassets, and usable by the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/common/xmi_to_midi.h"
#include "platform/platform.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/pcx.h"

namespace {

const std::string kAssets = std::string(FRAGDOCK_SOURCE_DIR) + "/assets/";
const char* const kMadeFiles[] = {"fragdock.pcx", "FRAGDOCK.XMI", "MIDPAK.COM", "MIDPAK.AD",
                                  "GENMID.ADV",   "SBFM.ADV",     "MIDPAK.ADV"};

class MusicAssets : public ScratchDirTest {};

TEST_F(MusicAssets, CommittedFilesAreWhatTheToolMakes) {
    std::string tool = std::string(FRAGDOCK_BINARY_DIR) + "/fragdock-mkassets";
    ASSERT_EQ(std::system((tool + " " + dir_.string()).c_str()), 0);
    for (const char* name : kMadeFiles) {
        std::string made = ReadFile(name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, ReadFile(kAssets + name)) << name << ": run fragdock-mkassets assets";
    }
}

// Sum of the delta times of the one track of a MIDI file as XmiToMidi writes it.
uint32_t MidiLength(const std::vector<uint8_t>& m) {
    // Skips the 14 byte file header and the track chunk's 8 byte tag and length.
    size_t pos = 22;
    uint32_t ticks = 0;
    auto vlq = [&]() {
        uint32_t v = 0;
        // Seven bits a byte, high bit set on all but the last: 0x83 0x60 gives 3 * 128 + 96 = 480.
        while (pos < m.size()) {
            uint8_t b = m[pos++];
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                break;
            }
        }
        return v;
    };
    while (pos < m.size()) {
        ticks += vlq();
        // Each event must carry its own status byte; running status is not handled.
        uint8_t status = m[pos++];
        if (status == 0xFF) {
            uint8_t type = m[pos++];
            // vlq moves pos itself. C++17 evaluates the right side first, so the length is added
            // to the position behind its own bytes.
            pos += vlq();
            if (type == 0x2F) {
                break;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            pos += vlq();
        } else {
            // Program change and channel pressure have one data byte, the other channel messages
            // two.
            pos += ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        }
    }
    return ticks;
}

TEST_F(MusicAssets, DriverFilesAndSongWork) {
    for (const char* name : kMadeFiles) {
        WriteFile(name, ReadFile(kAssets + name));
    }
    std::string song = ReadFile("FRAGDOCK.XMI");
    std::vector<uint8_t> bytes(song.begin(), song.end()), midi;
    ASSERT_TRUE(XmiToMidi(bytes.data(), bytes.size(), 0, &midi));
    EXPECT_EQ(MidiLength(midi), 8u * 4 * 60) << "eight bars at 120 beats a minute";

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* device : {"GENMID.ADV", "SBFM.ADV"}) {
        WriteFile("MIDPAK.ADV", ReadFile(device));
        ASSERT_EQ(MidpakLoadDriver("MIDPAK.COM", "MIDPAK.ADV", "MIDPAK.AD"), 1) << device;
        ASSERT_EQ(MidpakInstallDriver(), 1) << device;
        EXPECT_EQ(MidpakRegisterSong(bytes.data(), uint32_t(bytes.size())), 1) << device;
        MidpakRemoveDriver();
    }
}

TEST_F(MusicAssets, SplashIsAFullScreen256ColourPicture) {
    PlatformSetMode(0x13);
    uint8_t palette[768];
    ASSERT_EQ(ShowPcx((kAssets + "fragdock.pcx").c_str(), palette), kPcxShown);
    std::set<uint8_t> colours(Video().linear, Video().linear + kLinearWidth * kLinearHeight);
    EXPECT_GT(colours.size(), 100u);
    PlatformSetMode(3);
}

TEST_F(MusicAssets, HelpTextHasCrLfLinesThatFitTheViewer) {
    std::string text = ReadFile(kAssets + "FRAGDOCK.TXT");
    int lines = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        ++lines;
        ASSERT_GT(end, start) << "line " << lines;
        EXPECT_EQ(text[end - 1], '\r') << "line " << lines;
        EXPECT_LE(end - 1 - start, 80u) << "line " << lines;
    }
    EXPECT_EQ(start, text.size()) << "the last line has its line end";
    EXPECT_GT(lines, 50);
}

}  // namespace
