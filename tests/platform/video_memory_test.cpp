// Mode sets, the power-on colours and the screenshot of a known picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/golden.h"

namespace {

// Holds register values of 0 to 63 from Dac() as well as PNG bytes of 0 to 255 from At(). Compare
// two of them only when they come from the same side: a DAC value of 42 shows up as 170 in a shot.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb Dac(int index) {
    const uint8_t* d = Video().dac[index];
    return Rgb{d[0], d[1], d[2]};
}

// Bit p of the colour goes to plane p, so colour 12 (binary 1100) sets the pixel's bit in planes 2
// and 3 and clears it in planes 0 and 1. The clearing matters when drawing over something: 12 over
// 1 would otherwise leave 13. x and y are not checked against the screen.
void SetPlanarPixel(int x, int y, int colour) {
    for (int plane = 0; plane < 4; ++plane) {
        uint8_t& byte = Video().planes[plane][y * kPlaneRowBytes + x / 8];
        // The leftmost pixel of a byte is its top bit: x = 5 gives 0x04 in byte 0 of the row, x =
        // 639 gives 0x01 in byte 79.
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        byte = (colour >> plane & 1) ? (byte | bit) : (byte & ~bit);
    }
}

// An "F" in colour 12 (bright red) on a colour-1 (blue) block at the top left, so that
// flips, plane order and channel swaps all show.
void DrawPattern() {
    // The block ends at x = 29, within the byte for x 24 to 31, so its right edge tests single
    // bits and not just whole bytes.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 30; ++x) {
            SetPlanarPixel(x, y, 1);
        }
    }
    for (int y = 5; y < 35; ++y) {
        SetPlanarPixel(5, y, 12);
        SetPlanarPixel(6, y, 12);
    }
    for (int x = 5; x < 25; ++x) {
        SetPlanarPixel(x, 5, 12);
        SetPlanarPixel(x, 18, 12);
    }
    // The last pixel of the screen shows whether a shot reaches the final row and column.
    SetPlanarPixel(639, 479, 14);
}

// Keeps its defaults when the file cannot be opened, so a width of 0 means there are no pixels for
// At() to read.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int colourType = -1, bitDepth = 0;
};

