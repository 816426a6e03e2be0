// Font metrics, the glyph art, measuring, clipping, tab stops and fixed-cell text.
#include "toolkit/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/screen.h"
#include "toolkit/font_glyphs.h"
#include "toolkit/text_cut.h"

namespace {

int Row(const Font& font, int code, int row) {
    const uint8_t* glyph = font.Glyphs + (code - font.First) * (2 * font.Rows + 1);
    return (glyph[1 + 2 * row] << 8) | glyph[2 + 2 * row];
}

// Bounding box of a glyph's ink; empty glyphs give top > bottom.
PixelBox InkOf(const Font& font, int code) {
    PixelBox box;
    for (int r = 0; r < font.Rows; ++r) {
        const int bits = Row(font, code, r);
        for (int k = 0; k < 16; ++k) {
            if (bits & (0x8000 >> k)) {
                box.Add(k, r);
            }
        }
    }
    return box;
}

class ToolkitFont : public ScreenTest {};

TEST_F(ToolkitFont, GlyphArtParsesWithoutFaults) {
    static uint8_t system[kSystemGlyphCount * kGlyphBytes];
    static uint8_t fixed[kFixedGlyphCount * kGlyphBytes];
    EXPECT_EQ(BuildSystemGlyphs(system), 0);
    EXPECT_EQ(BuildFixedGlyphs(fixed), 0);
    // A sheet line with a token too many, a stray character or a token too wide.
    const GlyphSheet bad[] = {
        {{'A', -1}, {"## ##", nullptr}},       {{'B', 'C', -1}, {"##", nullptr}},
        {{'D', -1}, {"#x#", nullptr}},         {{'E', -1}, {"#################", nullptr}},
        {{'F', -1}, {"#", "#", "#", nullptr}},  // past the last row when starting at 14
    };
    for (const GlyphSheet& sheet : bad) {
        EXPECT_GT(ParseGlyphSheets(&sheet, 1, 14, 0, 255, system), 0) << sheet.codes[0];
    }
}

TEST_F(ToolkitFont, SystemFontMetrics) {
    EXPECT_EQ(SystemFont.Rows, 16);
    EXPECT_EQ(SystemFont.MaxWidth, 12);
    EXPECT_EQ(SystemFont.First, 0);
    EXPECT_EQ(SystemFont.Last, 255);
    EXPECT_EQ(SystemFont.AllocatedSize, 0);
    // Every screen's layout rests on these: the advances of 32..127, sixteen codes a row.
    const int asciiWidths[96] = {
        4,  4, 7, 10, 7, 11, 9, 5,  5, 5, 7, 8, 4, 6,  4, 7,  // space ! " # $ % & ' ( ) * + , - . /
        8,  8, 8, 8,  8, 8,  8, 8,  8, 8, 4, 4, 7, 7,  7, 8,  // 0-9 : ; < = > ?
        12, 8, 8, 8,  8, 7,  7, 8,  8, 4, 8, 9, 7, 12, 9, 8,  // @ A-O
        8,  8, 8, 7,  8, 8,  8, 12, 8, 8, 8, 6, 7, 6,  7, 7,  // P-Z [ \ ] ^ _
        4,  8, 8, 7,  8, 8,  7, 8,  8, 4, 7, 8, 4, 12, 8, 8,  // ` a-o
        8,  8, 7, 7,  6, 8,  8, 12, 8, 8, 8, 6, 4, 6,  8, 4,  // p-z { | } ~ 127
    };
    for (int code = 32; code <= 127; ++code) {
        EXPECT_EQ(CharWidth(SystemFont, code), asciiWidths[code - 32]) << code;
    }
    const struct {
        int code, width;
    } others[] = {{24, 8}, {25, 8}, {129, 8}, {130, 8}, {132, 8}, {135, 7}, {137, 8}, {138, 8},
                  {0, 1},  {9, 1},  {31, 1},  {128, 1}, {131, 1}, {136, 1}, {200, 1}, {255, 1}};
    for (const auto& w : others) {
        EXPECT_EQ(CharWidth(SystemFont, w.code), w.width) << w.code;
    }
    const std::vector<int> specials = {24, 25, 129, 130, 132, 135, 137, 138};
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const PixelBox ink = InkOf(SystemFont, code);
        const bool drawn = (code > 32 && code < 127) ||
                           std::find(specials.begin(), specials.end(), code) != specials.end();
        if (!drawn) {
            EXPECT_GT(ink.top, ink.bottom) << "must be empty";
            continue;
        }
        ASSERT_LE(ink.top, ink.bottom) << "no art";
        EXPECT_GE(ink.top, 2);
        EXPECT_LE(ink.bottom, 15);
        EXPECT_LE(ink.right, 11);
        // Ink stays inside the advance, so neighbours never overlap.
        EXPECT_LT(ink.right, CharWidth(SystemFont, code));
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
            EXPECT_EQ(ink.top, 4);
            EXPECT_EQ(ink.bottom, 12);
        }
    }
    EXPECT_EQ(InkOf(SystemFont, 'g').bottom, 15);
}

