// String gadgets: showing the text scrolled to the cursor, the cursor and selection, and the
// modal edit with its keys, undo and end reasons.
//
// The buffers belong to the screens and are only as large as MaxChars says, so every read
// here is bounded by MaxChars and every write keeps the NUL inside it, whatever the record
// holds. Text is measured with CharWidth rather than the NUL-terminated font helpers for the
// same reason.
#include "toolkit/string_edit.h"

#include <cstdint>
#include <cstring>

#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"

namespace {

// Capacity of the text buffer including the NUL; 0 when there is nothing to edit.
int Capacity(const Gadget& g) {
    return (g.Buffer != nullptr && g.MaxChars > 0) ? g.MaxChars : 0;
}

int UndoCapacity(const Gadget& g) {
    if (g.UndoBuffer == nullptr) {
        return 0;
    }
    int cap = Capacity(g);
    if (g.UndoBuffer == SharedUndoBuffer && cap > kSharedUndoBufferSize) {
        cap = kSharedUndoBufferSize;
    }
    return cap;
}

int Length(const Gadget& g) {
    const int cap = Capacity(g);
    if (cap == 0) {
        return 0;
    }
    const int n = static_cast<int>(strnlen(g.Buffer, cap));
    return n < cap ? n : cap - 1;
}

// Where the shown text starts: ScrollPos, kept inside the text.
int ShownStart(const Gadget& g) {
    const int len = Length(g);
    if (g.ScrollPos < 0) {
        return 0;
    }
    return g.ScrollPos < len ? g.ScrollPos : len;
}

// Leading characters of text[0..len) whose widths add up to at most width.
int FitCount(const char* text, int len, int width) {
    int sum = 0;
    int n = 0;
    while (n < len) {
        sum += CharWidth(SystemFont, static_cast<unsigned char>(text[n]));
        if (sum > width) {
            break;
        }
        n++;
    }
    return n;
}

// Width of the first n characters of text[0..len).
int Prefix(const char* text, int len, int n) {
    int sum = 0;
    for (int i = 0; i < n && i < len; i++) {
        sum += CharWidth(SystemFont, static_cast<unsigned char>(text[i]));
    }
    return sum;
}

// A non-negative count beyond any text is as good as the text's length.
int Shorten(int64_t n) {
    return n > INT16_MAX ? INT16_MAX : static_cast<int>(n);
}

struct Shown {
    const char* text;  // text from ScrollPos (never null)
    int len;           // characters available from there
};

Shown ShownText(const Gadget& g) {
    if (Capacity(g) == 0) {
        return {"", 0};
    }
    const int start = ShownStart(g);
    return {g.Buffer + start, Length(g) - start};
}

int Absolute(const Gadget& g) {
    return g.ScrollPos + g.CursorPos;
}

void RemoveAt(Gadget& g, int index) {
    const int len = Length(g);
    if (index < 0 || index >= len) {
        return;
    }
    std::memmove(g.Buffer + index, g.Buffer + index + 1, len - index - 1);
    g.Buffer[len - 1] = '\0';
}

void InsertAt(Gadget& g, int index, char c) {
    const int len = Length(g);
    if (len >= Capacity(g) - 1) {
        return;
    }
    if (index < 0) {
        index = 0;
    }
    if (index > len) {
        index = len;  // a cursor past the end types at the end, leaving no gap
    }
    std::memmove(g.Buffer + index + 1, g.Buffer + index, len - index);
    g.Buffer[index] = c;
    g.Buffer[len + 1] = '\0';
}

// The character position under the pointer in the shown text, clamped to the field.
int PositionUnderPointer(const Gadget& g) {
    const Shown s = ShownText(g);
    const int offset = (g.Flags & Borderless) ? 1 : 3;
    int pos = FitCount(s.text, s.len, MouseX() - g.X - offset);
    if (pos > g.VisibleChars) {
        pos = g.VisibleChars;
    }
    return pos < 0 ? 0 : pos;
}

void CopyText(char* to, int toCap, const char* from, int fromCap) {
    if (toCap <= 0) {
        return;
    }
    int n = static_cast<int>(strnlen(from, fromCap));
    if (n > toCap - 1) {
        n = toCap - 1;
    }
    std::memmove(to, from, n);
    to[n] = '\0';
}

void Redraw(Gadget& g) {
    DrawStringText(g);
    DrawStringCursor(g);
}

void MoveRight(Gadget& g) {
    if (g.SelEnd > g.SelStart) {
        SetCursor(g, g.SelEnd);
        return;
    }
    if (Absolute(g) < Length(g)) {
        g.CursorPos++;
    }
    // Scroll until the character at the cursor is wholly inside the field.
    while (g.CursorPos > 0) {
        const Shown s = ShownText(g);
        if (Prefix(s.text, s.len, g.CursorPos + 1) <= g.Width - 8) {
            break;
        }
        g.ScrollPos++;
        g.CursorPos--;
    }
}

// One key of the edit that does not end it.
void ApplyKey(Gadget& g, int key) {
    const bool selection = g.SelEnd > g.SelStart;
    if (key == kKeyLeft || key == kKeyBackspace) {
        if (selection) {
            if (key == kKeyBackspace) {
                DeleteSelection(g);
            }
            SetCursor(g, g.SelStart);
            return;
        }
        bool moved = true;
        if (g.CursorPos > 0) {
            g.CursorPos--;
        } else if (g.ScrollPos > 0) {
            g.ScrollPos--;
        } else {
            moved = false;
        }
        if (key == kKeyBackspace && moved) {
            RemoveAt(g, Absolute(g));
        }
        return;
    }
    if (key == kKeyCtrlBackspace) {
        if (Capacity(g) > 0) {
            g.Buffer[0] = '\0';
        }
        g.CursorPos = 0;
        g.ScrollPos = 0;
        return;
    }
    if (key == kKeyAltU) {
        if (Capacity(g) > 0 && UndoCapacity(g) > 0) {
            CopyText(g.Buffer, Capacity(g), g.UndoBuffer, UndoCapacity(g));
        }
        g.ScrollPos = 0;
        g.CursorPos = 0;
        return;
    }
    if (key >= 32 && key <= 255) {
        if (selection) {
            DeleteSelection(g);
            SetCursor(g, g.SelStart);
        }
        if (Length(g) < Capacity(g) - 1) {
            InsertAt(g, Absolute(g), static_cast<char>(key));
            MoveRight(g);
        }
        return;
    }
    if (key == kKeyRight) {
        MoveRight(g);
        return;
    }
    if (key == kKeyDel && Absolute(g) < Length(g)) {
        if (selection) {
            DeleteSelection(g);
            SetCursor(g, g.SelStart);
        } else {
            RemoveAt(g, Absolute(g));
        }
    }
}

bool EndsEdit(int key) {
    if (key == kKeyEnter || key == kKeyTab || key == kKeyEsc) {
        return true;
    }
    return key >= 256 && key != kKeyLeft && key != kKeyRight && key != kKeyDel && key != kKeyAltU;
}

}  // namespace

