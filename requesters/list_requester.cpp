// The list requester: the item file is indexed once into a file of line offsets and each
// visible line is read from disk when it is drawn, so its length is bounded only by the disk.
#include "requesters/list_requester.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/le_bytes.h"
#include "platform/platform.h"
#include "toolkit/dialog.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/list_cursor.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/video.h"

namespace {

constexpr int kRows = kListRequesterRows;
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
    SavedArea area;  // the screen under the panel
    int result;      // the line chosen, or kNoLineChosen
};
ListState requester;

void CloseFiles() {
    if (requester.index != nullptr) {
        fclose(requester.index);
        requester.index = nullptr;
    }
    if (requester.items != nullptr) {
        fclose(requester.items);
        requester.items = nullptr;
    }
}

// The item file read in blocks: a DosGets and an ftell a line, each ftell a seek, cost more
// than the rest of the opening together on a long list.
struct ItemScan {
    uint8_t block[256 * 1024];
    int32_t blockStart;  // file offset of block[0]
    int32_t length;      // bytes in block
    int32_t at;          // next byte in block
    bool ended;          // a read met the end of the file, as feof would tell
    uint8_t offsets[64 * 1024];
    int offsetBytes;
};
ItemScan scan;

int NextItemByte() {
    if (scan.at == scan.length) {
        scan.blockStart += scan.length;
        scan.length = int32_t(fread(scan.block, 1, sizeof scan.block, requester.items));
        scan.at = 0;
        if (scan.length == 0) {
            scan.ended = true;
            return EOF;
        }
    }
    return scan.block[scan.at++];
}

void WriteOffset(int32_t offset) {
    if (scan.offsetBytes == int(sizeof scan.offsets)) {
        fwrite(scan.offsets, 1, sizeof scan.offsets, requester.index);
        scan.offsetBytes = 0;
    }
    PutLe32(scan.offsets + scan.offsetBytes, uint32_t(offset));
    scan.offsetBytes += 4;
}

// Passes over what one DosGets into the line buffer reads: at most kLineBufferSize - 2
// characters, CR LF counting as one, up to and including the line end. False when it read
// nothing.
bool SkipPiece() {
    // A line end in the block: a line that fits is passed at once, CR LF counting as one.
    const uint8_t* start = scan.block + scan.at;
    const size_t left = size_t(scan.length - scan.at);
    const void* found = memchr(start, '\n', left < kLineBufferSize ? left : kLineBufferSize);
    if (found != nullptr) {
        const int32_t bytes = int32_t(static_cast<const uint8_t*>(found) - start) + 1;
        const int32_t chars = bytes - (bytes > 1 && start[bytes - 2] == '\r' ? 1 : 0);
        if (chars <= kLineBufferSize - 2) {
            scan.at += bytes;
            return true;
        }
    }
    int stored = 0;
    for (int chars = 0; chars < kLineBufferSize - 2; ++chars) {
        int c = NextItemByte();
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = NextItemByte();
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                --scan.at;
            }
        }
        ++stored;
        if (c == '\n') {
            break;
        }
    }
    return stored > 0;
}

// Indexes the item file; a last line without a line end is not counted.
void IndexItems() {
    requester.cursor.count = 0;
    scan.blockStart = int32_t(ftell(requester.items));
    scan.length = scan.at = 0;
    scan.ended = false;
    scan.offsetBytes = 0;
    for (;;) {
        WriteOffset(scan.blockStart + scan.at);
        if (!SkipPiece() || scan.ended) {
            break;
        }
        ++requester.cursor.count;
    }
    fwrite(scan.offsets, 1, size_t(scan.offsetBytes), requester.index);
}

// Reads line i into the line buffer, without its line end; empty on a read error.
void ReadLine(int32_t i) {
    requester.line[0] = '\0';
    uint8_t bytes[4];
    if (fseek(requester.index, 4L * i, SEEK_SET) != 0 || fread(bytes, 1, 4, requester.index) != 4) {
        return;
    }
    int32_t offset = GetLeInt32(bytes);
    clearerr(requester.items);
    if (fseek(requester.items, offset, SEEK_SET) != 0 ||
        DosGets(requester.line, kLineBufferSize - 1, requester.items) == nullptr) {
        requester.line[0] = '\0';
        return;
    }
    requester.line[strcspn(requester.line, "\r\n")] = '\0';
}