TEST_F(ToolkitFont, FixedFontMetrics) {
    EXPECT_EQ(FixedFont.First, 32);
    EXPECT_EQ(FixedFont.Last, 255);
    EXPECT_EQ(FixedFont.MaxWidth, 8);
    for (int code = 32; code <= 255; ++code) {
        SCOPED_TRACE(code);
        const PixelBox ink = InkOf(FixedFont, code);
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(Row(FixedFont, code, r) & 0x01FF, 0) << "column 7 and beyond clear";
        }
        if (code == 32 || code == 255) {
            EXPECT_GT(ink.top, ink.bottom);
            continue;
        }
        ASSERT_LE(ink.top, ink.bottom) << "no art";
        EXPECT_GE(ink.top, 3);
        EXPECT_LE(ink.bottom, 13);
    }
}

TEST_F(ToolkitFont, PreparingTwiceGivesTheSameTables) {
    const std::vector<uint8_t> first(SystemFont.Glyphs, SystemFont.Glyphs + 256 * 33);
    const std::vector<uint8_t> fixedFirst(FixedFont.Glyphs, FixedFont.Glyphs + 224 * 33);
    InitSystemFont();
    InitFixedFont();
    EXPECT_EQ(std::vector<uint8_t>(SystemFont.Glyphs, SystemFont.Glyphs + 256 * 33), first);
    EXPECT_EQ(std::vector<uint8_t>(FixedFont.Glyphs, FixedFont.Glyphs + 224 * 33), fixedFirst);
}

TEST_F(ToolkitFont, Measuring) {
    EXPECT_EQ(TextWidth(SystemFont, ""), 0);
    EXPECT_EQ(TextWidth(SystemFont, "Ab"), 16);
    EXPECT_EQ(TextWidth(SystemFont, "a\tb"), 17);  // a tab counts with its glyph width
    const struct {
        const char* text;
        int width, fit;
    } fits[] = {{"iii", 8, 2}, {"iii", 7, 1}, {"iii", 12, 3}, {"iii", 100, 3},
                {"iii", 3, 0}, {"", 10, 0},   {"Mi", 16, 2},  {"Mi", 15, 1}};
    for (const auto& f : fits) {
        EXPECT_EQ(CharsThatFit(SystemFont, f.text, f.width), f.fit) << f.text << " " << f.width;
    }
    EXPECT_EQ(PrefixWidth(SystemFont, "Ab", 0), 0);
    EXPECT_EQ(PrefixWidth(SystemFont, "Ab", 1), 8);
    EXPECT_EQ(PrefixWidth(SystemFont, "Ab", 5), 16);
    // Codes the fixed font lacks measure nothing instead of reading before its table.
    EXPECT_EQ(CharWidth(FixedFont, 10), 0);
    EXPECT_EQ(CharWidth(FixedFont, 'A'), 7);
}

// Text from the host keeps what the font draws and shows a '?' for the rest, never a
// character drawn as nothing.
TEST_F(ToolkitFont, MissingGlyphsAreMarked) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Scythe 2 (v1.3)", "Scythe 2 (v1.3)"},
        {"Caf\x82", "Caf\x82"},     // e-acute has a glyph
        {"\xC3\xA9t\xE9", "??t?"},  // UTF-8 bytes and a CP437 letter without one
        {"a\x01"
         "b",
         "a?b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.text);
        MarkMissingGlyphs(SystemFont, text);
        EXPECT_STREQ(text, c.shown) << c.text;
    }
}

TEST_F(ToolkitFont, GlyphsLandOnePixelRightAndOneRowUp) {
    const int pen = DrawText(SystemFont, 0, 20, "M", 15);
    EXPECT_EQ(pen, 12);
    const PixelBox ink = ScreenInk(0);
    EXPECT_EQ(ink.left, 1);  // glyph column 0 at pen + 1
    EXPECT_EQ(ink.top, 23);  // glyph row 4 at y - 1 + 4
    EXPECT_EQ(ink.bottom, 31);
    // Only ink is written: the background survives around and inside the glyph.
    Clear(5);
    DrawText(SystemFont, 100, 100, "O", 15);
    EXPECT_EQ(PixelAt(104, 107), 5);  // inside the O
    EXPECT_EQ(PixelAt(100, 100), 5);
}

