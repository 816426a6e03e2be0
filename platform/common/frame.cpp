// Turning video memory into pixels: indices for screenshots, 32-bit colour for the window.
#include <cstring>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// Spreads the 8 bits of a plane byte over 8 bytes, leftmost pixel in the lowest byte,
// each byte 0 or 1, so four planes combine with shifts and ORs a word at a time.
struct SpreadTable {
    uint64_t bits[256];
    SpreadTable() {
        for (int b = 0; b < 256; ++b) {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i) {
                if (b & (0x80 >> i)) {
                    v |= uint64_t{1} << (8 * i);
                }
            }
            bits[b] = v;
        }
    }
};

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
        const uint64_t eight = s.bits[v.planes[0][i]] | s.bits[v.planes[1][i]] << 1 |
                               s.bits[v.planes[2][i]] << 2 | s.bits[v.planes[3][i]] << 3;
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
    const SpreadTable& s = Spread();
    for (int i = 0; i < kPlaneBytes; ++i) {
        const uint64_t eight = s.bits[v.planes[0][i]] | s.bits[v.planes[1][i]] << 1 |
                               s.bits[v.planes[2][i]] << 2 | s.bits[v.planes[3][i]] << 3;
        uint32_t* px = out + i * 8;
        for (int k = 0; k < 8; ++k) {
            px[k] = colour[(eight >> (8 * k)) & 15];
        }
    }
    *width = kFrameWidth;
    *height = kFrameHeight;
}
