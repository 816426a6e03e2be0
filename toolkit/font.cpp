// The two bitmap fonts: preparing them, measuring text and drawing it transparently.
#include "toolkit/font.h"

#include <cstring>

#include "toolkit/font_glyphs.h"
#include "toolkit/input.h"
#include "toolkit/text_masks.h"

Font SystemFont = {};
Font FixedFont = {};

int16_t TabStops[kMaxTabStops] = {};
int16_t TabCount = 0;

// ---------------------------------------------------------------- preparation

namespace {

// The glyph tables, rebuilt from the art on every preparation so a repeated call gives
// the same tables.
uint8_t systemGlyphs[kSystemGlyphCount * kGlyphBytes];
uint8_t fixedGlyphs[kFixedGlyphCount * kGlyphBytes];

// Caches the rows of a freshly built table and points `font` at the table.
void UseBuiltTable(Font& font, BuiltFont which, const uint8_t* glyphs, int count, int maxWidth,
                   int first, int last) {
    CacheGlyphRows(which, glyphs, count);
    font.Rows = kGlyphRows;
    font.MaxWidth = static_cast<uint8_t>(maxWidth);
    font.First = static_cast<uint8_t>(first);
    font.Last = static_cast<uint8_t>(last);
    font.Glyphs = glyphs;
    font.AllocatedSize = 0;
}

}  // namespace

int InitSystemFont() {
    BuildSystemGlyphs(systemGlyphs);
    UseBuiltTable(SystemFont, BuiltFont::System, systemGlyphs, kSystemGlyphCount, 12, kSystemFirst,
                  kSystemLast);
    return 0;
}

int InitFixedFont() {
    BuildFixedGlyphs(fixedGlyphs);
    // Column 7 (bit 8 of a row, the low bit of its high byte) is cleared so neighbouring
    // 7-pixel cells never touch.
    for (int g = 0; g < kFixedGlyphCount; ++g) {
        for (int r = 0; r < kGlyphRows; ++r) {
            fixedGlyphs[g * kGlyphBytes + 1 + 2 * r] &= 0xFE;
        }
    }
    UseBuiltTable(FixedFont, BuiltFont::Fixed, fixedGlyphs, kFixedGlyphCount, 8, kFixedFirst,
                  kFixedLast);
    return 0;
}

void FreeFonts() {
    if (SystemFont.AllocatedSize != 0) {
        delete[] SystemFont.Glyphs;
        SystemFont.AllocatedSize = 0;
    }
    SystemFont.Glyphs = nullptr;
}

// ---------------------------------------------------------------- measuring

int CharWidth(const Font& font, int code) {
    const uint8_t* glyph = GlyphOf(font, code);
    return glyph ? glyph[0] : 0;
}

bool DrawsGlyph(const Font& font, int code) {
    const uint8_t* glyph = GlyphOf(font, code);
    if (glyph == nullptr) {
        return false;
    }
    for (int i = 1; i < kGlyphBytes; ++i) {
        if (glyph[i] != 0) {
            return true;
        }
    }
    return code == ' ';
}

void MarkMissingGlyphs(const Font& font, char* text) {
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (!DrawsGlyph(font, static_cast<unsigned char>(*p))) {
            *p = '?';
        }
    }
}

int TextWidth(const Font& font, const char* text) {
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        width += CharWidth(font, *p);
    }
    return width;
}

int CharsThatFit(const Font& font, const char* text, int width) {
    int count = 0;
    int sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        sum += CharWidth(font, *p);
        if (sum > width) {
            break;
        }
        ++count;
    }
    return count;
}

int PrefixWidth(const Font& font, const char* text, int n) {
    int width = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; p && i < n && p[i]; ++i) {
        width += CharWidth(font, p[i]);
    }
    return width;
}

void SetTabStops(int count, const int16_t* stops) {
    if (count < 0) {
        count = 0;
    }
    if (count > kMaxTabStops) {
        count = kMaxTabStops;
    }
    for (int i = 0; i < count; ++i) {
        TabStops[i] = stops[i];
    }
    TabCount = static_cast<int16_t>(count);
}

// ---------------------------------------------------------------- drawing

int DrawTextClipped(const Font& font, int x, int y, const char* text, int colour, int maxWidth) {
    HidePointer();
    const int pen = GatherText(font, x, y, text, maxWidth);
    EndText(colour);
    ShowPointer();
    return pen;
}

int DrawShadowedText(const Font& font, int x, int y, const char* text, int shadow, int colour,
                     int maxWidth) {
    HidePointer();
    int pen;
    if (x < 0) {
        // Ink left of the screen would be dropped, though its shadow may show.
        GatherText(font, x + 1, y + 1, text, maxWidth);
        EndText(shadow);
        pen = GatherText(font, x, y, text, maxWidth);
        EndText(colour);
    } else {
        pen = GatherText(font, x, y, text, maxWidth);
        EndShadowedText(shadow, colour);
    }
    ShowPointer();
    return pen;
}

int DrawText(const Font& font, int x, int y, const char* text, int colour) {
    return DrawTextClipped(font, x, y, text, colour, -1);
}

int DrawFixedText(const Font& font, int x, int y, const char* text, int colour) {
    HidePointer();
    const int pen = GatherFixedText(font, x, y, text);
    EndText(colour);
    ShowPointer();
    return pen;
}

// ---------------------------------------------------------------- art parsing

int ParseGlyphSheets(const GlyphSheet* sheets, int count, int firstRow, int first, int last,
                     uint8_t* table) {
    int malformed = 0;
    for (int s = 0; s < count; ++s) {
        const GlyphSheet& sheet = sheets[s];
        int codeCount = 0;
        while (codeCount < 16 && sheet.codes[codeCount] >= 0) {
            ++codeCount;
        }
        for (int line = 0; line < 16 && sheet.art[line]; ++line) {
            const int row = firstRow + line;
            const char* p = sheet.art[line];
            int token = 0;
            while (*p) {
                while (*p == ' ') {
                    ++p;
                }
                if (!*p) {
                    break;
                }
                const int code = token < codeCount ? sheet.codes[token] : -1;
                int column = 0;
                int bits = 0;
                bool bad = false;
                for (; *p && *p != ' '; ++p, ++column) {
                    if (*p == '#' && column < 16) {
                        bits |= 0x8000 >> column;
                    } else if (*p != '.' || column >= 16) {
                        bad = true;
                    }
                }
                if (bad || code < first || code > last || row >= kGlyphRows) {
                    ++malformed;
                } else {
                    uint8_t* entry = table + (code - first) * kGlyphBytes;
                    entry[1 + 2 * row] |= static_cast<uint8_t>(bits >> 8);
                    entry[2 + 2 * row] |= static_cast<uint8_t>(bits);
                }
                ++token;
            }
            if (token != codeCount) {
                ++malformed;
            }
        }
    }
    return malformed;
}
