// Turning video memory into pixels: indices for screenshots, 32-bit colour for the window.
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FRAGDOCK_HAVE_AVX2_PATH 1
#endif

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

#ifdef FRAGDOCK_HAVE_AVX2_PATH
// 32 pixels (four byte columns) a step with 256-bit vectors: each plane's bits are tested in
// place, and the 16 colours are looked up one channel at a time with byte shuffles; the
// window's frame is copied many times a second, and shuffles are the scarce unit.
__attribute__((target("avx2"))) void PlanarToArgbAvx2(const VideoMemory& v,
                                                      const uint32_t colour[16], int first, int end,
                                                      uint32_t* out) {
    alignas(32) uint8_t channel[3][32];
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            channel[c][i] = channel[c][i + 16] = static_cast<uint8_t>(colour[i] >> (8 * c));
        }
    }
    const __m256i blue = _mm256_load_si256(reinterpret_cast<const __m256i*>(channel[0]));
    const __m256i green = _mm256_load_si256(reinterpret_cast<const __m256i*>(channel[1]));
    const __m256i red = _mm256_load_si256(reinterpret_cast<const __m256i*>(channel[2]));
    const __m256i alpha = _mm256_set1_epi8(static_cast<char>(0xFF));
    // A broadcast of four plane bytes puts byte column j % 4 in byte j; testing bit
    // 7 - j / 4 there gives pixel j / 4 of that column, with no shuffle per plane.
    const __m256i bit =
        _mm256_setr_epi32(static_cast<int>(0x80808080u), 0x40404040, 0x20202020, 0x10101010,
                          0x08080808, 0x04040404, 0x02020202, 0x01010101);
    // The unpacks below interleave within a 128-bit lane: pixels 0-3 come from index bytes
    // 0-3 and 4-7 from bytes 16-19, and so on. One shuffle lays the index out for that (in
    // each lane, column by column), so the four results are pixels 0-7, 8-15, 16-23 and 24-31
    // with no lane crossing.
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                           4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (int i = first; i < end; i += 4) {
        __m256i columns = _mm256_setzero_si256();
        for (int p = 0; p < 4; ++p) {
            uint32_t four;
            std::memcpy(&four, v.planes[p] + i, 4);
            const __m256i bytes = _mm256_set1_epi32(static_cast<int>(four));
            const __m256i on = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bit), bit);
            columns = _mm256_or_si256(columns, _mm256_and_si256(on, _mm256_set1_epi8(1 << p)));
        }
        const __m256i index = _mm256_shuffle_epi8(columns, order);
        const __m256i b = _mm256_shuffle_epi8(blue, index);
        const __m256i g = _mm256_shuffle_epi8(green, index);
        const __m256i r = _mm256_shuffle_epi8(red, index);
        const __m256i bgLow = _mm256_unpacklo_epi8(b, g);
        const __m256i bgHigh = _mm256_unpackhi_epi8(b, g);
        const __m256i raLow = _mm256_unpacklo_epi8(r, alpha);
        const __m256i raHigh = _mm256_unpackhi_epi8(r, alpha);
        __m256i* to = reinterpret_cast<__m256i*>(out + i * 8);
        _mm256_storeu_si256(to, _mm256_unpacklo_epi16(bgLow, raLow));
        _mm256_storeu_si256(to + 1, _mm256_unpackhi_epi16(bgLow, raLow));
        _mm256_storeu_si256(to + 2, _mm256_unpacklo_epi16(bgHigh, raHigh));
        _mm256_storeu_si256(to + 3, _mm256_unpackhi_epi16(bgHigh, raHigh));
    }
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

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

namespace {

// The 32-bit colours of the current palette: 16 in the planar modes, 256 in mode 0x13.
void ArgbPalette(uint32_t colour[256]) {
    uint8_t rgb[256][3];
    const int entries = FramePalette(rgb);
    for (int i = 0; i < entries; ++i) {
        colour[i] = 0xFF000000u | uint32_t{rgb[i][0]} << 16 | uint32_t{rgb[i][1]} << 8 | rgb[i][2];
    }
}

// Rows [firstRow, endRow) of the planar frame into the same rows of `out`.
void PlanarRowsToArgb(const uint32_t colour[256], int firstRow, int endRow, uint32_t* out) {
    const VideoMemory& v = Video();
    const int first = firstRow * kPlaneRowBytes;
    const int end = endRow * kPlaneRowBytes;
#ifdef FRAGDOCK_HAVE_AVX2_PATH
    if (HaveAvx2()) {
        PlanarToArgbAvx2(v, colour, first, end, out);
        return;
    }
#endif
    // Two pixels at a time: a table of all 256 pairs of colours, built for this frame.
    uint64_t pairs[256];
    for (int i = 0; i < 256; ++i) {
        pairs[i] = uint64_t{colour[i & 15]} | uint64_t{colour[i >> 4]} << 32;
    }
    const SpreadTable& s = Spread();
    for (int i = first; i < end; ++i) {
        const uint64_t eight = EightPixels(s, v, i);
        // Byte k now holds pixel k and, in its high nibble, pixel k + 1 (little-endian).
        const uint64_t packed = eight | eight >> 4;
        uint64_t two[4];
        for (int k = 0; k < 4; ++k) {
            two[k] = pairs[(packed >> (16 * k)) & 0xFF];
        }
        std::memcpy(out + i * 8, two, sizeof two);
    }
}

}  // namespace

void FrameToArgb(uint32_t* out, int* width, int* height) {
    uint32_t colour[256];
    ArgbPalette(colour);
    const VideoMemory& v = Video();
    if (LinearMode()) {
        for (int i = 0; i < kLinearWidth * kLinearHeight; ++i) {
            out[i] = colour[v.linear[i]];
        }
        *width = kLinearWidth;
        *height = kLinearHeight;
        return;
    }
    PlanarRowsToArgb(colour, 0, kFrameHeight, out);
    *width = kFrameWidth;
    *height = kFrameHeight;
}

void FrameRowsToArgb(uint32_t* out, int firstRow, int endRow) {
    uint32_t colour[256];
    ArgbPalette(colour);
    PlanarRowsToArgb(colour, firstRow, endRow, out);
}
