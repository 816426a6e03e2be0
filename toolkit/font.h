// The two built-in bitmap fonts, text measuring and transparent text drawing.
#pragma once

#include <cstdint>

struct Font {
    uint8_t Rows;           // glyph height (16)
    uint8_t MaxWidth;       // widest advance; informational
    uint8_t First;          // first code in Glyphs
    uint8_t Last;           // last code in Glyphs
    const uint8_t* Glyphs;  // per code: advance byte, then Rows 16-bit rows (bit 15 = column 0)
    int32_t AllocatedSize;  // non-zero when Glyphs is heap memory to free
};

extern Font SystemFont;  // proportional: every label, button, title, list row, field
extern Font FixedFont;   // 7-pixel cells: the text viewer

constexpr int kMaxTabStops = 10;
extern int16_t TabStops[kMaxTabStops];  // pixel offsets from the text's start
extern int16_t TabCount;

int InitSystemFont();  // always 0
int InitFixedFont();   // always 0
void FreeFonts();      // releases the system font's glyphs

int CharWidth(const Font& font, int code);                        // in pixels
int TextWidth(const Font& font, const char* text);                // in pixels
int CharsThatFit(const Font& font, const char* text, int width);  // leading chars in `width`
int PrefixWidth(const Font& font, const char* text, int n);       // pixels of the first n
void SetTabStops(int count, const int16_t* stops);  // copies at most kMaxTabStops stops

// Whether the font draws the code as something: a space, or a glyph with ink.
bool DrawsGlyph(const Font& font, int code);
// Makes each character of text that the font would draw as nothing a '?' (a name from the
// host may hold characters the font has no glyph for).
void MarkMissingGlyphs(const Font& font, char* text);

// Draw and return the final pen x; maxWidth -1 means no limit. Hide the pointer.
int DrawTextClipped(const Font& font, int x, int y, const char* text, int colour, int maxWidth);
int DrawText(const Font& font, int x, int y, const char* text, int colour);
// The same as DrawTextClipped in `shadow` at (x + 1, y + 1) and then in `colour` at (x, y),
// in one pass; the final pen x of the second.
int DrawShadowedText(const Font& font, int x, int y, const char* text, int shadow, int colour,
                     int maxWidth);
int DrawFixedText(const Font& font, int x, int y, const char* text, int colour);
