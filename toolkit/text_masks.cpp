// The text fast path: a drawing call's glyphs gathered as bit masks, then written to the
// planes with one read and write a word.
#include "toolkit/text_masks.h"

#include <cstring>

#include "platform/platform.h"
#include "toolkit/font_glyphs.h"
#include "toolkit/video.h"

namespace {

constexpr int kNoLimit = 30000;
constexpr int kFixedCell = 7;
constexpr int kFixedTab = 56;

// The built-in tables' advances and rows apart from the table's records, so drawing skips
// the byte order and a screen's text touches few cache lines.
struct GlyphRows {
    uint8_t advance[kSystemGlyphCount];
    uint16_t bits[kSystemGlyphCount][kGlyphRows];  // column 0 in the top bit
};

void BuildGlyphRows(const uint8_t* table, int count, GlyphRows& rows) {
    for (int g = 0; g < count; ++g) {
        const uint8_t* glyph = table + g * kGlyphBytes;
        rows.advance[g] = glyph[0];
        for (int r = 0; r < kGlyphRows; ++r) {
            rows.bits[g][r] = static_cast<uint16_t>(glyph[1 + 2 * r] << 8 | glyph[2 + 2 * r]);
        }
    }
}

// The rows of the two built-in tables, by the table they were built from.
struct CachedTable {
    const uint8_t* table = nullptr;
    GlyphRows rows;
};
CachedTable cached[2];

// The cached rows of a built-in table, null for any other.
const GlyphRows* CachedRows(const Font& font) {
    for (const CachedTable& c : cached) {
        if (font.Glyphs != nullptr && font.Glyphs == c.table) {
            return &c.rows;
        }
    }
    return nullptr;
}

int GlyphRow(const uint8_t* glyph, int row) {
    return (glyph[1 + 2 * row] << 8) | glyph[2 + 2 * row];
}

// One call's text gathered as bit masks before it is written: a single colour drawn
// transparently, so the union of the glyphs is the same picture. The masks are 64-pixel words,
// leftmost pixel in the top bit, kept a column of 16 rows at a time: a glyph is ORed into one
// aligned column (or two) in a loop the compiler turns into vector operations, and the rows
// are written eight bytes at a time.
constexpr int kRowWords = kPlaneRowBytes / 8;
static_assert(kPlaneRowBytes % 8 == 0, "a row of masks is whole words");

struct TextMasks {
    uint64_t words[kRowWords][kGlyphRows];  // [word][row], zero outside a drawing call
    int top = 0;                            // screen y of glyph row 0
    int firstWord = kRowWords;              // the words used, first > last when none
    int lastWord = -1;
    int width = 0;           // of the screen, in pixels
    int lastScreenWord = 0;  // the last word that holds a byte of the screen
    // Where a kept text's masks are, words first..last, when the call found it kept; null
    // when they are gathered here.
    const uint64_t (*kept)[kGlyphRows] = nullptr;
};

TextMasks pending;  // the text of the drawing call under way

int VisibleColumns() {
    const int pitch = ScreenWidth >> 3;
    return pitch < kPlaneRowBytes ? pitch : kPlaneRowBytes;
}

void BeginText(int top) {
    pending.top = top;
    pending.firstWord = kRowWords;
    pending.lastWord = -1;
    pending.width = VisibleColumns() * 8;
    pending.lastScreenWord = (VisibleColumns() - 1) / 8;
    pending.kept = nullptr;
}

// Adds glyph rows `rows` (column 0 in the top bit), column 0 at screen x `x`
// (0 <= x < the screen's width); columns past the screen's last word are dropped. Inline: it
// runs once for every character drawn.
inline void PlaceGlyphRows(const uint16_t* rows, int x, int firstRow, int endRow) {
    const int word = x >> 6;
    const int offset = x & 63;
    pending.firstWord = word < pending.firstWord ? word : pending.firstWord;
    const bool spills = offset > 48 && word < pending.lastScreenWord;
    const int last = spills ? word + 1 : word;
    pending.lastWord = last > pending.lastWord ? last : pending.lastWord;
    uint64_t* column = pending.words[word];
    for (int r = firstRow; r < endRow; ++r) {
        column[r] |= uint64_t{rows[r]} << 48 >> offset;
    }
    if (spills) {
        uint64_t* next = pending.words[word + 1];
        for (int r = firstRow; r < endRow; ++r) {
            next[r] |= uint64_t{rows[r]} << (112 - offset);
        }
    }
}

// Adds glyph rows firstRow..lastRow of `code` (a code the font holds; `cache` its rows or
// null), column 0 at screen x `x`, the glyph's part left of the screen dropped.
void AddGlyphRows(const Font& font, const GlyphRows* cache, int code, int x, int firstRow,
                  int lastRow) {
    const int rows = font.Rows < kGlyphRows ? font.Rows : kGlyphRows;
    const int endRow = lastRow + 1 < rows ? lastRow + 1 : rows;
    if (cache != nullptr && x >= 0) {
        PlaceGlyphRows(cache->bits[code - font.First], x, firstRow, endRow);
        return;
    }
    // Another table's glyph, or one cut by the screen's left edge.
    const uint8_t* glyph = GlyphOf(font, code);
    const int cut = x < 0 ? -x : 0;  // glyph columns left of the screen
    uint16_t visible[kGlyphRows] = {};
    for (int r = firstRow; r < endRow; ++r) {
        const int bits = cache != nullptr ? cache->bits[code - font.First][r] : GlyphRow(glyph, r);
        visible[r] = static_cast<uint16_t>(bits << cut);
    }
    PlaceGlyphRows(visible, x + cut, firstRow, endRow);
}

// Adds glyph rows firstRow..lastRow of `code` with column k of a row at screen x left + 1 + k;
// pixels off the screen are dropped. Inline: a whole glyph of a built-in table, the common
// case, is placed in loops of fixed length.
inline void AddGlyph(const Font& font, const GlyphRows* cache, int code, int left, int firstRow,
                     int lastRow) {
    const int x = left + 1;
    if (x <= -16 || x >= pending.width) {
        return;
    }
    if (cache != nullptr && x >= 0 && firstRow == 0 && lastRow >= kGlyphRows - 1 &&
        font.Rows >= kGlyphRows) {
        PlaceGlyphRows(cache->bits[code - font.First], x, 0, kGlyphRows);
    } else {
        AddGlyphRows(font, cache, code, x, firstRow, lastRow);
    }
}

// A word of masks in video memory's byte order: pixel 0 in the top bit of the first byte.
inline uint64_t MemoryOrder(uint64_t word) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
    }
    uint64_t ordered;
    std::memcpy(&ordered, bytes, 8);
    return ordered;
}