TEST_F(ToolkitFont, ClippingStopsAtTheGlyphThatReachesTheLimit) {
    const int x = 50;
    EXPECT_EQ(DrawTextClipped(SystemFont, x, 40, "MMM", 15, 20), x + 24);
    const PixelBox ink = ScreenInk(0);
    EXPECT_EQ(ink.left, x + 1);
    EXPECT_LE(ink.right, x + 11);  // only the first M
    Clear(0);
    EXPECT_EQ(DrawTextClipped(SystemFont, x, 40, "MMM", 15, 24), x + 24);
    EXPECT_LE(ScreenInk(0).right, x + 11);
    EXPECT_EQ(DrawTextClipped(SystemFont, x, 40, "MMM", 15, -1), x + 36);
    EXPECT_EQ(DrawTextClipped(SystemFont, x, 40, "", 15, 10), x);
}

// A path too wide shows "..." and as much of its end as fits whole; one that fits is drawn as
// DrawTextClipped draws it.
TEST_F(ToolkitFont, TextEndKeepsTheFileName) {
    const int x = 50;
    const int width = 142;
    const char* path = "C:\\GAMES\\DOOM\\WADS\\LONGNAME.WAD";
    char cut[64];
    const std::string shown = CutTextToWidth(SystemFont, path, 0, width - 1, cut, sizeof cut);
    ASSERT_EQ(shown.rfind("...", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 12), "LONGNAME.WAD");
    EXPECT_LE(TextWidth(SystemFont, shown.c_str()), width - 1);
    const std::string end = shown.substr(3);
    const std::string full = path;
    const std::string longer = "..." + full.substr(full.size() - end.size() - 1);
    EXPECT_GT(TextWidth(SystemFont, longer.c_str()), width - 1);

    DrawTextEnd(SystemFont, x, 40, path, 15, width);
    const std::vector<uint8_t> drawn = ScreenPixels();
    Clear(0);
    DrawTextClipped(SystemFont, x, 40, shown.c_str(), 15, -1);
    EXPECT_EQ(ScreenPixels(), drawn);  // nothing of the shown end is clipped
    EXPECT_LT(ScreenInk(0).right, x + width);

    Clear(0);
    DrawTextEnd(SystemFont, x, 40, "B.WAD", 15, width);
    const std::vector<uint8_t> shortDrawn = ScreenPixels();
    Clear(0);
    DrawTextClipped(SystemFont, x, 40, "B.WAD", 15, width);
    EXPECT_EQ(ScreenPixels(), shortDrawn);
    EXPECT_EQ(std::string(CutTextToWidth(SystemFont, "B.WAD", 0, width - 1, cut, sizeof cut)),
              "B.WAD");
}

