// The drawing primitives, checked pixel by pixel against the whole screen.
#include "toolkit/video.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/panel.h"
#include "toolkit/video_setup.h"

namespace {

// The two colours are bitwise complements in four bits (5 ^ 10 = 15), so painting ink over
// background has to change every plane at every pixel. A plane that stayed unwritten would leave a
// colour that is neither 5 nor 10 and fail the comparison.
constexpr int kBackground = 5;  // 0101: every plane differs from the drawing colour
constexpr int kInk = 10;        // 1010

using Predicate = std::function<bool(int x, int y)>;

// Fails for every pixel whose colour is not `inside(x, y) ? ink : background`.
void ExpectScreen(const Predicate& inside, int ink, int background) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int expected = inside(x, y) ? ink : background;
            // The colour test comes first in the condition, so wrong counts every mismatch while
            // no more than five are printed. The closing check on wrong still reports the full
            // total when thousands of pixels differ.
            if (PixelAt(x, y) != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << PixelAt(x, y)
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Corners are inclusive, so x1 == x2 is one pixel wide. Holds expects x1 <= x2 and y1 <= y2; the
// line test also stores end points here in either order and therefore compares with min and max
// instead.
struct RectCase {
    const char* name;
    int x1, y1, x2, y2;

    bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class ToolkitVideo : public ScreenTest {};

TEST_F(ToolkitVideo, FillRectChangesExactlyItsPixelsInAllPlanes) {
    const RectCase cases[] = {
        {"one byte column", 3, 0, 5, 0},
        {"whole bytes", 8, 2, 8 + 8 * 2 + 7, 4},
        {"ragged both edges", 5, 1, 20, 3},
        {"two adjacent bytes", 6, 7, 9, 7},
        {"single pixel", 639, 479, 639, 479},
        {"full screen", 0, 0, 639, 479},
        {"bottom right corner", 630, 470, 639, 479},
        // wide rows with vector stores: 17, 32, 33, 65 bytes, ragged or not
        {"17 bytes", 3 * 8 + 2, 0, 19 * 8 + 5, 3},
        {"32 bytes, whole", 8, 20, 8 + 32 * 8 - 1, 22},
        {"33 bytes", 1, 10, 32 * 8, 12},
        {"65 bytes", 3, 30, 64 * 8 + 2, 31},
        {"whole rows, left edge masked", 1, 0, 639, 479},
        {"whole rows, right edge masked", 0, 3, 633, 90},
        {"whole rows, both edges masked", 7, 31, 632, 100},
        {"whole rows, some rows", 2, 100, 637, 102},
        // nearly whole rows: the bytes between the rows are kept
        {"a byte short at each side", 8, 0, 631, 479},
        {"ragged, two bytes short", 13, 40, 620, 199},
        {"nine bytes between the rows", 40, 10, 607, 60},
    };
    // Every vector width the processor has, the widest first.
    for (int widest : {64, 32, 16}) {
        const int before = LimitFillVectors(widest);
        for (const RectCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", vectors up to " << widest);
            Clear(kBackground);
            FillRect(c.x1, c.y1, c.x2, c.y2, kInk);
            ExpectScreen([&](int x, int y) { return c.Holds(x, y); }, kInk, kBackground);
        }
        LimitFillVectors(before);
    }
}

TEST_F(ToolkitVideo, InvertedLinesDrawNothing) {
    Clear(kBackground);
    VLine(10, 20, 19, kInk);  // y2 < y1
    HLine(5, 3, 3, kInk);     // x2 < x1 inside one byte column
    HLine(20, 4, 3, kInk);    // x2 < x1 across byte columns
    ExpectScreen([](int, int) { return false; }, kInk, kBackground);
}

TEST_F(ToolkitVideo, OffScreenPixelsAreDropped) {
    Clear(kBackground);
    FillRect(-20, -5, 3, 1, kInk);
    FillRect(636, 478, 700, 600, kInk);
    PutPixel(-1, 0, kInk);
    PutPixel(640, 0, kInk);
    PutPixel(0, 480, kInk);
    ExpectScreen([](int x, int y) { return (x <= 3 && y <= 1) || (x >= 636 && y >= 478); }, kInk,
                 kBackground);
}

TEST_F(ToolkitVideo, DitherRectPaintsOddParityOnly) {
    const RectCase cases[] = {
        {"two by two", 0, 0, 1, 1},
        {"ragged", 3, 2, 20, 5},
        {"one byte column", 9, 9, 13, 12},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kBackground);
        DitherRect(c.x1, c.y1, c.x2, c.y2, kInk);
        ExpectScreen([&](int x, int y) { return c.Holds(x, y) && (x + y) % 2 == 1; }, kInk,
                     kBackground);
    }
    Clear(kBackground);
    DitherRect(0, 0, 1, 1, kInk);
    EXPECT_EQ(PixelAt(1, 0), kInk);
    EXPECT_EQ(PixelAt(0, 1), kInk);
    EXPECT_EQ(PixelAt(0, 0), kBackground);
    EXPECT_EQ(PixelAt(1, 1), kBackground);
}

TEST_F(ToolkitVideo, HighlightRectFlipsBitZeroAndUndoesItself) {
    Clear(FaceColour);
    DrawText(SystemFont, 12, 12, "Highlight", HighlightColour);
    const std::vector<uint8_t> before = ScreenPixels();
    HighlightRect(5, 8, 70, 30);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int was = before[y * 640 + x];
            const bool inside = x >= 5 && x <= 70 && y >= 8 && y <= 30;
            ASSERT_EQ(PixelAt(x, y), inside ? (was ^ 1) : was) << x << ", " << y;
        }
    }
    EXPECT_EQ(PixelAt(5, 8), 6);  // face turns into the highlight colour
    HighlightRect(5, 8, 70, 30);
    EXPECT_EQ(ScreenPixels(), before);
    // White text under a highlight becomes 14.
    HighlightRect(0, 0, 639, 479);
    bool sawText = false;
    for (int y = 8; y <= 30; ++y) {
        for (int x = 5; x <= 70; ++x) {
            sawText |= before[y * 640 + x] == 15 && PixelAt(x, y) == 14;
        }
    }
    EXPECT_TRUE(sawText);
}