// Toggles the highlight of the row showing `line`, if it is in view.
void ToggleRowOf(int32_t line) {
    if (requester.cursor.top <= line && line < requester.cursor.top + kRows) {
        ToggleHighlight(requester.rows[line - requester.cursor.top]);
    }
}

void DrawList() {
    const Panel& p = requester.panel;
    HidePointer();
    DrawRaisedBox(p.X + 10, p.Y + 32, requester.listWidth + 12, kRows * LineHeight + 8);
    for (int k = 0; k < kRows && requester.cursor.top + k < requester.cursor.count; ++k) {
        ReadLine(requester.cursor.top + k);
        int rowTop = requester.rows[k].Y;
        DrawTextClipped(SystemFont, p.X + 17, rowTop + 1, requester.line, 0, requester.listWidth);
        DrawTextClipped(SystemFont, p.X + 16, rowTop, requester.line, 15, requester.listWidth);
    }
    ToggleRowOf(requester.cursor.selected);
    ShowPointer();
}

void UpdateKnobPosition() {
    Gadget& s = requester.scroller;
    // 64-bit: a list of more than 32768 lines overflows top x 65535 in 32 bits.
    s.VertPot =
        requester.cursor.count > kRows
            ? int32_t(int64_t(requester.cursor.top) * 65535 / (requester.cursor.count - kRows))
            : 0;
    UpdatePropKnob(s);
    DrawGadget(s);
}

void SetKnobSize() {
    int32_t body = 65535;
    int32_t step = 0;
    if (requester.cursor.count > kRows) {
        body = step = kRows * 65535 / requester.cursor.count;
    }
    Gadget& s = requester.scroller;
    SetPropValues(s, s.HorizPot, s.VertPot, s.HorizBody, body, s.HorizStep, step);
    DrawGadgets(requester.list);
    UpdateKnobPosition();
}

void RedrawListAndKnob() {
    DrawList();
    UpdateKnobPosition();
}

// The whole 32-bit line number: a 16-bit top would wrap past line 32767.
int32_t TopFromPot() {
    return int32_t(int64_t(requester.cursor.count - kRows) * requester.scroller.VertPot / 65535);
}

void OnScrollerDrag(Gadget*) {
    if (requester.cursor.count <= kRows) {
        return;
    }
    requester.cursor.top = TopFromPot();
    if (requester.cursor.top != requester.lastTop) {
        DrawList();
    }
    requester.lastTop = requester.cursor.top;
}

void MoveSelection(int32_t to) {
    ToggleRowOf(requester.cursor.selected);
    requester.cursor.selected = to;
    ToggleRowOf(requester.cursor.selected);
}

// Applies a navigation key, moving the highlight or redrawing the page.
DialogAct Navigate(int key) {
    int32_t previous = 0;
    switch (MoveListCursor(requester.cursor, key, &previous)) {
        case ListMove::Selection:
            ToggleRowOf(previous);
            ToggleRowOf(requester.cursor.selected);
            break;
        case ListMove::Scrolled:
            RedrawListAndKnob();
            break;
        case ListMove::None:
            break;
    }
    return DialogAct::kStay;
}

void BuildGadgets(const char* selectText, const char* cancelText) {
    using Part = ListRequesterPart;
    InitGadgetList(requester.list);
    auto button = [](Gadget& g, Part part, int index, const char* label) {
        const LayoutRow r = ListRequesterLayout(part, index, requester.listWidth);
        AddButton(g, requester.list, r.x, r.y, r.w, r.h, label != nullptr ? label : r.label,
                  r.flags, 0, nullptr);
    };
    for (int k = 0; k < kRows; ++k) {
        button(requester.rows[k], Part::kRow, k, nullptr);
    }
    button(requester.select, Part::kSelect, 0, selectText);
    button(requester.cancel, Part::kCancel, 0, cancelText);
    button(requester.up, Part::kUp, 0, nullptr);
    button(requester.down, Part::kDown, 0, nullptr);
    const LayoutRow bar = ListRequesterLayout(Part::kScroller, 0, requester.listWidth);
    AddPropGadget(requester.scroller, requester.list, bar.x, bar.y, bar.w, bar.h, 0, 0, 65535, 8192,
                  0, 4096, 0, FreeVert, OnScrollerDrag);
}

void DrawRequester() {
    DrawGadgets(requester.list);
    SetKnobSize();
    DrawList();
}

DialogAct LineUp(int) {
    return Navigate(kKeyUp);
}

