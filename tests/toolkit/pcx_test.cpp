// ShowPcx against pictures written by ImageMagick and netpbm (compared with their own
// decode), the run-length rules, and broken files.
#include "toolkit/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ReadPpm and WritePpm move whole pixel arrays as raw 3-byte items, so this must stay exactly
// three bytes in the order red, green, blue, with no further member.
struct Rgb {
    uint8_t r, g, b;
};

// Pixels run row by row from the top: pixel (x, y) is at y * width + x, and the vector holds width
// * height entries.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// The ASSERT leaves only this helper, not the test that called it, and it compiles only because
// the function returns void.
void WritePpm(const std::string& name, const Image& im) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "P6\n%d %d\n255\n", im.width, im.height);
    std::fwrite(im.pixels.data(), 3, im.pixels.size(), f);
    std::fclose(f);
}

// Reads a binary PPM as netpbm and ImageMagick write it (maxval 255, one whitespace).
bool ReadPpm(const std::string& name, Image* im) {
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    int maxval = 0;
    // The order matters: fscanf stops right after the maxval digits, then fgetc takes the one
    // whitespace byte. A trailing space in the format would also swallow pixel bytes that happen
    // to look like whitespace.
    bool ok = std::fscanf(f, "P6 %d %d %d", &im->width, &im->height, &maxval) == 3 &&
              maxval == 255 && std::fgetc(f) != EOF;
    if (ok) {
        im->pixels.resize(size_t(im->width) * size_t(im->height));
        // A file with fewer pixels than its header promises makes fread return less, so the result
        // is false.
        ok = std::fread(im->pixels.data(), 3, im->pixels.size(), f) == im->pixels.size();
    }
    std::fclose(f);
    return ok;
}

// An asymmetric pattern of `colours` colours: no flip or swap of rows, columns or
// channels leaves it the same.
Image Pattern(int width, int height, int colours) {
    // Colour c depends only on its number, and since 37 is odd, c * 37 % 256 differs for every c
    // below 256. With 200 colours, pixel (3, 2) gets c = 21 + 6 + 1 = 28, which gives red 1036 %
    // 256 = 12, green 255 - 52 = 203 and blue 40.
    Image im;
    im.width = width;
    im.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int c = (x * 7 + y * 3 + (x * y) / 5) % colours;
            im.pixels.push_back(Rgb{uint8_t(c * 37 % 256), uint8_t(255 - c * 11 % 256),
                                    uint8_t(c < colours / 2 ? 40 : 200)});
        }
    }
    return im;
}

// Builds the 128-byte PCX header with the picture's origin left at (0, 0). The header stores the
// last column and row instead of the size, low byte first: width 320 becomes 319, so h[8] = 0x3F
// and h[9] = 1. A height of 0 wraps to 0xFFFF.
Bytes Header(int bitsPerPixel, int planes, int width, int height, int bytesPerLine) {
    Bytes h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = uint8_t(bitsPerPixel);
    h[8] = uint8_t(width - 1);
    h[9] = uint8_t((width - 1) >> 8);
    h[10] = uint8_t(height - 1);
    h[11] = uint8_t((height - 1) >> 8);
    h[65] = uint8_t(planes);
    h[66] = uint8_t(bytesPerLine);
    h[67] = uint8_t(bytesPerLine >> 8);
    return h;
}