// The lit pixels of the screen.
std::set<std::pair<int, int>> InkPixels(int background) {
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (PixelAt(x, y) != background) {
                ink.insert({x, y});
            }
        }
    }
    return ink;
}

// True when `to` can be reached from `from` through 8-connected ink pixels.
bool Connected(const std::set<std::pair<int, int>>& ink, std::pair<int, int> from,
               std::pair<int, int> to) {
    // A pixel enters seen when it is pushed, so it is pushed at most once and the search ends. The
    // start is taken as given and not looked up in ink; the line test asserts beforehand that both
    // end points are lit.
    std::set<std::pair<int, int>> seen = {from};
    std::vector<std::pair<int, int>> work = {from};
    while (!work.empty()) {
        const auto p = work.back();
        work.pop_back();
        if (p == to) {
            return true;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> q = {p.first + dx, p.second + dy};
                if (ink.count(q) && seen.insert(q).second) {
                    work.push_back(q);
                }
            }
        }
    }
    return false;
}

TEST_F(ToolkitVideo, DrawLineIsConnectedAndStaysInItsBox) {
    const RectCase cases[] = {
        {"point", 50, 60, 50, 60},    {"full width", 0, 10, 639, 10},
        {"steep", 300, 400, 310, 20}, {"shallow backwards", 600, 100, 17, 140},
        {"diagonal", 0, 0, 479, 479}, {"vertical up", 5, 479, 5, 0},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(0);
        DrawLine(c.x1, c.y1, c.x2, c.y2, 12);
        const auto ink = InkPixels(0);
        ASSERT_TRUE(ink.count({c.x1, c.y1}));
        ASSERT_TRUE(ink.count({c.x2, c.y2}));
        EXPECT_TRUE(Connected(ink, {c.x1, c.y1}, {c.x2, c.y2}));
        for (const auto& p : ink) {
            EXPECT_TRUE(p.first >= std::min(c.x1, c.x2) && p.first <= std::max(c.x1, c.x2) &&
                        p.second >= std::min(c.y1, c.y2) && p.second <= std::max(c.y1, c.y2))
                << p.first << ", " << p.second;
        }
        if (c.y1 == c.y2) {
            EXPECT_EQ(ink.size(), static_cast<size_t>(std::abs(c.x2 - c.x1) + 1));
        }
    }
}

