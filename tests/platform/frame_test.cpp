// The window's 32-bit frame against the indexed frame and palette that screenshots use.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// Every pixel of FrameToArgb must be opaque and the palette colour of its index.
void ExpectArgbMatchesIndexed() {
    std::vector<uint8_t> indexed(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    std::vector<uint32_t> argb(indexed.size(), 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    FrameIndexed(indexed.data(), &w1, &h1);
    FrameToArgb(argb.data(), &w2, &h2);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    uint8_t rgb[256][3];
    FramePalette(rgb);
    int wrong = 0;
    for (int i = 0; i < w1 * h1; ++i) {
        const uint8_t* c = rgb[indexed[i]];
        const uint32_t expected = 0xFF000000u | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
        if (argb[i] != expected && ++wrong <= 5) {
            ADD_FAILURE() << "pixel " << i % w1 << "," << i / w1 << ": " << std::hex << argb[i]
                          << " expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PlatformFrame, ArgbFrameShowsEachPixelsPaletteColour) {
    PlatformSetMode(0x12);
    std::mt19937 random(11);
    // Sixteen distinct colours, so a swapped channel or a pixel out of place shows.
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            Video().dac[Video().attribute[i]][c] = static_cast<uint8_t>((i * 4 + c * 21) & 63);
        }
    }
    for (auto& plane : Video().planes) {
        for (uint8_t& b : plane) {
            b = static_cast<uint8_t>(random());
        }
    }
    ExpectArgbMatchesIndexed();

    PlatformSetMode(0x13);
    for (uint8_t& b : Video().linear) {
        b = static_cast<uint8_t>(random());
    }
    ExpectArgbMatchesIndexed();
    PlatformSetMode(0x12);
}

// A band of rows converts to exactly those rows of the whole frame and writes nothing else.
TEST(PlatformFrame, ABandOfRowsIsThoseRowsOfTheWholeFrame) {
    PlatformSetMode(0x12);
    std::mt19937 random(5);
    for (auto& plane : Video().planes) {
        for (uint8_t& b : plane) {
            b = static_cast<uint8_t>(random());
        }
    }
    std::vector<uint32_t> whole(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    int w = 0, h = 0;
    FrameToArgb(whole.data(), &w, &h);
    const struct {
        int first, end;
    } bands[] = {{0, 1}, {7, 27}, {100, 101}, {0, kFrameHeight}, {kFrameHeight - 1, kFrameHeight}};
    for (const auto& b : bands) {
        std::vector<uint32_t> band(whole.size(), 0x12345678u);
        FrameRowsToArgb(band.data(), b.first, b.end);
        int wrong = 0;
        for (size_t i = 0; i < band.size(); ++i) {
            const int row = static_cast<int>(i / kFrameWidth);
            const uint32_t expected = row >= b.first && row < b.end ? whole[i] : 0x12345678u;
            wrong += band[i] != expected;
        }
        EXPECT_EQ(wrong, 0) << "rows " << b.first << ".." << b.end;
    }
}

}  // namespace
