#include "toolkit/text_cut.h"

#include <cstring>
#include <string>

#include "toolkit/font.h"

namespace {

// head (headLength bytes), the mark when marked, then tail; false when out cannot hold it.
bool Join(char* out, size_t capacity, const char* head, size_t headLength, bool marked,
          const char* tail) {
    const size_t markLength = marked ? std::strlen(kCutMark) : 0;
    const size_t tailLength = std::strlen(tail);
    if (headLength + markLength + tailLength + 1 > capacity) {
        return false;
    }
    std::memmove(out, head, headLength);
    std::memcpy(out + headLength, kCutMark, markLength);
    std::memcpy(out + headLength + markLength, tail, tailLength + 1);
    return true;
}

bool Fits(const Font& font, const char* text, int maxWidth) {
    return TextWidth(font, text) <= maxWidth;
}

}  // namespace

char* CutTextToWidth(const Font& font, const char* text, size_t tailFrom, int maxWidth, char* out,
                     size_t capacity) {
    if (capacity == 0) {
        return out;
    }
    const size_t length = std::strlen(text);
    if (Join(out, capacity, text, length, false, "") && Fits(font, out, maxWidth)) {
        return out;
    }
    // The tail's end kept: the longest one that fits after the head and the mark, measured
    // once from its end (a redraw cuts its fields' paths every time).
    if (tailFrom < length) {
        std::string head(text, tailFrom);
        head += kCutMark;
        const int room = maxWidth - TextWidth(font, head.c_str());
        size_t start = length;
        int used = 0;
        while (start > tailFrom + 1) {
            const int w = CharWidth(font, static_cast<unsigned char>(text[start - 1]));
            if (used + w > room) {
                break;
            }
            used += w;
            --start;
        }
        // A shorter end still, where `out` cannot hold this one.
        for (; room >= 0 && start <= length; ++start) {
            if (Join(out, capacity, text, tailFrom, true, text + start)) {
                return out;
            }
        }
    }
    // The head alone is too wide: the text keeps its start, without spaces before the mark.
    for (size_t keep = length < tailFrom ? length : tailFrom; keep > 0; --keep) {
        size_t shown = keep - 1;
        while (shown > 0 && text[shown - 1] == ' ') {
            --shown;
        }
        if (Join(out, capacity, text, shown, true, "") && Fits(font, out, maxWidth)) {
            return out;
        }
    }
    if (!Join(out, capacity, text, 0, true, "") || !Fits(font, out, maxWidth)) {
        out[0] = '\0';
    }
    return out;
}

int DrawTextEnd(const Font& font, int x, int y, const char* text, int colour, int maxWidth) {
    // Drawing stops at the glyph that reaches x + maxWidth: a text fits in one pixel less.
    constexpr size_t kShownSize = 260;  // the mark and as much of an end as a line can show
    char shown[kShownSize];
    CutTextToWidth(font, text, 0, maxWidth - 1, shown, sizeof shown);
    return DrawTextClipped(font, x, y, shown, colour, maxWidth);
}