void DrawStringText(Gadget& g) {
    const Shown s = ShownText(g);
    const bool borderless = g.Flags & Borderless;
    const int n = FitCount(s.text, s.len, borderless ? g.Width - 4 : g.Width - 8);
    g.VisibleChars = static_cast<int16_t>(n > 1 ? n : 1);
    char shown[kMaxShownChars + 1];
    const int count = n < kMaxShownChars ? n : kMaxShownChars;
    std::memcpy(shown, s.text, count);
    shown[count] = '\0';

    HidePointer();
    if (borderless) {
        FillRect(g.X, g.Y, g.X + g.Width - 1, g.Y + g.Height - 1, 0);
        DrawText(SystemFont, g.X + 2, g.Y, shown, 15);
    } else {
        FillFace(g.X + 4, g.Y + 4, g.Width - 6, g.Height - 8);
        DrawShadowedText(SystemFont, g.X + 4, g.Y + 4, shown, 0, 15, -1);
    }
    ShowPointer();
}

void DrawStringCursor(Gadget& g) {
    const Shown s = ShownText(g);
    const bool borderless = g.Flags & Borderless;
    HidePointer();
    if (g.SelEnd > g.SelStart) {
        // Wide arithmetic: the record may hold any selection, and only its sign and its
        // place within the shown text matter.
        const int64_t start = int64_t{g.SelStart} - g.ScrollPos;
        const int64_t end = int64_t{g.SelEnd} - g.ScrollPos;
        const int sx = start < 0 ? g.X : g.X + Prefix(s.text, s.len, Shorten(start));
        int ex;
        if (end >= g.VisibleChars) {
            ex = borderless ? g.X + g.Width - 4 : g.X + g.Width - 7;
        } else if (end < 0) {
            ex = g.X;
        } else {
            ex = g.X + Prefix(s.text, s.len, Shorten(end));
        }
        if (ex > sx) {
            if (borderless) {
                HighlightRect(sx + 1, g.Y + 2, ex + 1, g.Y + LineHeight - 3);
            } else {
                HighlightRect(sx + 4, g.Y + 4, ex + 2, g.Y + LineHeight + 2);
            }
        }
    } else {
        const int cx = g.X + Prefix(s.text, s.len, g.CursorPos);
        if (borderless) {
            FillRect(cx + 2, g.Y + 1, cx + 3, g.Y + LineHeight - 2, 7);
        } else {
            HighlightRect(cx + 4, g.Y + 4, cx + 5, g.Y + 4 + LineHeight - 1);
        }
    }
    ShowPointer();
}