// Set/reset of `count` (at most 8) bytes of every plane from `at`: the bits of `shadowMask`
// outside `mask` take `shadowInk`, the bits of `mask` take `ink` (one write for a text drawn
// over its shadow; a shadowMask of 0 is plain text). Masks are in memory byte order.
inline void WriteMaskWord(VideoMemory& video, int at, int count, uint64_t mask, uint64_t shadowMask,
                          const uint64_t ink[4], const uint64_t shadowInk[4]) {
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

void InkOfColour(int colour, uint64_t ink[4]) {
    for (int plane = 0; plane < 4; ++plane) {
        ink[plane] = (colour & (1 << plane)) ? ~uint64_t{0} : 0;
    }
}

// Where the gathered masks go: the glyph rows that are on the screen and the plane offset of
// glyph row 0's first byte.
struct MaskTarget {
    int fromRow;
    int toRow;  // exclusive
    int rowZero;
    int pitch;
};

MaskTarget TargetOf(int rowsBelow) {
    const int screenRows = ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
    MaskTarget t;
    t.pitch = ScreenWidth >> 3;
    t.fromRow = pending.top < 0 ? -pending.top : 0;
    t.toRow = screenRows - pending.top < rowsBelow ? screenRows - pending.top : rowsBelow;
    t.rowZero = pending.top * t.pitch;
    return t;
}

// The bytes of word w that are on the screen: 8 but where the screen is narrower than the
// masks.
int BytesOfWord(int w) {
    const int columns = VisibleColumns();
    return 8 * w + 8 <= columns ? 8 : columns - 8 * w;
}

// Column w of the call's masks, kept or gathered; zeros outside the words used.
const uint64_t* MaskColumn(int w) {
    static const uint64_t none[kGlyphRows] = {};
    if (w < pending.firstWord || w > pending.lastWord) {
        return none;
    }
    return pending.kept != nullptr ? pending.kept[w - pending.firstWord] : pending.words[w];
}

// Leaves the gathered masks zero for the next call, with vector stores: the library's memset
// of a column is a string store, which costs more than the writes of the text.
void ClearGathered() {
    if (pending.kept != nullptr) {
        return;
    }
    typedef uint64_t Words2 __attribute__((vector_size(16)));
    const Words2 zero = {};
    for (int w = pending.firstWord; w <= pending.lastWord; ++w) {
        for (int r = 0; r < kGlyphRows; r += 2) {
            std::memcpy(&pending.words[w][r], &zero, sizeof zero);
        }
    }
}

}  // namespace

