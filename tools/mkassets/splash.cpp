// The splash picture: a red planet over a docking platform at night, the name in burning
// block letters. Drawn by code into 256 colours and stored as run-length PCX.
#include <cmath>
#include <cstring>

#include "tools/mkassets/assets.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Palette ramps.
constexpr int kSky = 0;     // 0..63: night sky, black-violet to dusky red at the horizon
constexpr int kMetal = 64;  // 64..127: blue-grey metal, dark to light
constexpr int kFire = 128;  // 128..191: dark red through orange to yellow-white
constexpr int kStar = 192;  // 192..223: star greys
constexpr int kGlow = 224;  // 224..255: green signal lights

uint8_t picture[kHeight][kWidth];
uint8_t palette[768];

void SetColour(int i, double r, double g, double b) {
    auto c = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    palette[3 * i] = c(r);
    palette[3 * i + 1] = c(g);
    palette[3 * i + 2] = c(b);
}

void MakePalette() {
    for (int i = 0; i < 64; ++i) {
        double t = i / 63.0;
        SetColour(kSky + i, 10 + 150 * t * t, 4 + 30 * t * t, 24 + 40 * t - 30 * t * t);
        SetColour(kMetal + i, 20 + 170 * t, 24 + 176 * t, 34 + 196 * t);
        SetColour(kFire + i, 60 + 195 * std::sqrt(t), 255 * t * t, 200 * std::pow(t, 4));
    }
    for (int i = 0; i < 32; ++i) {
        double t = i / 31.0;
        SetColour(kStar + i, 80 + 175 * t, 80 + 175 * t, 100 + 155 * t);
        SetColour(kGlow + i, 20 * t, 60 + 195 * t, 30 + 90 * t);
    }
}

// 5 x 7 block letters for the words on the picture.
struct Glyph {
    char c;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

void Plot(int x, int y, int colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
        picture[y][x] = uint8_t(colour);
    }
}

// Draws text in cells of `scale` pixels; colourOf(row 0..7*scale-1) gives each pixel row's
// colour.
template <typename ColourOf>
void DrawWord(const char* text, int x, int y, int scale, ColourOf colourOf) {
    for (; *text != '\0'; ++text, x += 6 * scale) {
        const Glyph* g = FindGlyph(*text);
        if (g == nullptr) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (g->rows[row][col] != '#') {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        Plot(x + col * scale + dx, y + row * scale + dy,
                             colourOf(row * scale + dy, dx, dy));
                    }
                }
            }
        }
    }
}

int WordWidth(const char* text, int scale) {
    return int(std::strlen(text)) * 6 * scale - scale;
}

void Draw() {
    // Sky with stars.
    for (int y = 0; y < kHeight; ++y) {
        int shade = kSky + (y * 63) / 139;
        for (int x = 0; x < kWidth; ++x) {
            picture[y][x] = uint8_t(shade > kSky + 63 ? kSky + 63 : shade);
        }
    }
    uint32_t seed = 0x2F6E2B1u;
    for (int i = 0; i < 160; ++i) {
        seed = seed * 1103515245u + 12345u;
        int x = int(seed >> 8) % kWidth;
        seed = seed * 1103515245u + 12345u;
        int y = int(seed >> 8) % 110;
        Plot(x, y, kStar + int(seed >> 20) % 32);
    }

    // The planet: lit from the upper left, a darker band across it.
    const double cx = 246, cy = 62, radius = 42;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double dx = (x - cx) / radius, dy = (y - cy) / radius;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) {
                continue;
            }
            double z = std::sqrt(1.0 - d2);
            double light = 0.15 + 0.85 * std::max(0.0, -0.55 * dx - 0.45 * dy + 0.70 * z);
            double band = std::sin((dy + 0.2 * dx) * 9.0) > 0.6 ? 0.8 : 1.0;
            Plot(x, y, kFire + int(light * band * 47));
        }
    }

    // The platform: a floor in perspective with a grid, a deck edge and pylons.
    const int horizon = 140;
    for (int y = horizon; y < kHeight; ++y) {
        double depth = (y - horizon + 1) / double(kHeight - horizon);
        for (int x = 0; x < kWidth; ++x) {
            double u = (x - 160) / (depth * 40.0);
            bool gridX = std::fabs(u - std::round(u)) < 0.03 / depth + 0.02;
            bool gridY = std::fmod(std::log(depth) * 6.0 + 60.0, 1.0) < 0.12;
            int shade = int(8 + depth * 26);
            picture[y][x] = uint8_t(kMetal + ((gridX || gridY) ? shade + 18 : shade));
        }
    }
    for (int x = 0; x < kWidth; ++x) {
        picture[horizon][x] = kMetal + 60;
        picture[horizon + 1][x] = kMetal + 40;
    }
    const int pylons[] = {24, 84, 236, 296};
    for (int px : pylons) {
        for (int y = 108; y < horizon; ++y) {
            for (int x = px - 3; x <= px + 3; ++x) {
                int shade = 20 + (x - px + 3) * 5;
                Plot(x, y, kMetal + shade);
            }
        }
        for (int y = 104; y < 108; ++y) {
            for (int x = px - 2; x <= px + 2; ++x) {
                Plot(x, y, kGlow + 20 + (y - 104) * 3);
            }
        }
    }

    // The name: burning letters with a dark shadow, the games below in metal.
    const char* name = "FRAGDOCK";
    const int scale = 6;
    int x = (kWidth - WordWidth(name, scale)) / 2;
    DrawWord(name, x + 3, 33, scale, [](int, int, int) { return kSky; });
    DrawWord(name, x, 30, scale, [](int row, int dx, int dy) {
        int shade = 63 - row * 40 / 41;
        if (dx == 0 || dy == 0) {
            shade = std::min(63, shade + 10);  // a lit upper-left edge on each block
        }
        return kFire + shade;
    });
    const char* games = "DOOM/DOOM II/HERETIC";
    int gx = (kWidth - WordWidth(games, 2)) / 2;
    DrawWord(games, gx + 1, 89, 2, [](int, int, int) { return kSky; });
    DrawWord(games, gx, 88, 2, [](int row, int, int) { return kMetal + 63 - row; });
}

}  // namespace

Bytes MakeSplashPcx() {
    MakePalette();
    Draw();
    return EncodePcx256(&picture[0][0], kWidth, kHeight, palette);
}

Bytes EncodePcx256(const uint8_t* pixels, int width, int height, const uint8_t* palette768) {
    int bytesPerLine = width + (width & 1);
    Bytes out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version with a 256-colour palette
    out[2] = 1;   // run-length encoded
    out[3] = 8;   // bits per pixel
    out[8] = uint8_t(width - 1);
    out[9] = uint8_t((width - 1) >> 8);
    out[10] = uint8_t(height - 1);
    out[11] = uint8_t((height - 1) >> 8);
    out[12] = out[14] = 72;  // dots per inch
    out[65] = 1;             // planes
    out[66] = uint8_t(bytesPerLine);
    out[67] = uint8_t(bytesPerLine >> 8);
    out[68] = 1;  // colour palette
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + y * width;
        // Runs never cross a row; a byte with both top bits set needs a count of 1.
        for (int x = 0; x < bytesPerLine;) {
            uint8_t value = x < width ? row[x] : 0;
            int run = 1;
            while (x + run < bytesPerLine && run < 63 &&
                   (x + run < width ? row[x + run] : 0) == value) {
                ++run;
            }
            if (run > 1 || (value & 0xC0) == 0xC0) {
                out.push_back(uint8_t(0xC0 | run));
            }
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(12);
    out.insert(out.end(), palette768, palette768 + 768);
    return out;
}