struct Probe {
    int dx, dy;  // from the box's top-left corner; negative counts from the far edge + 1
    int colour;
};

void ExpectProbes(int x, int y, int w, int h, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        // Minus one is the last pixel inside the box: with x = 100 and w = 40, a dx of -1 gives
        // 139 and -2 gives 138.
        const int px = p.dx >= 0 ? x + p.dx : x + w + p.dx;
        const int py = p.dy >= 0 ? y + p.dy : y + h + p.dy;
        EXPECT_EQ(PixelAt(px, py), p.colour) << "probe (" << p.dx << ", " << p.dy << ")";
    }
}

TEST_F(ToolkitVideo, BevelsFollowTheirLineOrder) {
    const int x = 100, y = 50, w = 40, h = 20;
    Clear(1);
    DrawBevel(x, y, w, h);
    ExpectProbes(x, y, w, h,
                 {
                     {0, 0, 15},   // line 1
                     {-2, 0, 15},  // line 3 reaches x+w-2; line 6 starts one lower
                     {-1, 0, 8},   // line 5 owns the top-right corner
                     {-2, 1, 8},   // line 6 overwrites line 4's neighbour
                     {-3, 1, 15},  // end of line 4
                     {0, -1, 8},   // line 7 owns the bottom-left corner
                     {1, -2, 8},   // line 8 overwrites line 2's end
                     {0, -2, 15},  // end of line 1
                     {1, -3, 15},  // end of line 2
                     {2, 2, 1},    // the inside stays untouched
                     {-3, -3, 1},
                 });
    Clear(1);
    DrawBevelIn(x, y, w, h);
    ExpectProbes(x, y, w, h, {{0, 0, 0}, {-1, 0, 15}, {0, -1, 15}, {1, 1, 0}, {2, 2, 1}});
}

TEST_F(ToolkitVideo, BoxesFillTheirFaceAndOutlinesSkipCorners) {
    const int x = 200, y = 100, w = 30, h = 16;
    Clear(1);
    DrawRecessedBox(x, y, w, h);
    ExpectProbes(x, y, w, h, {{0, 0, 0}, {-1, -1, 15}, {2, 2, 7}, {-3, -3, 7}});
    Clear(1);
    DrawButtonBox(x, y, w, h);
    ExpectProbes(x, y, w, h,
                 {
                     {0, 0, 1},
                     {-1, 0, 1},
                     {0, -1, 1},
                     {-1, -1, 1},  // corners untouched
                     {1, 0, 0},
                     {0, 1, 0},
                     {-2, -1, 0},
                     {-1, -2, 0},  // outline
                     {1, 1, 15},
                     {-2, -2, 8},
                     {3, 3, 7},  // raised box inside
                 });
    Clear(1);
    FillDark(x, y, w, h);
    ExpectScreen([&](int px, int py) { return px >= x && px < x + w && py >= y && py < y + h; }, 8,
                 1);
}

TEST_F(ToolkitVideo, GroupFrameSetsItsCaptionIntoTheTopEdge) {
    const int x = 40, y = 60, w = 200, h = 80;
    Clear(FaceColour);
    DrawGroupFrame(x, y, w, h, "Ab");
    const int gapEnd = x + 5 + TextWidth(SystemFont, "Ab");  // 16 wide
    EXPECT_EQ(PixelAt(x, y), 8);
    EXPECT_EQ(PixelAt(x + 3, y), 8);
    EXPECT_EQ(PixelAt(gapEnd + 1, y), 8);
    EXPECT_EQ(PixelAt(gapEnd + 1, y + 1), 15);
    EXPECT_EQ(PixelAt(x + w - 1, y + h - 1), 15);
    EXPECT_EQ(PixelAt(x + w - 2, y + h - 2), 8);
    EXPECT_EQ(PixelAt(x + 1, y + 1), 15);
    // The gap is face-coloured apart from the black caption drawn across it.
    int captionInk = 0;
    for (int py = y - 8; py <= y + 8; ++py) {
        for (int px = x + 4; px <= gapEnd; ++px) {
            const int c = PixelAt(px, py);
            EXPECT_TRUE(c == FaceColour || c == 0) << px << ", " << py;
            captionInk += c == 0;
        }
    }
    EXPECT_GT(captionInk, 20);
}