void SetCursor(Gadget& g, int index) {
    const int len = Length(g);
    if (index < 0) {
        index = 0;
    }
    if (index > len) {
        index = len;
    }
    const int d = index - g.ScrollPos;
    if (d < 0 || d > g.VisibleChars) {
        g.ScrollPos = static_cast<int16_t>(index);
        g.CursorPos = 0;
    } else {
        g.CursorPos = static_cast<int16_t>(d);
    }
    g.SelStart = g.SelEnd = Absolute(g);
    Redraw(g);
}

void SetSelection(Gadget& g, int a, int b) {
    g.SelStart = a < b ? a : b;
    g.SelEnd = a < b ? b : a;
    Redraw(g);
}

void DeleteSelection(Gadget& g) {
    const int len = Length(g);
    int from = g.SelStart < 0 ? 0 : g.SelStart;
    int to = g.SelEnd;
    if (from > len) {
        from = len;
    }
    if (to > len) {
        to = len;
    }
    if (to <= from) {
        return;
    }
    std::memmove(g.Buffer + from, g.Buffer + to, len - to);
    g.Buffer[len - (to - from)] = '\0';
}

EditResult EditString(Gadget& g) {
    const int cap = Capacity(g);
    if (cap > 0) {
        g.Buffer[Length(g)] = '\0';  // a text that filled its buffer keeps MaxChars - 1
        if (UndoCapacity(g) > 0) {
            CopyText(g.UndoBuffer, UndoCapacity(g), g.Buffer, cap);
        }
    }
    Redraw(g);
    bool leftClick = false;
    for (;;) {
        const int key = ReadKey();
        if (LeftButtonDown()) {
            SetEndReason(0, kEndedByLeftClick);
            leftClick = true;
            break;
        }
        if (RightButtonDown()) {
            SetEndReason(0, kEndedByRightClick);
            break;
        }
        if (EndsEdit(key)) {
            SetEndReason(0, kEndedByKey);
            SetEndReason(1, key);
            break;
        }
        if (key == kKeyNone) {
            continue;
        }
        ApplyKey(g, key);
        Redraw(g);
    }
    DrawStringText(g);
    return {&g, leftClick};
}

Gadget* RunStringGadget(GadgetList list, Gadget& g) {
    const uint8_t selectAllBefore = SelectAllOnEntry;
    for (;;) {
        // Place the cursor: at the start when entered by the program, else under the click.
        if (SelectAllOnEntry) {
            g.CursorPos = 0;
        } else {
            g.CursorPos = static_cast<int16_t>(PositionUnderPointer(g));
        }
        if (g.CursorPos > g.VisibleChars) {
            g.CursorPos = g.VisibleChars;
        }
        if (g.CursorPos < 0) {
            g.CursorPos = 0;
        }

        if (SelectAllOnEntry) {
            g.SelStart = 0;
            g.SelEnd = Length(g);
        } else {
            // Drag selection within the shown text; the field does not scroll meanwhile.
            const int anchor = Absolute(g);
            g.SelStart = g.SelEnd = anchor;
            int last = g.CursorPos;
            while (LeftButtonDown()) {
                const int pos = PositionUnderPointer(g);
                if (pos != last) {
                    last = pos;
                    SetSelection(g, anchor, g.ScrollPos + pos);
                }
            }
        }
        FlushKeys();

        const EditResult result = EditString(g);
        if (!result.endedByLeftClick || FindGadgetAt(list) != &g) {
            break;
        }
        SelectAllOnEntry = 0;  // a click inside the same field moves the cursor there
    }
    SelectAllOnEntry = selectAllBefore;
    return &g;
}
