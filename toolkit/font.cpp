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

// A big-endian word as it lies in memory: its highest byte first.
inline uint32_t ToScreenOrder(uint32_t word) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                              static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    uint32_t out;
    std::memcpy(&out, bytes, 4);
    return out;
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
    const int rows = font.Rows < kGlyphRows ? font.Rows : kGlyphRows;
    const bool whole = byteColumn >= 0 && byteColumn + 2 < columns;
    for (int r = firstRow; r <= lastRow && r < rows; ++r) {
        const int bits = GlyphRow(glyph, r);
        if (bits == 0) {
            continue;
        }
        const uint32_t wide = static_cast<uint32_t>(bits) << shift;
        if (whole) {
            // The three bytes in screen order (the highest first), merged with one word.
            const uint32_t add = ToScreenOrder(wide << 8);
            uint32_t word;
            std::memcpy(&word, pending.rows[r] + byteColumn, 4);
            word |= add;
            std::memcpy(pending.rows[r] + byteColumn, &word, 4);
            continue;
        }
        for (int column = from; column <= to; ++column) {
            pending.rows[r][column] |= static_cast<uint8_t>(wide >> (16 - 8 * (column - byteColumn)));
        }
    }
}

// Set/reset of the masked bits of one plane's bytes: keep the others, set or clear these.
inline void WriteMasks(uint8_t* to, const uint8_t* masks, int count, uint8_t ink) {
    if (count == 8) {
        uint64_t mask;
        uint64_t bytes;
        std::memcpy(&mask, masks, 8);
        std::memcpy(&bytes, to, 8);
        bytes = (bytes & ~mask) | (mask & (0x0101010101010101ull * ink));
        std::memcpy(to, &bytes, 8);
        return;
    }
    for (int i = 0; i < count; ++i) {
        to[i] = static_cast<uint8_t>((to[i] & ~masks[i]) | (masks[i] & ink));
    }
}

// Writes the gathered masks in `colour` under set/reset, rows off the screen dropped, and
// leaves the masks zero for the next call.
void EndText(int colour) {
    if (pending.firstColumn > pending.lastColumn) {
        return;
    }
    VideoMemory& video = Video();
    const int pitch = ScreenWidth >> 3;
    const int screenRows = ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
    uint8_t ink[4];
    for (int plane = 0; plane < 4; ++plane) {
        ink[plane] = (colour & (1 << plane)) ? 0xFF : 0x00;
    }
    const int first = pending.firstColumn;
    const int width = pending.lastColumn - first + 1;
    for (int r = 0; r < kGlyphRows; ++r) {
        uint8_t* masks = pending.rows[r] + first;
        const int y = pending.top + r;
        if (y >= 0 && y < screenRows) {
            const int offset = y * pitch + first;
            for (int c = 0; c < width; c += 8) {
                // Past the used columns the masks are zero, so a whole word changes nothing
                // there; only the very end of video memory needs the short form.
                const int count = offset + c + 8 <= kPlaneBytes ? 8 : width - c;
                uint64_t any = 0;
                std::memcpy(&any, masks + c, 8);
                if (any == 0) {
                    continue;
                }
                for (int plane = 0; plane < 4; ++plane) {
                    WriteMasks(video.planes[plane] + offset + c, masks + c, count, ink[plane]);
                }
            }
        }
        std::memset(masks, 0, static_cast<size_t>(width));
    }
}

}  // namespace

// ---------------------------------------------------------------- preparation

int InitSystemFont() {
    BuildSystemGlyphs(systemGlyphs);
    SystemFont.Rows = kGlyphRows;
    SystemFont.MaxWidth = 12;
    SystemFont.First = kSystemFirst;
    SystemFont.Last = kSystemLast;
    SystemFont.Glyphs = systemGlyphs;
    SystemFont.AllocatedSize = 0;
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
    FixedFont.Rows = kGlyphRows;
    FixedFont.MaxWidth = 8;
    FixedFont.First = kFixedFirst;
    FixedFont.Last = kFixedLast;
    FixedFont.Glyphs = fixedGlyphs;
    FixedFont.AllocatedSize = 0;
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
    EndText(colour);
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