// Writes the call's masks in `colour` under set/reset, rows off the screen dropped, and
// leaves the gathered masks zero for the next call. A column of words at a time: its rows are
// contiguous.
void EndText(int colour) {
    if (pending.firstWord > pending.lastWord) {
        return;
    }
    VideoMemory& video = Video();
    uint64_t ink[4];
    InkOfColour(colour, ink);
    const MaskTarget t = TargetOf(kGlyphRows);
    for (int w = pending.firstWord; w <= pending.lastWord; ++w) {
        const uint64_t* column = MaskColumn(w);
        const int count = BytesOfWord(w);
        for (int r = t.fromRow; r < t.toRow; ++r) {
            if (column[r] != 0) {
                WriteMaskWord(video, t.rowZero + r * t.pitch + 8 * w, count, MemoryOrder(column[r]),
                              0, ink, ink);
            }
        }
    }
    ClearGathered();
}

namespace {

// Gathers the glyphs DrawTextClipped draws at x into the masks begun; the final pen x.
int GatherGlyphs(const Font& font, int x, const char* text, int maxWidth) {
    const int limit = x + maxWidth;
    const int startX = x;
    const GlyphRows* cache = CachedRows(font);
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
        if (c < font.First || c > font.Last || font.Glyphs == nullptr) {
            continue;
        }
        const int left = pen;
        pen += cache != nullptr ? cache->advance[c - font.First] : GlyphOf(font, c)[0];
        if (pen >= limit) {
            break;
        }
        AddGlyph(font, cache, c, left, 0, font.Rows - 1);
    }
    return pen;
}

// Texts gathered lately, with their masks: a screen is redrawn with the same labels at the
// same places, and gathering the glyphs is most of what drawing a label costs. An entry is
// the masks of one text of the built-in fonts at one x and limit; the glyph tables never
// change once built, so an entry stays true until the screen's width does. A text may sit in
// any of the four entries of its set, the one used longest ago giving way.
constexpr int kMemoSets = 64;
constexpr int kMemoWays = 4;
constexpr int kMemoChars = 47;
constexpr int kMemoWords = 3;

struct GatheredText {
    const uint8_t* glyphs = nullptr;  // the font's table; null for an empty entry
    int x = 0;
    int maxWidth = 0;
    int width = 0;  // the screen's, in pixels
    int pen = 0;
    int firstWord = 0;
    int lastWord = -1;
    uint64_t lastUse = 0;
    char text[kMemoChars + 1] = {};
    uint64_t words[kMemoWords][kGlyphRows] = {};
};

GatheredText memo[kMemoSets][kMemoWays];
uint64_t memoClock = 0;

// The set a text may be kept in; null for one that is not kept (another table, a tab, which
// depends on the tab stops, or too long a text).
GatheredText* MemoSet(const Font& font, int x, const char* text, int maxWidth) {
    if (CachedRows(font) == nullptr || text == nullptr) {
        return nullptr;
    }
    uint32_t hash = 2166136261u ^ static_cast<uint32_t>(x * 31 + maxWidth);
    int length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == kMemoChars || text[length] == '\t') {
            return nullptr;
        }
        hash = (hash ^ static_cast<unsigned char>(text[length])) * 16777619u;
    }
    return memo[hash % kMemoSets];
}

