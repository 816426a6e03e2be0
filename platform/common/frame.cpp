// Turning video memory into pixels: indices for screenshots, 32-bit colour for the window.
#include <cstring>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// Spreads the 8 bits of a plane byte over 8 bytes, leftmost pixel in the lowest byte,
// each byte 0 or 1, so four planes combine with shifts and ORs a word at a time.
// bits[p] already holds plane p's bit in its place in the colour index.
struct SpreadTable {
    uint64_t bits[4][256];
    SpreadTable() {
        for (int b = 0; b < 256; ++b) {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i) {
                if (b & (0x80 >> i)) {
                    v |= uint64_t{1} << (8 * i);
                }
            }
            for (int p = 0; p < 4; ++p) {
                bits[p][b] = v << p;
            }
        }
    }
};

// The eight colour indices of byte column i, pixel k in byte k.
inline uint64_t EightPixels(const SpreadTable& s, const VideoMemory& v, int i) {
    return s.bits[0][v.planes[0][i]] | s.bits[1][v.planes[1][i]] | s.bits[2][v.planes[2][i]] |
           s.bits[3][v.planes[3][i]];
}

const SpreadTable& Spread() {
    static const SpreadTable table;
    return table;
}

bool LinearMode() {
    return PlatformCurrentMode() == 0x13;
}

}  // namespace

void FrameIndexed(uint8_t* out, int* width, int* height) {
    const VideoMemory& v = Video();
    if (LinearMode()) {
        std::memcpy(out, v.linear, sizeof v.linear);
        *width = kLinearWidth;
        *height = kLinearHeight;
        return;
    }
    const SpreadTable& s = Spread();
    for (int i = 0; i < kPlaneBytes; ++i) {
        const uint64_t eight = EightPixels(s, v, i);
        for (int k = 0; k < 8; ++k) {
            out[i * 8 + k] = static_cast<uint8_t>(eight >> (8 * k));
        }
    }
    *width = kFrameWidth;
    *height = kFrameHeight;
}

int FramePalette(uint8_t rgb[256][3]) {
    const VideoMemory& v = Video();
    const int entries = LinearMode() ? 256 : 16;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* dac = LinearMode() ? v.dac[i] : v.dac[v.attribute[i]];
        for (int c = 0; c < 3; ++c) {
            rgb[i][c] = DacTo8Bit(dac[c]);
        }
    }
    return entries;
}

void FrameToArgb(uint32_t* out, int* width, int* height) {
    uint8_t rgb[256][3];
    const int entries = FramePalette(rgb);
    uint32_t colour[256];
    for (int i = 0; i < entries; ++i) {
        colour[i] = 0xFF000000u | uint32_t{rgb[i][0]} << 16 | uint32_t{rgb[i][1]} << 8 | rgb[i][2];
    }
    const VideoMemory& v = Video();
    if (LinearMode()) {
        for (int i = 0; i < kLinearWidth * kLinearHeight; ++i) {
            out[i] = colour[v.linear[i]];
        }
        *width = kLinearWidth;
        *height = kLinearHeight;
        return;
    }
    // Two pixels at a time: a table of all 256 pairs of colours, built for this frame.
    uint64_t pairs[256];
    for (int i = 0; i < 256; ++i) {
        pairs[i] = uint64_t{colour[i & 15]} | uint64_t{colour[i >> 4]} << 32;
    }
    const SpreadTable& s = Spread();
    for (int i = 0; i < kPlaneBytes; ++i) {
        const uint64_t eight = EightPixels(s, v, i);
        // Byte k now holds pixel k and, in its high nibble, pixel k + 1 (little-endian).
        const uint64_t packed = eight | eight >> 4;
        uint64_t two[4];
        for (int k = 0; k < 4; ++k) {
            two[k] = pairs[(packed >> (16 * k)) & 0xFF];
        }
        std::memcpy(out + i * 8, two, sizeof two);
    }
    *width = kFrameWidth;
    *height = kFrameHeight;
}
