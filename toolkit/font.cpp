// The two bitmap fonts: preparing them, measuring text and drawing it transparently.
#include "toolkit/font.h"

#include <cstring>

#include "platform/platform.h"
#include "toolkit/font_glyphs.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

Font SystemFont = {};
Font FixedFont = {};

int16_t TabStops[kMaxTabStops] = {};
int16_t TabCount = 0;

namespace {

constexpr int kNoLimit = 30000;
constexpr int kFixedCell = 7;
constexpr int kFixedTab = 56;

// The glyph tables, rebuilt from the art on every preparation so a repeated call gives
// the same tables.
uint8_t systemGlyphs[kSystemGlyphCount * kGlyphBytes];
uint8_t fixedGlyphs[kFixedGlyphCount * kGlyphBytes];

// The built-in tables' rows as words, with each glyph's first and last row that has ink, so
// drawing skips the empty rows and the byte order.
struct GlyphRows {
    uint16_t bits[kSystemGlyphCount][kGlyphRows];
    uint8_t firstInk[kSystemGlyphCount];  // kGlyphRows when the glyph is empty
    uint8_t lastInk[kSystemGlyphCount];
};
GlyphRows systemRows;
GlyphRows fixedRows;

void BuildGlyphRows(const uint8_t* table, int count, GlyphRows& rows) {
    for (int g = 0; g < count; ++g) {
        const uint8_t* glyph = table + g * kGlyphBytes;
        rows.firstInk[g] = kGlyphRows;
        rows.lastInk[g] = 0;
        for (int r = 0; r < kGlyphRows; ++r) {
            const uint16_t bits = static_cast<uint16_t>(glyph[1 + 2 * r] << 8 | glyph[2 + 2 * r]);
            rows.bits[g][r] = bits;
            if (bits != 0) {
                rows.firstInk[g] = rows.firstInk[g] < r ? rows.firstInk[g] : static_cast<uint8_t>(r);
                rows.lastInk[g] = static_cast<uint8_t>(r);
            }
        }
    }
}

// The glyph entry of `code`, or null when the font does not hold it.
const uint8_t* GlyphOf(const Font& font, int code) {
    if (!font.Glyphs || code < font.First || code > font.Last) {
        return nullptr;
    }
    return font.Glyphs + (code - font.First) * (2 * font.Rows + 1);
}

int GlyphRow(const uint8_t* glyph, int row) {
    return (glyph[1 + 2 * row] << 8) | glyph[2 + 2 * row];
}

// One call's text gathered as bit masks per glyph row and byte column before it is written:
// a single colour drawn transparently, so the union of the glyphs is the same picture, and
// a row of masks is written eight bytes at a time instead of a glyph byte at a time.
struct TextMasks {
    // Zero outside a drawing call; each row has a tail of zeros, so a row is read and a glyph
    // row is merged a word at a time without bounds on the last columns.
    uint8_t rows[kGlyphRows][kPlaneRowBytes + 8];
    int top = 0;                               // screen y of glyph row 0
    int firstColumn = kPlaneRowBytes;          // the byte columns used, first > last when none
    int lastColumn = -1;
};

TextMasks pending;  // the text of the drawing call under way

void BeginText(int top) {
    pending.top = top;
    pending.firstColumn = kPlaneRowBytes;
    pending.lastColumn = -1;
}

// Adds glyph rows firstRow..lastRow with column k of a row at screen x left + 1 + k; columns
// off the screen are dropped.
void AddGlyph(const Font& font, const uint8_t* glyph, int left, int firstRow, int lastRow) {
    const int pitch = ScreenWidth >> 3;
    const int columns = pitch < kPlaneRowBytes ? pitch : kPlaneRowBytes;
    // Floor division, also for pens left of the screen.
    const int byteColumn = left >= 0 ? left >> 3 : -((7 - left) >> 3);
    const int shift = 7 - (left - byteColumn * 8);
    const int from = byteColumn < 0 ? 0 : byteColumn;
    const int to = byteColumn + 2 < columns ? byteColumn + 2 : columns - 1;
    if (from > to) {
        return;
    }
    pending.firstColumn = from < pending.firstColumn ? from : pending.firstColumn;
    pending.lastColumn = to > pending.lastColumn ? to : pending.lastColumn;
    int rows = font.Rows < kGlyphRows ? font.Rows : kGlyphRows;
    const GlyphRows* cache = font.Glyphs == systemGlyphs  ? &systemRows
                             : font.Glyphs == fixedGlyphs ? &fixedRows
                                                          : nullptr;
    const int index = static_cast<int>(glyph - font.Glyphs) / kGlyphBytes;
    if (cache != nullptr) {
        firstRow = firstRow > cache->firstInk[index] ? firstRow : cache->firstInk[index];
        rows = rows < cache->lastInk[index] + 1 ? rows : cache->lastInk[index] + 1;
    }
    const bool whole = byteColumn >= 0 && byteColumn + 2 < columns;
    if (cache != nullptr && whole) {
        // The common case in a tight loop: a built-in glyph wholly on the screen.
        const uint16_t* bits = cache->bits[index];
        const int end = lastRow < rows - 1 ? lastRow : rows - 1;
        uint8_t* to = pending.rows[0] + byteColumn;
        for (int r = firstRow; r <= end; ++r) {
            if (bits[r] == 0) {
                continue;
            }
            uint32_t word;
            std::memcpy(&word, to + r * sizeof pending.rows[0], 4);
            word |= ScreenOrderWord(static_cast<uint32_t>(bits[r]) << shift);
            std::memcpy(to + r * sizeof pending.rows[0], &word, 4);
        }
        return;
    }
    // Glyphs of other tables, or partly off the screen: byte by byte.
    for (int r = firstRow; r <= lastRow && r < rows; ++r) {
        const int bits = cache != nullptr ? cache->bits[index][r] : GlyphRow(glyph, r);
        if (bits == 0) {
            continue;
        }
        const uint32_t wide = static_cast<uint32_t>(bits) << shift;
        for (int column = from; column <= to; ++column) {
            pending.rows[r][column] |= static_cast<uint8_t>(wide >> (16 - 8 * (column - byteColumn)));
        }
    }
}

// Set/reset of `count` (at most 8) bytes of every plane from `at`: the bits of `shadowMask`
// outside `mask` take `shadowInk`, the bits of `mask` take `ink` (one write for a text drawn
// over its shadow; a shadowMask of 0 is plain text). Masks are in memory byte order.
inline void WriteMaskWord(VideoMemory& video, int at, int count, uint64_t mask,
                          uint64_t shadowMask, const uint64_t ink[4],
                          const uint64_t shadowInk[4]) {
    const uint64_t shadowOnly = shadowMask & ~mask;
    const uint64_t both = mask | shadowMask;
    // A whole word is the common case: a fixed size lets the copies become single moves.
    const size_t n = static_cast<size_t>(count);
    for (int plane = 0; plane < 4; ++plane) {
        uint64_t bytes = 0;
        if (n == 8) {
            std::memcpy(&bytes, video.planes[plane] + at, 8);
        } else {
            std::memcpy(&bytes, video.planes[plane] + at, n);
        }
        bytes = (bytes & ~both) | (shadowOnly & shadowInk[plane]) | (mask & ink[plane]);
        if (n == 8) {
            std::memcpy(video.planes[plane] + at, &bytes, 8);
        } else {
            std::memcpy(video.planes[plane] + at, &bytes, n);
        }
    }
}

// Writes the gathered masks in `colour` under set/reset, rows off the screen dropped, and
// leaves the masks zero for the next call. Past the used columns the masks are zero, so whole
// words change nothing there.
void EndText(int colour) {
    if (pending.firstColumn > pending.lastColumn) {
        return;
    }
    VideoMemory& video = Video();
    const int pitch = ScreenWidth >> 3;
    const int screenRows = ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
    uint64_t ink[4];
    for (int plane = 0; plane < 4; ++plane) {
        ink[plane] = (colour & (1 << plane)) ? ~uint64_t{0} : 0;
    }
    const int first = pending.firstColumn;
    const int width = pending.lastColumn - first + 1;
    const uint64_t zero = 0;
    for (int r = 0; r < kGlyphRows; ++r) {
        uint8_t* masks = pending.rows[r] + first;
        const int y = pending.top + r;
        const bool shown = y >= 0 && y < screenRows;
        const int offset = y * pitch + first;
        for (int c = 0; c < width; c += 8) {
            // Each word of masks is read and cleared for the next call (the row's zero tail
            // takes what lies past its end).
            uint64_t mask;
            std::memcpy(&mask, masks + c, 8);
            std::memcpy(masks + c, &zero, 8);
            if (mask == 0 || !shown) {
                continue;
            }
            // Only the very end of video memory takes fewer than eight bytes.
            const int at = offset + c;
            const int count = at + 8 <= kPlaneBytes ? 8 : width - c;
            WriteMaskWord(video, at, count, mask, 0, ink, ink);
        }
    }
}

// Gathers the glyphs DrawTextClipped draws at (x, y); the final pen x.
int GatherText(const Font& font, int x, int y, const char* text, int maxWidth) {
    if (maxWidth == -1) {
        maxWidth = kNoLimit;
    }
    const int limit = x + maxWidth;
    const int startX = x;
    BeginText(y - 1);
    int pen = x;
    int tabIndex = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        const int c = *p;
        if (c == 9) {
            pen = startX + TabStops[tabIndex];
            if (tabIndex < TabCount - 1) {
                ++tabIndex;
            }
            if (pen >= limit) {
                break;
            }
            continue;
        }
        const uint8_t* glyph = GlyphOf(font, c);
        if (!glyph) {
            continue;
        }
        const int left = pen;
        pen += glyph[0];
        if (pen >= limit) {
            break;
        }
        AddGlyph(font, glyph, left, 0, font.Rows - 1);
    }
    return pen;
}

