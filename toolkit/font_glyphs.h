// The built-in glyph tables of the two fonts, filled from their text art.
#pragma once

#include <cstdint>

constexpr int kGlyphRows = 16;
constexpr int kGlyphBytes = 1 + 2 * kGlyphRows;  // advance, then rows high byte first

constexpr int kSystemFirst = 0;
constexpr int kSystemLast = 255;
constexpr int kFixedFirst = 32;
constexpr int kFixedLast = 255;
constexpr int kSystemGlyphCount = kSystemLast - kSystemFirst + 1;
constexpr int kFixedGlyphCount = kFixedLast - kFixedFirst + 1;

// A block of glyphs drawn side by side: `codes` ends with -1; each line of `art` holds one
// space-separated token per code ('#' ink, '.' blank, column 0 first) for successive rows
// starting at the sheet's first row.
struct GlyphSheet {
    int codes[16];
    const char* art[16];
};

// Parses `count` sheets into `table` (entry for code c at (c - first) * kGlyphBytes),
// OR-ing the art into the rows from `firstRow` on. Returns the number of malformed lines.
int ParseGlyphSheets(const GlyphSheet* sheets, int count, int firstRow, int first, int last,
                     uint8_t* table);

// Fill the tables; each returns the number of malformed art lines (0 when all is well).
int BuildSystemGlyphs(uint8_t table[kSystemGlyphCount * kGlyphBytes]);
int BuildFixedGlyphs(uint8_t table[kFixedGlyphCount * kGlyphBytes]);