// 256 colours, entry i = (4i, 255 - i, i) before the division by 4.
Bytes PaletteTail() {
    // The marker byte 12 plus 256 triples make 769 bytes. The marker is looked for at that
    // distance from the end of the file, so this block has to be the last part joined.
    Bytes t = {12};
    for (int i = 0; i < 256; ++i) {
        t.insert(t.end(), {uint8_t(4 * i % 256), uint8_t(255 - i), uint8_t(i)});
    }
    return t;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class ToolkitPcx : public ScratchDirTest {
protected:
    bool Run(const std::string& command) {
        // Only stderr is discarded, so a command may still redirect its own stdout to a file. A
        // tool that is not installed gives a non-zero status and fails the caller's ASSERT_TRUE.
        return std::system((command + " 2>/dev/null").c_str()) == 0;
    }

    // Component k of palette entry i is at 3 * i + k, already divided by 4 as in the DAC. The
    // fixture is built anew for each test, so it starts at zero.
    uint8_t palette_[768] = {};
};

TEST_F(ToolkitPcx, ImageMagick256ColourPicturesMatchItsOwnDecode) {
    const int sizes[][2] = {{320, 200}, {21, 9}, {100, 37}};
    for (const auto& size : sizes) {
        WritePpm("in.ppm", Pattern(size[0], size[1], 200));
        ASSERT_TRUE(Run("convert in.ppm -type Palette pcx:pic.pcx"));
        ASSERT_TRUE(Run("convert pic.pcx ref.ppm"));
        Image ref;
        ASSERT_TRUE(ReadPpm("ref.ppm", &ref));
        PlatformSetMode(0x13);
        std::memset(Video().linear, 0xAB, sizeof Video().linear);
        ASSERT_EQ(ShowPcx("pic.pcx", palette_), kPcxShown);
        int wrong = 0;
        for (int y = 0; y < kLinearHeight; ++y) {
            for (int x = 0; x < kLinearWidth; ++x) {
                uint8_t index = Video().linear[y * kLinearWidth + x];
                if (x < ref.width && y < ref.height) {
                    const Rgb& want = ref.pixels[size_t(y * ref.width + x)];
                    const uint8_t* dac = Video().dac[index];
                    wrong += dac[0] != want.r / 4 || dac[1] != want.g / 4 || dac[2] != want.b / 4;
                } else if (x > ref.width || y >= ref.height) {
                    // Right of the picture (beyond its even row padding) and below it.
                    wrong += index != 0xAB;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << size[0] << "x" << size[1];
        for (int i = 0; i < 768; ++i) {
            EXPECT_EQ(palette_[i], Video().dac[i / 3][i % 3]);
        }
    }
}

TEST_F(ToolkitPcx, Netpbm16ColourAndMonochromePicturesMatchItsOwnDecode) {
    struct Case {
        int width, height, colours;
        const char* options;
        int planes;  // what the encoder is expected to write
    } cases[] = {
        {640, 480, 16, "-planes 4", 4},
        {21, 7, 5, "-planes 4", 4},
        {100, 13, 16, "-planes 4", 4},
        {23, 11, 2, "", 1},
        {640, 30, 2, "", 1},
    };
    for (const Case& c : cases) {
        WritePpm("in.ppm", Pattern(c.width, c.height, c.colours));
        ASSERT_TRUE(Run(std::string("ppmtopcx ") + c.options + " in.ppm > pic.pcx"));
        ASSERT_TRUE(Run("pcxtoppm pic.pcx > ref.ppm"));
        Image ref;
        ASSERT_TRUE(ReadPpm("ref.ppm", &ref));
        FILE* f = std::fopen("pic.pcx", "rb");
        uint8_t header[128];
        ASSERT_EQ(std::fread(header, 1, 128, f), 128u);
        std::fclose(f);
        ASSERT_EQ(header[65], c.planes);
        PlatformSetMode(0x12);
        ASSERT_EQ(ShowPcx("pic.pcx", palette_), kPcxShown);
        int wrong = 0;
        for (int y = 0; y < ref.height; ++y) {
            for (int x = 0; x < ref.width; ++x) {
                const Rgb& want = ref.pixels[size_t(y * ref.width + x)];
                int colour = PixelAt(x, y);
                if (c.planes == 1) {
                    // One plane into all four: set bits are colour 15.
                    bool white = want.r != 0;
                    wrong += colour != (white ? 15 : 0);
                } else {
                    const uint8_t* dac = Video().dac[Video().attribute[colour]];
                    wrong += dac[0] != want.r / 4 || dac[1] != want.g / 4 || dac[2] != want.b / 4;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " " << c.planes << " planes";
    }
}

TEST_F(ToolkitPcx, ResultsAndRunLengthRules) {
    const Bytes palette = PaletteTail();
    struct Case {
        const char* what;
        Bytes file;
        int result;
        Bytes firstRow;  // expected start of screen row 0 (0x13), bytes of 0x11 untouched
    } cases[] = {
        {"first byte 5", Join({Bytes{5}, Bytes(200, 0)}), kPcxNotPcx, {0x11, 0x11}},
        {"empty file", {}, kPcxNotPcx, {0x11}},
        {"8-bit without the palette marker",
         Join({Header(8, 1, 4, 1, 4), Bytes{1, 2, 3, 4}, Bytes(769, 0)}),
         kPcxNoPalette,
         {0x11, 0x11}},
        {"8-bit shorter than a palette",
         Join({Header(8, 1, 4, 1, 4), Bytes{1, 2}}),
         kPcxNoPalette,
         {0x11}},
        {"a run of three 7s, a literal, an empty run",
         Join({Header(8, 1, 6, 1, 6), Bytes{0xC3, 0x07, 0x05, 0xC0, 0x09, 0xC2, 0x3F}, palette}),
         kPcxShown,
         {7, 7, 7, 5, 0x3F, 0x3F, 0x11}},
        {"a run overshooting a narrow row shows its surplus beside the row",
         Join({Header(8, 1, 2, 1, 2), Bytes{0xC5, 0x04}, palette}),
         kPcxShown,
         {4, 4, 4, 4, 4, 0x11}},
    };
    for (const Case& c : cases) {
        WriteAll("case.pcx", c.file);
        PlatformSetMode(0x13);
        std::memset(Video().linear, 0x11, sizeof Video().linear);
        uint8_t dacBefore[256][3];
        std::memcpy(dacBefore, Video().dac, sizeof dacBefore);
        EXPECT_EQ(ShowPcx("case.pcx", palette_), c.result) << c.what;
        for (size_t i = 0; i < c.firstRow.size(); ++i) {
            EXPECT_EQ(Video().linear[i], c.firstRow[i]) << c.what << " byte " << i;
        }
        if (c.result != kPcxShown) {
            EXPECT_EQ(std::memcmp(dacBefore, Video().dac, sizeof dacBefore), 0) << c.what;
        }
    }
    EXPECT_EQ(ShowPcx("nosuch.pcx", palette_), kPcxCannotOpen);

    // The palette is divided by 4 on its way into the buffer and the DAC.
    WriteAll("pal.pcx", Join({Header(8, 1, 1, 1, 1), Bytes{0}, palette}));
    ASSERT_EQ(ShowPcx("pal.pcx", palette_), kPcxShown);
    EXPECT_EQ(palette_[3 * 100 + 0], 400 % 256 / 4);
    EXPECT_EQ(palette_[3 * 100 + 1], (255 - 100) / 4);
    EXPECT_EQ(Video().dac[255][2], 255 / 4);
}

TEST_F(ToolkitPcx, TruncatedPicturesFillWith255) {
    // 8-bit: the palette is found, the image data stops after one row of 320.
    Bytes file = Join({Header(8, 1, 320, 200, 320), Bytes{0xC3, 0x07}});
    Bytes tail = PaletteTail();
    // The tail is read as image data too once the real data ends: make the file end there.
    WriteAll("cut.pcx", Join({file, tail}));
    PlatformSetMode(0x13);
    ASSERT_EQ(ShowPcx("cut.pcx", palette_), kPcxShown);
    EXPECT_EQ(Video().linear[kLinearWidth * kLinearHeight - 1], 255);
    EXPECT_EQ(Video().linear[0], 7);

    // Planar: nothing after the header at all.
    WriteAll("cut4.pcx", Header(1, 4, 640, 480, 80));
    PlatformSetMode(0x12);
    ASSERT_EQ(ShowPcx("cut4.pcx", palette_), kPcxShown);
    EXPECT_EQ(PixelAt(0, 0), 15);
    EXPECT_EQ(PixelAt(639, 479), 15);
}

TEST_F(ToolkitPcx, HeadersClaimingMoreThanTheScreenWriteOnlyTheScreen) {
    // Under AddressSanitizer any write past a buffer or the video memory fails the run.
    const Bytes tail = PaletteTail();
    struct Case {
        const char* what;
        Bytes file;
        int mode;
    } cases[] = {
        {"8-bit, 1000 bytes a row, 60000 rows",
         Join({Header(8, 1, 1000, 60000, 1000), Bytes(3000, 0xFF), tail}), 0x13},
        {"four planes of 200 bytes", Join({Header(1, 4, 1600, 600, 200), Bytes(5000, 0xC1)}), 0x12},
        {"one plane of 65535 bytes", Join({Header(1, 1, 640, 2000, 65535), Bytes(100, 0x55)}),
         0x12},
        {"eight planes", Join({Header(1, 8, 640, 480, 80), Bytes(100, 0xFE)}), 0x12},
        {"rows ending before they start", Join({Header(8, 1, 10, 0, 10), tail}), 0x13},
    };
    for (const Case& c : cases) {
        Bytes file = c.file;
        if (c.what[0] == 'r') {
            file[10] = file[11] = 0;  // ymax 0 below ymin 5
            file[6] = 5;
        }
        WriteAll("big.pcx", file);
        PlatformSetMode(c.mode);
        EXPECT_EQ(ShowPcx("big.pcx", palette_), kPcxShown) << c.what;
    }
    // Rows ending before they start draw nothing.
    EXPECT_EQ(Video().linear[0], 0);
}

}  // namespace