DialogAct LineDown(int) {
    return Navigate(kKeyDown);
}

DialogAct Choose(int) {
    requester.result = requester.cursor.selected;
    return DialogAct::kLeave;
}

DialogAct Cancel(int) {
    return DialogAct::kLeave;
}

DialogAct FollowScroller(int) {
    if (requester.cursor.count > kRows) {
        requester.cursor.top = TopFromPot();
        DrawList();
    }
    return DialogAct::kStay;
}

// A click on the highlighted line chooses it; on another, highlights that one.
DialogAct ClickRow(int k) {
    if (requester.cursor.top + k < requester.cursor.count) {
        if (requester.cursor.top + k == requester.cursor.selected) {
            return Choose(0);
        }
        MoveSelection(requester.cursor.top + k);
    }
    return DialogAct::kStay;
}

const DialogGadgetRow kGadgetRows[] = {
    {&requester.up, LineUp},
    {&requester.down, LineDown},
    {&requester.select, Choose},
    {&requester.cancel, Cancel},
    {&requester.scroller, FollowScroller},
    {requester.rows, ClickRow, kRows},
};

// A listed key acts at once and the gadget of the pass is ignored.
const DialogKeyRow kKeyRows[] = {
    {kKeyUp, Navigate},   {kKeyDown, Navigate}, {kKeyPgUp, Navigate},
    {kKeyPgDn, Navigate}, {kKeyEnter, Choose},  {kKeyEsc, Cancel},
};

}  // namespace

LayoutRow ListRequesterLayout(ListRequesterPart part, int index, int width) {
    const int L = ListRequesterListWidth(width);
    auto row = [](int x, int y, int w, int h, const char* label, uint16_t flags) -> LayoutRow {
        return {nullptr, ButtonGadget, int16_t(x), int16_t(y), int16_t(w), int16_t(h),
                0,       label,        flags};
    };
    switch (part) {
        case ListRequesterPart::kRow:
            return row(14, 16 * index + 36, L + 4, 16, nullptr, 0);
        case ListRequesterPart::kSelect:
            return row(10, 284, 80, 26, nullptr, Bevelled);
        case ListRequesterPart::kCancel:
            return row(L - 26, 284, 80, 26, nullptr, Bevelled);
        case ListRequesterPart::kUp:
            return row(L + 30, 32, 24, 24, "\x18", Bevelled);
        case ListRequesterPart::kDown:
            return row(L + 30, 256, 24, 24, "\x19", Bevelled);
        case ListRequesterPart::kScroller: {
            LayoutRow bar = row(L + 30, 60, 24, 192, nullptr, 0);
            bar.kind = PropGadget;
            return bar;
        }
    }
    return {};
}

int ListRequester(const ListOptions& options, const char* itemFile) {
    CloseFiles();
    requester.index = DosOpen(kIndexName, "wb+");
    if (requester.index == nullptr) {
        return kNoLineChosen;
    }
    // The open stream is all the index needs: deleted at once, it is left behind by no way
    // of ending, Ctrl-C in the list included.
    DosRemove(kIndexName);
    requester.items = DosOpen(itemFile, "rb");
    if (requester.items == nullptr) {
        CloseFiles();
        return kNoLineChosen;
    }
    IndexItems();

    requester.cursor.top = 0;
    requester.cursor.selected = 0;
    requester.cursor.rows = kRows;
    requester.lastTop = 0;
    const int width = options.width;
    requester.listWidth = int16_t(ListRequesterListWidth(width));
    Panel& p = requester.panel;
    p.Title = options.title;
    p.Width = int16_t(ListRequesterWidth(width));
    p.Height = int16_t(ListRequesterHeight(LineHeight));
    p.X = int16_t(options.x == kCentred ? (ScreenWidth - p.Width) / 2 : options.x);
    p.Y = int16_t(options.y == kCentred ? (ScreenHeight - p.Height) / 2 : options.y);
    BuildGadgets(options.selectText, options.cancelText);

    OffsetGadgets(requester.list, p.X, p.Y);
    requester.result = kNoLineChosen;
    const Dialog dialog = {
        &p,          &requester.area, DrawRequester, requester.list, DialogOrder::kKeyOverGadget,
        kGadgetRows, kKeyRows,
    };
    const bool shown = RunDialog(dialog);
    CloseFiles();
    return shown ? requester.result : kNoLineChosen;
}
