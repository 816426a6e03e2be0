// The desktop icon: the splash's red planet over a night sky, a burning block "F" in front,
// on a rounded square. Drawn by code as 64 x 64 RGBA and stored as PNG.
#include <png.h>

#include <cmath>
#include <cstring>

#include "tools/mkassets/assets.h"

namespace {

constexpr int kSize = 64;
constexpr int kCorner = 10;  // radius of the square's rounded corners
constexpr int kBlock = 6;    // one cell of the letter, in pixels

// The letter F, 5 x 7 cells.
constexpr const char* kLetter[7] = {"#####", "#####", "##...", "####.", "####.", "##...", "##..."};

struct Rgba {
    double r, g, b, a;
};

Rgba Mix(const Rgba& under, const Rgba& over, double coverage) {
    return {under.r + (over.r - under.r) * coverage, under.g + (over.g - under.g) * coverage,
            under.b + (over.b - under.b) * coverage, under.a + (over.a - under.a) * coverage};
}

// Fire at height t (0 bottom .. 1 top): dark red through orange to yellow-white.
Rgba Fire(double t) {
    return {120 + 135 * std::sqrt(t), 255 * t * t, 180 * std::pow(t, 4), 255};
}

// How much of pixel (x, y) lies inside the rounded square, 0..1 (a soft edge of one pixel).
double SquareCoverage(int x, int y) {
    const double cx = x + 0.5 < kCorner           ? kCorner
                      : x + 0.5 > kSize - kCorner ? kSize - kCorner
                                                  : x + 0.5;
    const double cy = y + 0.5 < kCorner           ? kCorner
                      : y + 0.5 > kSize - kCorner ? kSize - kCorner
                                                  : y + 0.5;
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    const double c = kCorner + 0.5 - d;
    return c < 0 ? 0 : c > 1 ? 1 : c;
}

bool InLetter(int x, int y, int left, int top) {
    const int col = (x - left) / kBlock;
    const int row = (y - top) / kBlock;
    return x >= left && y >= top && col < 5 && row < 7 && kLetter[row][col] == '#';
}

}  // namespace

Bytes MakeIconPng() {
    static uint8_t pixels[kSize * kSize * 4];
    const int left = 8;
    const int top = kSize - 8 - 7 * kBlock;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double t = y / double(kSize - 1);
            // Night sky: violet-black at the top to dusky red at the horizon.
            Rgba p = {10 + 110 * t * t, 4 + 24 * t * t, 28 + 30 * t - 20 * t * t, 255};
            // The planet, lit from the upper left.
            const double px = x + 0.5 - 44;
            const double py = y + 0.5 - 22;
            const double d = std::hypot(px, py);
            if (d < 17) {
                const double light =
                    0.35 + 0.65 * std::fmax(0, 1 - std::hypot(px + 7, py + 7) / 26);
                p = Mix(p, {230 * light, 60 * light, 30 * light, 255}, std::fmin(1, 17 - d));
            }
            // The letter with a dark outline, white-hot at the top, dark red at its foot.
            bool outline = false;
            for (int dy = -1; dy <= 1 && !outline; ++dy) {
                for (int dx = -1; dx <= 1 && !outline; ++dx) {
                    outline = InLetter(x + dx, y + dy, left, top);
                }
            }
            if (InLetter(x, y, left, top)) {
                p = Fire(1 - double(y - top) / (7 * kBlock));
            } else if (outline) {
                p = {20, 8, 8, 255};
            }
            p.a = 255 * SquareCoverage(x, y);
            uint8_t* out = &pixels[(y * kSize + x) * 4];
            out[0] = uint8_t(p.r + 0.5);
            out[1] = uint8_t(p.g + 0.5);
            out[2] = uint8_t(p.b + 0.5);
            out[3] = uint8_t(p.a + 0.5);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) {
        return Bytes();
    }
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr)) {
        return Bytes();
    }
    png.resize(size);
    return png;
}
