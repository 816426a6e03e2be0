// The text fast path under the fonts' drawing calls: a call's glyphs are gathered as bit masks
// (one colour drawn transparently, so their union is the same picture), then written to the
// four planes a word at a time. A screen's labels come back at the same places, so the masks
// of recent texts are kept.
#pragma once

#include <cstdint>

#include "toolkit/font.h"

// The glyph entry of `code`, or null when the font does not hold it. Inline: measuring calls
// it for every character.
inline const uint8_t* GlyphOf(const Font& font, int code) {
    if (!font.Glyphs || code < font.First || code > font.Last) {
        return nullptr;
    }
    return font.Glyphs + (code - font.First) * (2 * font.Rows + 1);
}

// The built-in tables, whose rows are kept apart from their records for drawing.
enum class BuiltFont { System, Fixed };

// Keeps the rows of the freshly built table `table` (`count` glyphs) of `which`.
void CacheGlyphRows(BuiltFont which, const uint8_t* table, int count);

// Gathers the glyphs DrawTextClipped draws at (x, y), maxWidth -1 for no limit; the final
// pen x.
int GatherText(const Font& font, int x, int y, const char* text, int maxWidth);
// Gathers the 7-pixel cells DrawFixedText draws at (x, y); the final pen x.
int GatherFixedText(const Font& font, int x, int y, const char* text);

// Write the gathered masks, rows off the screen dropped, and leave them empty for the next
// call: in `colour`; or in `shadow` one pixel right and one row down and then in `colour`
// where they are, in one pass with the result of the two writes in that order.
void EndText(int colour);
void EndShadowedText(int shadow, int colour);