// Writes the gathered masks twice at once: in `shadow` one pixel right and one row down, then
// in `colour` where they are, with the result of the two writes in that order. The masks are
// zero again afterwards.
void EndShadowedText(int shadow, int colour) {
    if (pending.firstColumn > pending.lastColumn) {
        return;
    }
    VideoMemory& video = Video();
    const int pitch = ScreenWidth >> 3;
    const int columns = pitch < kPlaneRowBytes ? pitch : kPlaneRowBytes;
    const int screenRows = ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
    uint64_t inkOf[2][4];
    for (int plane = 0; plane < 4; ++plane) {
        inkOf[0][plane] = (shadow & (1 << plane)) ? ~uint64_t{0} : 0;
        inkOf[1][plane] = (colour & (1 << plane)) ? ~uint64_t{0} : 0;
    }
    const int first = pending.firstColumn;
    // The shadow reaches one column further, where the screen has one.
    const int width = pending.lastColumn + 1 < columns ? pending.lastColumn - first + 2
                                                       : pending.lastColumn - first + 1;
    uint8_t shifted[kPlaneRowBytes + 8] = {};  // the row above, one pixel to the right
    const uint8_t none[kPlaneRowBytes + 8] = {};
    for (int r = 0; r <= kGlyphRows; ++r) {
        const uint8_t* ink = r < kGlyphRows ? pending.rows[r] + first : none;
        const int y = pending.top + r;
        if (y >= 0 && y < screenRows) {
            const int offset = y * pitch + first;
            for (int c = 0; c < width; c += 8) {
                uint64_t h;
                uint64_t sh;
                std::memcpy(&h, ink + c, 8);
                std::memcpy(&sh, shifted + c, 8);
                if ((h | sh) == 0) {
                    continue;
                }
                const int at = offset + c;
                const int count = at + 8 <= kPlaneBytes ? 8 : width - c;
                WriteMaskWord(video, at, count, h, sh, inkOf[1], inkOf[0]);
            }
        }
        if (r == kGlyphRows) {
            break;
        }
        // This row, shifted, is the next row's shadow; then it is cleared.
        uint8_t* row = pending.rows[r] + first;
        uint8_t carry = 0;
        for (int c = 0; c < width; ++c) {
            shifted[c] = static_cast<uint8_t>((row[c] >> 1) | carry);
            carry = static_cast<uint8_t>(row[c] << 7);
        }
        std::memset(row, 0, static_cast<size_t>(width));
    }
}

}  // namespace

// ---------------------------------------------------------------- preparation

namespace {

// Caches the rows of a freshly built table and points `font` at the table.
void UseBuiltTable(Font& font, const uint8_t* glyphs, int count, GlyphRows& rows, int maxWidth,
                   int first, int last) {
    BuildGlyphRows(glyphs, count, rows);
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
    UseBuiltTable(SystemFont, systemGlyphs, kSystemGlyphCount, systemRows, 12, kSystemFirst,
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
    UseBuiltTable(FixedFont, fixedGlyphs, kFixedGlyphCount, fixedRows, 8, kFixedFirst,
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
    // Glyph rows 2..15 land on screen rows y - 1 .. y + 12.
    BeginText(y - 3);
    int pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        const int c = *p;
        if (c == 9) {
            pen += kFixedTab;
            continue;
        }
        if (c < 32) {
            continue;
        }
        const uint8_t* glyph = GlyphOf(font, c);
        if (glyph) {
            AddGlyph(font, glyph, pen, 2, 15);
        }
        pen += kFixedCell;
    }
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
