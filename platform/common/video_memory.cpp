// The VGA's memory and colour registers, and what a BIOS mode set leaves in them.
#include <cstring>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

struct VideoState {
    VideoMemory memory;  // the A000 segment, the DAC and the attribute mapping
    int mode = 3;        // the BIOS mode byte
};

VideoState video;

// The 64 EGA colours: bits 0..2 are blue, green, red at 2/3 intensity, bits 3..5 the same
// at 1/3; the VGA BIOS loads them into DAC 0..63 for the 16-colour modes.
void LoadEgaColours(uint8_t dac[kDacEntries][3]) {
    for (int i = 0; i < 64; ++i) {
        const int strong[3] = {(i >> 2) & 1, (i >> 1) & 1, i & 1};  // red, green, blue
        const int weak[3] = {(i >> 5) & 1, (i >> 4) & 1, (i >> 3) & 1};
        for (int c = 0; c < 3; ++c) {
            dac[i][c] = static_cast<uint8_t>(strong[c] * 42 + weak[c] * 21);
        }
    }
}

// The mode 13h power-on palette: the 16 text colours, a grey ramp, then three intensities
// by three saturations of a 24-step hue circle, and 8 black entries.
void LoadMode13Colours(uint8_t dac[kDacEntries][3]) {
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // For each block: five levels from the low component to the full one.
    static const uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // Level index of red, green, blue for each of the 24 hues (blue round to blue).
    static const uint8_t kHues[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    };
    static const uint8_t kText[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    uint8_t ega[kDacEntries][3];
    LoadEgaColours(ega);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(dac[i], ega[kText[i]], 3);
        std::memset(dac[16 + i], kGreys[i], 3);
    }
    for (int block = 0; block < 9; ++block) {
        for (int hue = 0; hue < 24; ++hue) {
            uint8_t* entry = dac[32 + block * 24 + hue];
            for (int c = 0; c < 3; ++c) {
                entry[c] = kLevels[block][kHues[hue][c]];
            }
        }
    }
}

}  // namespace

VideoMemory& Video() {
    return video.memory;
}

int PlatformCurrentMode() {
    return video.mode;
}

void PlatformSetMode(int mode) {
    static const uint8_t kAttributes[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};
    VideoMemory& v = video.memory;
    std::memset(&v, 0, sizeof v);
    if (mode == 0x13) {
        LoadMode13Colours(v.dac);
        for (int i = 0; i < 16; ++i) {
            v.attribute[i] = static_cast<uint8_t>(i);
        }
    } else {
        LoadEgaColours(v.dac);
        std::memcpy(v.attribute, kAttributes, sizeof kAttributes);
    }
    video.mode = mode;
    if (mode == 3) {
        TextScreenReset();
    }
    if (CurrentVideoKind() == VideoKind::kSdl) {
        SdlModeChanged(mode);
    }
}
