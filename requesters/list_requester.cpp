// The list requester: the item file is indexed once into a file of line offsets and each
// visible line is read from disk when it is drawn, so its length is bounded only by the disk.
#include "requesters/list_requester.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/le_bytes.h"
#include "platform/platform.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/list_cursor.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/video.h"

namespace {

constexpr int kRows = 15;
constexpr int kMinListWidth = 150;
constexpr int kLineBufferSize = 256;  // a line as read: at most 254 characters
const char kIndexName[] = "SRRQTEMP.TMP";

struct ListState {
    FILE* items;                 // the caller's file of choices
    FILE* index;                 // 32-bit offsets of the line starts, then the end
    ListCursor cursor;           // lines, the line in the first row, the highlighted line
    int32_t lastTop;             // top the scroller callback drew last
    char line[kLineBufferSize];  // one line as read
    int16_t listWidth;           // L, at least 150
    Panel panel;
    GadgetList list;
    Gadget rows[kRows];
    Gadget select, cancel, up, down, scroller;
};
ListState state;

void CloseFiles() {
    if (state.index != nullptr) {
        fclose(state.index);
        state.index = nullptr;
    }
    if (state.items != nullptr) {
        fclose(state.items);
        state.items = nullptr;
    }
}

void WriteOffset(int32_t offset) {
    uint8_t bytes[4];
    PutLe32(bytes, uint32_t(offset));
    fwrite(bytes, 1, 4, state.index);
}

// Indexes the item file; a last line without a line end is not counted.
void IndexItems() {
    state.cursor.count = 0;
    for (;;) {
        WriteOffset(int32_t(ftell(state.items)));
        if (DosGets(state.line, kLineBufferSize - 1, state.items) == nullptr || feof(state.items)) {
            break;
        }
        ++state.cursor.count;
    }
}

// Reads line i into the line buffer, without its line end; empty on a read error.
void ReadLine(int32_t i) {
    state.line[0] = '\0';
    uint8_t bytes[4];
    if (fseek(state.index, 4L * i, SEEK_SET) != 0 || fread(bytes, 1, 4, state.index) != 4) {
        return;
    }
    int32_t offset = GetLeInt32(bytes);
    clearerr(state.items);
    if (fseek(state.items, offset, SEEK_SET) != 0 ||
        DosGets(state.line, kLineBufferSize - 1, state.items) == nullptr) {
        state.line[0] = '\0';
        return;
    }
    state.line[strcspn(state.line, "\r\n")] = '\0';
}

// Toggles the highlight of the row showing `line`, if it is in view.
void ToggleRowOf(int32_t line) {
    if (state.cursor.top <= line && line < state.cursor.top + kRows) {
        ToggleHighlight(state.rows[line - state.cursor.top]);
    }
}

void DrawList() {
    const Panel& p = state.panel;
    HidePointer();
    DrawRaisedBox(p.X + 10, p.Y + 32, state.listWidth + 12, kRows * LineHeight + 8);
    for (int k = 0; k < kRows && state.cursor.top + k < state.cursor.count; ++k) {
        ReadLine(state.cursor.top + k);
        int rowTop = state.rows[k].Y;
        DrawTextClipped(SystemFont, p.X + 17, rowTop + 1, state.line, 0, state.listWidth);
        DrawTextClipped(SystemFont, p.X + 16, rowTop, state.line, 15, state.listWidth);
    }
    ToggleRowOf(state.cursor.selected);
    ShowPointer();
}

void UpdateKnobPosition() {
    Gadget& s = state.scroller;
    // 64-bit: a list of more than 32768 lines overflows top x 65535 in 32 bits.
    s.VertPot = state.cursor.count > kRows
                    ? int32_t(int64_t(state.cursor.top) * 65535 / (state.cursor.count - kRows))
                    : 0;
    UpdatePropKnob(s);
    DrawGadget(s);
}

void SetKnobSize() {
    int32_t body = 65535;
    int32_t step = 0;
    if (state.cursor.count > kRows) {
        body = step = kRows * 65535 / state.cursor.count;
    }
    Gadget& s = state.scroller;
    SetPropValues(s, s.HorizPot, s.VertPot, s.HorizBody, body, s.HorizStep, step);
    DrawGadgets(state.list);
    UpdateKnobPosition();
}

void RedrawListAndKnob() {
    DrawList();
    UpdateKnobPosition();
}

// The whole 32-bit line number: a 16-bit top would wrap past line 32767.
int32_t TopFromPot() {
    return int32_t(int64_t(state.cursor.count - kRows) * state.scroller.VertPot / 65535);
}

void OnScrollerDrag(Gadget*) {
    if (state.cursor.count <= kRows) {
        return;
    }
    state.cursor.top = TopFromPot();
    if (state.cursor.top != state.lastTop) {
        DrawList();
    }
    state.lastTop = state.cursor.top;
}

void MoveSelection(int32_t to) {
    ToggleRowOf(state.cursor.selected);
    state.cursor.selected = to;
    ToggleRowOf(state.cursor.selected);
}

// Applies a navigation key, moving the highlight or redrawing the page.
void Navigate(int key) {
    int32_t previous = 0;
    switch (MoveListCursor(state.cursor, key, &previous)) {
        case ListMove::Selection:
            ToggleRowOf(previous);
            ToggleRowOf(state.cursor.selected);
            break;
        case ListMove::Scrolled:
            RedrawListAndKnob();
            break;
        case ListMove::None:
            break;
    }
}

void BuildGadgets(const char* selectText, const char* cancelText) {
    const int L = state.listWidth;
    InitGadgetList(state.list);
    for (int k = 0; k < kRows; ++k) {
        AddButton(state.rows[k], state.list, 14, 16 * k + 36, L + 4, 16, nullptr, 0, 0, nullptr);
    }
    AddButton(state.select, state.list, 10, 284, 80, 26, selectText, Bevelled, 0, nullptr);
    AddButton(state.cancel, state.list, L - 26, 284, 80, 26, cancelText, Bevelled, 0, nullptr);
    AddButton(state.up, state.list, L + 30, 32, 24, 24, "\x18", Bevelled, 0, nullptr);
    AddButton(state.down, state.list, L + 30, 256, 24, 24, "\x19", Bevelled, 0, nullptr);
    AddPropGadget(state.scroller, state.list, L + 30, 60, 24, 192, 0, 0, 65535, 8192, 0, 4096, 0,
                  FreeVert, OnScrollerDrag);
}

// The index of a row gadget, or -1.
int RowOf(const Gadget* g) {
    for (int k = 0; k < kRows; ++k) {
        if (g == &state.rows[k]) {
            return k;
        }
    }
    return -1;
}

}  // namespace