bool MemoHolds(const GatheredText& m, const Font& font, int x, const char* text, int maxWidth) {
    return m.glyphs == font.Glyphs && m.x == x && m.maxWidth == maxWidth &&
           m.width == pending.width && std::strcmp(m.text, text) == 0;
}

}  // namespace

// Gathers the glyphs DrawTextClipped draws at (x, y); the final pen x.
int GatherText(const Font& font, int x, int y, const char* text, int maxWidth) {
    if (maxWidth == -1) {
        maxWidth = kNoLimit;
    }
    BeginText(y - 1);
    GatheredText* set = MemoSet(font, x, text, maxWidth);
    GatheredText* oldest = set;
    for (int way = 0; set != nullptr && way < kMemoWays; ++way) {
        GatheredText& m = set[way];
        if (MemoHolds(m, font, x, text, maxWidth)) {
            m.lastUse = ++memoClock;
            pending.firstWord = m.firstWord;
            pending.lastWord = m.lastWord;
            pending.kept = m.words;
            return m.pen;
        }
        oldest = m.lastUse < oldest->lastUse ? &m : oldest;
    }
    const int pen = GatherGlyphs(font, x, text, maxWidth);
    if (oldest != nullptr && pending.lastWord - pending.firstWord < kMemoWords) {
        GatheredText& m = *oldest;
        m.glyphs = font.Glyphs;
        m.x = x;
        m.maxWidth = maxWidth;
        m.width = pending.width;
        m.pen = pen;
        m.firstWord = pending.firstWord;
        m.lastWord = pending.lastWord;
        m.lastUse = ++memoClock;
        std::strcpy(m.text, text);
        for (int w = pending.firstWord; w <= pending.lastWord; ++w) {
            std::memcpy(m.words[w - pending.firstWord], pending.words[w], sizeof m.words[0]);
        }
    }
    return pen;
}

// Writes the gathered masks twice at once: in `shadow` one pixel right and one row down, then
// in `colour` where they are, with the result of the two writes in that order. The masks are
// zero again afterwards.
void EndShadowedText(int shadow, int colour) {
    if (pending.firstWord > pending.lastWord) {
        return;
    }
    VideoMemory& video = Video();
    uint64_t inkPlanes[4];
    uint64_t shadowPlanes[4];
    InkOfColour(colour, inkPlanes);
    InkOfColour(shadow, shadowPlanes);
    // The shadow reaches one row lower and one pixel further, into the next word where the
    // row has one.
    const MaskTarget t = TargetOf(kGlyphRows + 1);
    const int first = pending.firstWord;
    const int last =
        pending.lastWord < pending.lastScreenWord ? pending.lastWord + 1 : pending.lastWord;
    for (int w = first; w <= last; ++w) {
        const uint64_t* column = MaskColumn(w);
        const uint64_t* before = MaskColumn(w - 1);  // left of the first every word is zero
        const int count = BytesOfWord(w);
        for (int r = t.fromRow; r < t.toRow; ++r) {
            const uint64_t ink = r < kGlyphRows ? column[r] : 0;
            const uint64_t under = r > 0 ? (column[r - 1] >> 1) | (before[r - 1] << 63) : 0;
            if ((ink | under) != 0) {
                WriteMaskWord(video, t.rowZero + r * t.pitch + 8 * w, count, MemoryOrder(ink),
                              MemoryOrder(under), inkPlanes, shadowPlanes);
            }
        }
    }
    ClearGathered();
}

void CacheGlyphRows(BuiltFont which, const uint8_t* table, int count) {
    CachedTable& c = cached[static_cast<int>(which)];
    BuildGlyphRows(table, count, c.rows);
    c.table = table;
}

int GatherFixedText(const Font& font, int x, int y, const char* text) {
    // Glyph rows 2..15 land on screen rows y - 1 .. y + 12.
    BeginText(y - 3);
    const GlyphRows* cache = CachedRows(font);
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
        if (GlyphOf(font, c)) {
            AddGlyph(font, cache, c, pen, 2, 15);
        }
        pen += kFixedCell;
    }
    return pen;
}