TEST_F(ToolkitFont, TabStops) {
    // No stops: every tab goes to TabStops[0].
    const int16_t one[] = {40};
    SetTabStops(1, one);
    SetTabStops(0, one);
    EXPECT_EQ(TabCount, 0);
    EXPECT_EQ(DrawText(SystemFont, 10, 10, "\tA\tB", 15), 10 + 40 + 8);

    // Three stops: the index advances until it reaches the last one.
    const int16_t three[] = {0, 100, 200};
    SetTabStops(3, three);
    Clear(0);
    EXPECT_EQ(DrawText(SystemFont, 10, 10, "a\tb\tc\td", 15), 10 + 200 + 8);
    const std::vector<uint8_t> tabbed = ScreenPixels();
    Clear(0);
    DrawText(SystemFont, 10, 10, "a", 15);
    DrawText(SystemFont, 10, 10, "b", 15);
    DrawText(SystemFont, 110, 10, "c", 15);
    DrawText(SystemFont, 210, 10, "d", 15);
    EXPECT_EQ(ScreenPixels(), tabbed);
    EXPECT_EQ(DrawText(SystemFont, 10, 10, "\t\t\t\tz", 15), 10 + 200 + 8);

    // A tab past the limit stops the text.
    EXPECT_EQ(DrawTextClipped(SystemFont, 10, 10, "a\t\t\tb", 15, 150), 10 + 200);

    // More than ten stops are cut to ten.
    const int16_t many[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    SetTabStops(12, many);
    EXPECT_EQ(TabCount, 10);
    EXPECT_EQ(TabStops[9], 10);
}

TEST_F(ToolkitFont, FixedTextUsesSevenPixelCells) {
    EXPECT_EQ(DrawFixedText(FixedFont, 20, 30, "a\nb", 15), 34);
    const std::vector<uint8_t> withNewline = ScreenPixels();
    Clear(0);
    DrawFixedText(FixedFont, 20, 30, "a", 15);
    DrawFixedText(FixedFont, 27, 30, "b", 15);
    EXPECT_EQ(ScreenPixels(), withNewline);

    EXPECT_EQ(DrawFixedText(FixedFont, 0, 0, "\tx", 15), 63);
    EXPECT_EQ(DrawFixedText(FixedFont, 0, 0, "\x01\x1f", 15), 0);  // control codes skipped

    // Capitals start on row 3 of the glyph, drawn at screen row y.
    Clear(0);
    DrawFixedText(FixedFont, 0, 100, "H", 15);
    const PixelBox ink = ScreenInk(0);
    EXPECT_EQ(ink.top, 100);
    EXPECT_EQ(ink.bottom, 107);
    EXPECT_EQ(ink.left, 1);
}

TEST_F(ToolkitFont, TextCutByTheScreenEdgeKeepsItsVisiblePart) {
    // Drawn partly off the left and the right edge, then 100 pixels further in: the
    // visible pixels agree.
    DrawText(SystemFont, -30, 50, "Left edge", 15);
    DrawText(SystemFont, 600, 80, "Right edge WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 15);
    const std::vector<uint8_t> cut = ScreenPixels();
    Clear(0);
    DrawText(SystemFont, 70, 50, "Left edge", 15);
    DrawText(SystemFont, 500, 80, "Right edge", 15);
    for (int y = 40; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(cut[y * 640 + x], PixelAt(x + 100, y)) << x << ", " << y;
            ASSERT_EQ(cut[y * 640 + 540 + x], PixelAt(440 + x, y)) << x << ", " << y;
        }
    }
    // Below the last row and past the last column nothing is written.
    const std::string longText(200, 'W');
    DrawFixedText(FixedFont, 630, 475, longText.c_str(), 15);
    DrawText(SystemFont, 630, 476, longText.c_str(), 15);
    EXPECT_GT(ScreenInk(0).bottom, 470);
}

// A shadowed text is drawn in one pass; it must be the shadow drawn first and the text over
// it, wherever the text meets a boundary of the masks' words or the screen's edges, clipped
// or not, over a background the shadow does not clear.
TEST_F(ToolkitFont, ShadowedTextIsItsShadowThenItsText) {
    const char* const texts[] = {"Wj|W", "Level 9-16", "MMMMMMMM\tW"};
    int wrong = 0;
    for (const char* text : texts) {
        for (int x : {-9, -1, 0, 40, 47, 48, 55, 56, 62, 63, 64, 111, 112, 120, 600, 630, 639}) {
            for (int maxWidth : {-1, 17}) {
                for (int y : {-8, 100, 470}) {
                    Clear(5);
                    DrawTextClipped(SystemFont, x + 1, y + 1, text, 0, maxWidth);
                    const int pen = DrawTextClipped(SystemFont, x, y, text, 15, maxWidth);
                    const std::vector<uint8_t> expected = ScreenPlanes();
                    Clear(5);
                    EXPECT_EQ(DrawShadowedText(SystemFont, x, y, text, 0, 15, maxWidth), pen);
                    if (ScreenPlanes() != expected && ++wrong <= 5) {
                        ADD_FAILURE() << text << " at " << x << ", " << y << ", limit " << maxWidth;
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Gathered texts are kept; a kept text must draw as a fresh one does. A text padded with
// spaces past what is kept is gathered afresh every time and has the same ink. The draws
// outnumber what is kept and repeat texts at one place with and without a limit.
TEST_F(ToolkitFont, KeptTextsDrawAsFreshOnes) {
    const std::string pad(60, ' ');
    int wrong = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 400; ++i) {
            const std::string text = "Label " + std::to_string(i % 100);
            const int x = 3 + (i % 4) * 97;
            const int limit = (i / 100) % 2 ? 25 : -1;
            Clear(5);
            DrawTextClipped(SystemFont, x, 100, (text + pad).c_str(), 15, limit);
            const std::vector<uint8_t> expected = ScreenPlanes();
            Clear(5);
            DrawTextClipped(SystemFont, x, 100, text.c_str(), 15, limit);
            if (ScreenPlanes() != expected && ++wrong <= 5) {
                ADD_FAILURE() << text << " at " << x << ", limit " << limit;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