int ListRequester(const char* title, const char* selectText, const char* cancelText, int x, int y,
                  const char* itemFile, int width) {
    CloseFiles();
    state.index = DosOpen(kIndexName, "wb+");
    if (state.index == nullptr) {
        return -1;
    }
    // The open stream is all the index needs: deleted at once, it is left behind by no way
    // of ending, Ctrl-C in the list included.
    DosRemove(kIndexName);
    state.items = DosOpen(itemFile, "rb");
    if (state.items == nullptr) {
        CloseFiles();
        return -1;
    }
    IndexItems();

    state.cursor.top = 0;
    state.cursor.selected = 0;
    state.cursor.rows = kRows;
    state.lastTop = 0;
    state.listWidth = int16_t(width < kMinListWidth ? kMinListWidth : width);
    Panel& p = state.panel;
    p.Title = title;
    p.Width = int16_t(state.listWidth + 70);
    p.Height = int16_t(21 * LineHeight - 10);
    p.X = int16_t(x == -1 ? (ScreenWidth - p.Width) / 2 : x);
    p.Y = int16_t(y == -1 ? (ScreenHeight - p.Height) / 2 : y);
    BuildGadgets(selectText, cancelText);

    SavedArea area = {};
    if (SaveArea(area, p.X, p.Y, p.Width, p.Height) != 0) {
        CloseFiles();
        return -1;
    }
    OpenPanel(p);
    OffsetGadgets(state.list, p.X, p.Y);
    DrawGadgets(state.list);
    SetKnobSize();
    DrawList();

    int result = -1;
    for (;;) {
        Gadget* g = HandleGadgetEvent(state.list);
        int key = ReadKey();
        // A listed key acts at once and the gadget of the pass is ignored.
        if (key == kKeyUp || key == kKeyDown || key == kKeyPgUp || key == kKeyPgDn ||
            key == kKeyEnter || key == kKeyEsc) {
            g = nullptr;
        }
        if (key == kKeyUp || key == kKeyDown || key == kKeyPgUp || key == kKeyPgDn) {
            Navigate(key);
        } else if (g == &state.up) {
            Navigate(kKeyUp);
        } else if (g == &state.down) {
            Navigate(kKeyDown);
        } else if (key == kKeyEnter || g == &state.select) {
            result = state.cursor.selected;
            break;
        } else if (key == kKeyEsc || g == &state.cancel) {
            break;
        } else if (g == &state.scroller) {
            if (state.cursor.count > kRows) {
                state.cursor.top = TopFromPot();
                DrawList();
            }
        } else if (g != nullptr) {
            int k = RowOf(g);
            if (k >= 0 && state.cursor.top + k < state.cursor.count) {
                if (state.cursor.top + k == state.cursor.selected) {
                    result = state.cursor.selected;
                    break;
                }
                MoveSelection(state.cursor.top + k);
            }
        }
    }
    ClearPanel(p);
    RestoreArea(area);
    CloseFiles();
    return result;
}