Png ReadBack(const std::string& path) {
    Png out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return out;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    // Type and depth are taken here because after png_read_update_info they would describe the
    // expanded rows and no longer the file.
    out.colourType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    // Turns palette indexes into RGB, the three bytes a pixel that rgb is sized for. The update
    // call must follow it and come before the first row is read.
    png_set_expand(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        png_read_row(png, &out.rgb[static_cast<size_t>(y) * out.width * 3], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

// x and y must lie inside the picture. In a 640 wide one, (24, 5) starts at byte (5 * 640 + 24) *
// 3 = 9672.
Rgb At(const Png& p, int x, int y) {
    const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
    return Rgb{px[0], px[1], px[2]};
}

TEST(PlatformVideo, SixteenColourModesLoadTheEgaColoursAndMapping) {
    // Leaves a mark in video memory, so that the zero read after the mode set proves the planes
    // were cleared.
    Video().planes[2][100] = 0xFF;
    PlatformSetMode(0x12);
    EXPECT_EQ(PlatformCurrentMode(), 0x12);
    EXPECT_EQ(Video().planes[2][100], 0);
    static const int kAttr[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    static const Rgb kColour[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // A colour passes through two tables: its attribute register names a DAC entry, and that entry
    // holds the RGB. Colour 12 goes to entry 60, which is {63, 21, 21}.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Video().attribute[i], kAttr[i]) << "colour " << i;
        EXPECT_EQ(Dac(kAttr[i]), kColour[i]) << "colour " << i;
    }
    // DAC 6 keeps the EGA's red plus green; colour 6 shows brown through DAC 20 instead.
    EXPECT_EQ(Dac(6), (Rgb{42, 42, 0}));
    EXPECT_EQ(Dac(100), (Rgb{0, 0, 0}));
}

TEST(PlatformVideo, Mode13LoadsTheStandardPalette) {
    PlatformSetMode(0x13);
    EXPECT_EQ(PlatformCurrentMode(), 0x13);
    const struct {
        int index;
        Rgb colour;
    } kCases[] = {
        {6, {42, 21, 0}},   {15, {63, 63, 63}},  {16, {0, 0, 0}},    {17, {5, 5, 5}},
        {31, {63, 63, 63}}, {32, {0, 0, 63}},    {33, {16, 0, 63}},  {40, {63, 0, 0}},
        {44, {63, 63, 0}},  {48, {0, 63, 0}},    {56, {31, 31, 63}}, {80, {45, 45, 63}},
        {104, {0, 0, 28}},  {128, {14, 14, 28}}, {176, {0, 0, 16}},  {247, {11, 12, 16}},
        {248, {0, 0, 0}},   {255, {0, 0, 0}},
    };
    // The samples touch the greys from 16 to 31, the wheels of 24 hues from 32 up to 247 (32 + 9 *
    // 24 = 248) and the black entries at the end. Brown sits in entry 6 itself here, not in 20.
    for (const auto& c : kCases) {
        EXPECT_EQ(Dac(c.index), c.colour) << "DAC " << c.index;
    }
    PlatformSetMode(3);
    EXPECT_EQ(PlatformCurrentMode(), 3);
}

TEST(PlatformVideo, ScreenshotOfThePlanarScreen) {
    PlatformSetMode(0x12);
    DrawPattern();
    const std::string path = std::string(FRAGDOCK_BINARY_DIR) + "/platform-pattern.png";
    ASSERT_TRUE(PlatformWriteScreenshot(path.c_str()));
    const Png p = ReadBack(path);
    EXPECT_EQ(p.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // The DAC colours of entries 1, 60, 0 and 62 on the PNG's scale: 21 becomes 85, 42 becomes 170
    // and 63 becomes 255.
    const Rgb blue{0, 0, 170}, red{255, 85, 85}, black{0, 0, 0}, yellow{255, 255, 85};
    EXPECT_EQ(At(p, 0, 0), blue);
    EXPECT_EQ(At(p, 5, 5), red);
    EXPECT_EQ(At(p, 24, 5), red);
    EXPECT_EQ(At(p, 24, 30), blue);  // the F has no bottom bar
    EXPECT_EQ(At(p, 6, 34), red);
    EXPECT_EQ(At(p, 30, 0), black);
    EXPECT_EQ(At(p, 639, 479), yellow);
    EXPECT_EQ(At(p, 638, 479), black);
    // A changed DAC entry changes the shot: colours come from the registers.
    Video().dac[1][0] = 63;
    ASSERT_TRUE(PlatformWriteScreenshot(path.c_str()));
    // Entry 1 went from {0, 0, 42} to {63, 0, 42} while the planes stayed as they were.
    EXPECT_EQ(At(ReadBack(path), 0, 0), (Rgb{255, 0, 170}));
    std::remove(path.c_str());
}

TEST(PlatformVideo, ScreenshotOfMode13Is320By200) {
    PlatformSetMode(0x13);
    Video().linear[0] = 40;                // red at the top left
    // Offset 63999, the last byte of the 320 by 200 picture.
    Video().linear[320 * 199 + 319] = 32;  // blue at the bottom right
    const std::string path = std::string(FRAGDOCK_BINARY_DIR) + "/platform-linear.png";
    ASSERT_TRUE(PlatformWriteScreenshot(path.c_str()));
    const Png p = ReadBack(path);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_EQ(p.bitDepth, 8);
    EXPECT_EQ(At(p, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(p, 319, 199), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(p, 1, 0), (Rgb{0, 0, 0}));
    std::remove(path.c_str());
    PlatformSetMode(3);
}

TEST(PlatformVideo, GoldenPictureOfThePattern) {
    PlatformSetMode(0x12);
    DrawPattern();
    EXPECT_TRUE(MatchesGolden("platform/platform-pattern"));
    // A single changed pixel must be enough to fail the comparison.
    SetPlanarPixel(320, 240, 15);
    EXPECT_FALSE(MatchesGolden("platform/platform-pattern"));
    // The mismatch above is intended, so its picture must not stay behind in the source tree.
    std::remove(
        (std::string(FRAGDOCK_SOURCE_DIR) + "/tests/golden/platform/platform-pattern-ACTUAL.png").c_str());
    PlatformSetMode(3);
}

TEST(PlatformVideo, ShotFailsForAnUnwritablePath) {
    EXPECT_FALSE(PlatformWriteScreenshot("/nonexistent-dir/x.png"));
}

}  // namespace