// The boxes draw side-by-side lines in one pass; the picture must be that of their lines drawn
// one at a time in order, for every size, byte alignment and colour pair.
TEST_F(ToolkitVideo, BoxesAreTheirLinesDrawnOneByOne) {
    const auto bevel = [](int x, int y, int w, int h, int light, int dark) {
        VLine(x, y, y + h - 2, light);
        VLine(x + 1, y, y + h - 3, light);
        HLine(x + 1, y, x + w - 2, light);
        HLine(x, y + 1, x + w - 3, light);
        VLine(x + w - 1, y, y + h - 2, dark);
        VLine(x + w - 2, y + 1, y + h - 1, dark);
        HLine(x, y + h - 1, x + w - 1, dark);
        HLine(x + 1, y + h - 2, x + w - 1, dark);
    };
    const auto groupFrame = [](int x, int y, int w, int h) {
        HLine(x + 1, y + 1, x + w - 1, HighlightColour);
        HLine(x + 1, y + h - 1, x + w - 1, HighlightColour);
        VLine(x + 1, y + 1, y + h - 1, HighlightColour);
        VLine(x + w - 1, y + 1, y + h - 1, HighlightColour);
        HLine(x, y, x + w - 2, DarkColour);
        HLine(x, y + h - 2, x + w - 2, DarkColour);
        VLine(x, y, y + h - 2, DarkColour);
        VLine(x + w - 2, y, y + h - 2, DarkColour);
        FillRect(x + 4, y, x + 5, y + 1, FaceColour);  // an empty caption's gap
    };
    const auto pressed = [](int x, int y, int w, int h) {
        VLine(x, y, y + h - 2, DarkColour);
        VLine(x + 1, y, y + h - 3, DarkColour);
        HLine(x + 1, y, x + w - 2, DarkColour);
        HLine(x, y + 1, x + w - 3, DarkColour);
        FillRect(x + 2, y + 2, x + w - 1, y + h - 1, FaceColour);
    };
    int wrong = 0;
    for (int x : {-1, 8, 9, 13, 14, 15, 634}) {
        for (int w = 1; w <= 7; ++w) {
            for (int h = 1; h <= 5; ++h) {
                const int y = 200;
                const auto same = [&](const char* what, const std::function<void()>& drawn,
                                      const std::function<void()>& lines) {
                    Clear(kBackground);
                    lines();
                    const std::vector<uint8_t> expected = ScreenPlanes();
                    Clear(kBackground);
                    drawn();
                    if (ScreenPlanes() != expected && ++wrong <= 5) {
                        ADD_FAILURE() << what << " at x " << x << ", " << w << " x " << h;
                    }
                };
                same(
                    "bevel", [&] { DrawBevel(x, y, w, h); },
                    [&] { bevel(x, y, w, h, HighlightColour, DarkColour); });
                same(
                    "bevel in", [&] { DrawBevelIn(x, y, w, h); },
                    [&] { bevel(x, y, w, h, ShadowColour, HighlightColour); });
                same(
                    "group frame", [&] { DrawGroupFrame(x, y, w, h, ""); },
                    [&] { groupFrame(x, y, w, h); });
                same(
                    "pressed box", [&] { DrawPressedBox(x, y, w, h); },
                    [&] { pressed(x, y, w, h); });
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ToolkitVideo, LinePairIsItsTwoLinesInOrder) {
    const struct {
        int xa, xb, colourA, colourB;
    } cases[] = {{16, 17, kInk, kInk}, {17, 16, kInk, 3}, {23, 24, kInk, 3},
                 {20, 20, kInk, 3},    {-1, 0, kInk, 3},  {639, 640, kInk, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xa << ", " << c.xb);
        Clear(kBackground);
        VLine(c.xa, 470, 485, c.colourA);
        VLine(c.xb, 470, 485, c.colourB);
        const std::vector<uint8_t> expected = ScreenPlanes();
        Clear(kBackground);
        VLinePair(c.xa, c.xb, 470, 485, c.colourA, c.colourB);
        EXPECT_EQ(ScreenPlanes(), expected);
    }
}

// How many pixels of a window have the colour: exact pictures of small text.
int InkCount(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            n += PixelAt(x, y) == colour;
        }
    }
    return n;
}

TEST_F(ToolkitVideo, LabelsAndCaptionsSitWhereTheirPenSays) {
    // "I": ink in glyph columns 0..1 and rows 4..12, drawn at pen + 1 and y - 1.
    Clear(FaceColour);
    DrawLabel(100, 100, "I");
    EXPECT_EQ(InkCount(101, 103, 102, 111, 15), 18);  // white at (x, y)
    EXPECT_EQ(InkCount(103, 104, 103, 112, 0), 9);    // its black shadow one right, one down
    EXPECT_EQ(PixelAt(102, 112), 0);
    EXPECT_EQ(InkCount(90, 90, 120, 120, 15), 18);
    EXPECT_EQ(InkCount(90, 90, 120, 120, 0), 10);

    // A group frame's caption is black at (x + 5, y - 7), straddling the top edge.
    Clear(FaceColour);
    DrawGroupFrame(40, 60, 200, 80, "I");
    EXPECT_EQ(InkCount(46, 56, 47, 64, 0), 18);
    EXPECT_EQ(InkCount(41, 50, 60, 70, 0), 18);
}

TEST_F(ToolkitVideo, InitVideoKeepsAGraphicsModeItFinds) {
    struct ModeCase {
        int displayMode;
        int height;
        int modeChanged;
    };
    const ModeCase cases[] = {{0x10, 350, 0}, {0x12, 480, 0}, {3, 480, 1}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.displayMode);
        PlatformSetMode(c.displayMode);
        SetScreenSize(0x12);
        RequestedMode = 0x12;
        ModeChanged = 0;
        FrameColour = 9;
        EXPECT_EQ(InitVideo(), 0);
        EXPECT_EQ(ScreenWidth, 640);
        EXPECT_EQ(ScreenHeight, c.height);
        EXPECT_EQ(ModeChanged, c.modeChanged);
        EXPECT_EQ(FrameColour, 3);
        EXPECT_EQ(PlatformCurrentMode(), c.displayMode);  // never switches itself
        EXPECT_NE(SystemFont.Glyphs, nullptr);
    }
    // No usable mode.
    PlatformSetMode(3);
    RequestedMode = 0xFF;
    EXPECT_EQ(InitVideo(), 1);
    RequestedMode = 0x12;

    // RestoreVideo goes back to text mode only when the program changed it.
    ModeChanged = 1;
    PlatformSetMode(0x12);
    RestoreVideo();
    EXPECT_EQ(PlatformCurrentMode(), 3);
    EXPECT_EQ(ModeChanged, 0);
    EXPECT_EQ(SystemFont.Glyphs, nullptr);
    EXPECT_EQ(TextWidth(SystemFont, "Ab"), 0);  // measuring a freed font is harmless
    PlatformSetMode(0x12);
    RestoreVideo();
    EXPECT_EQ(PlatformCurrentMode(), 0x12);
    SetScreenSize(0x12);
}

TEST_F(ToolkitVideo, PaletteLoadsTheAttributeMappedRegisters) {
    uint8_t table[48];
    for (int i = 0; i < 48; ++i) {
        table[i] = static_cast<uint8_t>(i + 10);
    }
    SetDacEntry(6, 1, 2, 3);
    SetPalette16(table);
    const int dacOf[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int colour = 0; colour < 16; ++colour) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Video().dac[dacOf[colour]][k], colour * 3 + k + 10) << colour;
        }
    }
    EXPECT_EQ(Video().dac[6][0], 1);  // register 6 is not colour 6's

    uint8_t block[768];
    for (int i = 0; i < 768; ++i) {
        block[i] = static_cast<uint8_t>((i * 7) % 64);
    }
    SetDacBlock256(block);
    EXPECT_EQ(Video().dac[255][2], block[767]);
    EXPECT_EQ(Video().dac[100][1], block[301]);
}

}  // namespace
