// The text viewer. The file's line starts are indexed once; each line is read from the file
// when it is drawn. Scrolling by one line moves the picture inside video memory and draws
// only the new line, so a held key scrolls smoothly.
#include "requesters/text_viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "requesters/message.h"
#include "toolkit/dialog.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"

namespace {

constexpr int kMaxLines = 10000;      // lines indexed; the rest of a longer file is not shown
constexpr int kLineBufferSize = 256;  // one line as read
constexpr int kMaxLineChars = 254;    // characters a read takes; longer lines wrap
constexpr int kRowHeight = kTextViewerRowHeight;
constexpr int kCellWidth = kTextViewerCellWidth;
constexpr int kMaxShift = 200;  // sideways scrolling limit
constexpr int kShiftStep = 2;
// Full scale of the scroller: a VertPot of 65535 means the last page, and a body of 65535 means
// that the whole file fits.
constexpr int32_t kPotMax = 65535;
constexpr int32_t kMinKnobBody = 8192;

// One static copy serves every call, so only one viewer can be open at a time. TextViewer owns the
// file and lineStarts, and both must stay valid until Wait returns, because each redraw seeks and
// reads through them.
struct Viewer {
    int32_t* lineStarts;  // file offsets of the lines, kMaxLines entries
    int lineCount;        // lines indexed
    int top;              // line in the first text row
    int shift;            // characters cut from the left of every line
    int rows, columns;    // text area in lines and characters
    int x, y;             // window corner; x is a multiple of 8
    FILE* file;           // the text, open while the viewer is
    char line[kLineBufferSize];
};

Viewer viewer;

struct ViewerGadgets {
    Gadget help, exit, up, down, scroller;
    GadgetList list;
};

ViewerGadgets gadgets;

// Screen y of text row k. The 30 puts the first row 4 pixels below the top of the box that
// TextViewer draws at y + 26.
int RowTop(int k) {
    return viewer.y + 30 + kRowHeight * k;
}

// Draws line top + k into row k. The row is cleared first, so a row past the end of the file, or
// one whose read fails, is left blank.
void DrawRow(int k) {
    Viewer& v = viewer;
    HidePointer();
    int left = v.x + 16;
    FillRect(left, RowTop(k), left + kCellWidth * v.columns, RowTop(k) + 10, FaceColour);
    int n = v.top + k;
    // The read limit must stay the one IndexLines used: a long line is indexed in pieces of 254
    // characters, and a larger limit here would show the start of the next piece too.
    if (n >= 0 && n < v.lineCount && fseek(v.file, v.lineStarts[n], SEEK_SET) == 0 &&
        fgets(v.line, kMaxLineChars + 1, v.file) != nullptr) {
        char* text = v.line;
        // The line end is cut before the shift is measured, so a shift past the text gives an
        // empty row. "abc" with shift 2 leaves "c", and with shift 4 nothing.
        if (v.shift != 0) {
            size_t length = strlen(text);
            if (length > 0 && text[length - 1] == '\n') {
                text[--length] = '\0';
            }
            text = size_t(v.shift) >= length ? text + length : text + v.shift;
        }
        if (strlen(text) > size_t(v.columns)) {
            text[v.columns] = '\0';
        }
        DrawFixedText(FixedFont, left, RowTop(k), text, HighlightColour);
    }
    ShowPointer();
}

void DrawAllRows() {
    for (int k = 0; k < viewer.rows; ++k) {
        DrawRow(k);
    }
}

// The step is the visible share of the file and the body is the same with a lower limit, so the
// knob of a long file stays large enough to grab. With 20 rows, 100 lines give 13107 for both;
// 1000 lines give step 1310 and body 8192.
void SetKnobSize() {
    Viewer& v = viewer;
    Gadget& g = gadgets.scroller;
    int32_t body = kPotMax;
    int32_t step = 0;
    if (v.lineCount > v.rows) {
        step = int32_t(int64_t(v.rows) * kPotMax / v.lineCount);
        body = step < kMinKnobBody ? kMinKnobBody : step;
    }
    SetPropValues(g, g.HorizPot, g.VertPot, g.HorizBody, body, g.HorizStep, step);
}

// Scales top so that the last page gives full scale: with 100 lines and 20 rows, top 80 gives 80 *
// 65535 / 80 = 65535. A file that fits gives 0, which also avoids dividing by zero.
void SetKnobPosition() {
    Viewer& v = viewer;
    Gadget& g = gadgets.scroller;
    g.VertPot =
        v.lineCount > v.rows ? int32_t(int64_t(v.top) * kPotMax / (v.lineCount - v.rows)) : 0;
    UpdatePropKnob(g);
    DrawGadget(g);
}

// The scroller's drag callback, and the action of a click on it.
void FollowKnob(Gadget* g) {
    Viewer& v = viewer;
    if (v.lineCount <= v.rows) {
        return;
    }
    // The reverse of SetKnobPosition: with 100 lines and 20 rows, a pot of 32768 gives 80 * 32768
    // / 65535 = 40.
    int top = int(int64_t(v.lineCount - v.rows) * g->VertPot / kPotMax);
    if (top < 0) {
        top = 0;
    }
    if (top > v.lineCount - v.rows) {
        top = v.lineCount - v.rows;
    }
    // Many small knob movements map to the same line, and redrawing reads every visible line from
    // disk, so nothing is drawn until the line changes.
    if (top != v.top) {
        v.top = top;
        DrawAllRows();
    }
}

// Right edge to pass to MoveScreenRows, which drops the byte holding this x. The text starts at x
// + 16, and the 8 extra pixels bring in its last, partly used byte: 70 columns are 490 pixels, and
// 62 bytes (496 pixels) are moved.
int TextRight() {
    return viewer.x + 24 + kCellWidth * viewer.columns;
}

DialogAct LineUp(int) {
    Viewer& v = viewer;
    if (v.top > 0) {
        FlushKeys();
        MoveScreenRows(v.x + 16, TextRight(), RowTop(0), RowTop(0) + kRowHeight,
                       kRowHeight * (v.rows - 1));
        --v.top;
        DrawRow(0);
        SetKnobPosition();
    }
    return DialogAct::kStay;
}

DialogAct LineDown(int) {
    Viewer& v = viewer;
    if (v.top < v.lineCount - v.rows) {
        FlushKeys();
        MoveScreenRows(v.x + 16, TextRight(), RowTop(0) + kRowHeight, RowTop(0),
                       kRowHeight * (v.rows - 1));
        ++v.top;
        DrawRow(v.rows - 1);
        SetKnobPosition();
    }
    return DialogAct::kStay;
}

// The text from line `top` on, its knob where that line is.
void ShowFrom(int top) {
    viewer.top = top;
    DrawAllRows();
    SetKnobPosition();
}

DialogAct PageUp(int) {
    Viewer& v = viewer;
    if (v.top > 0) {
        const int top = v.top - (v.rows - 1);
        ShowFrom(top < 0 ? 0 : top);
    }
    return DialogAct::kStay;
}

DialogAct PageDown(int) {
    Viewer& v = viewer;
    if (v.top < v.lineCount - v.rows) {
        int top = v.top + v.rows - 1;
        if (top > v.lineCount - v.rows) {
            top = v.lineCount - v.rows;
        }
        ShowFrom(top < 0 ? 0 : top);
    }
    return DialogAct::kStay;
}

DialogAct ShowViewerHelp(int) {
    MessageRequester(Tell("HELP"),
                     {"Use the cursor keys to move around.", "Use SPACE for the next page;",
                      "press BACKSPACE for the previous page;",
                      "Use ENTER or Cursor Down to move to the next line."});
    return DialogAct::kStay;
}

// Indexes the line starts; a last line without a line end is not counted.
void IndexLines() {
    Viewer& v = viewer;
    v.lineCount = 0;
    while (v.lineCount < kMaxLines) {
        // The offset is taken before the read moves the file position. A line of 600 characters at
        // offset 0 is indexed as three lines, at 0, 254 and 508.
        long start = ftell(v.file);
        if (fgets(v.line, kMaxLineChars + 1, v.file) == nullptr || feof(v.file)) {
            break;
        }
        v.lineStarts[v.lineCount++] = int32_t(start);
    }
}

DialogAct FollowScroller(int) {
    FollowKnob(&gadgets.scroller);
    return DialogAct::kStay;
}

DialogAct GoHome(int) {
    Viewer& v = viewer;
    if (v.top != 0 || v.shift != 0) {
        v.shift = 0;
        ShowFrom(0);
    }
    return DialogAct::kStay;
}

DialogAct GoEnd(int) {
    Viewer& v = viewer;
    const int end = std::max(v.lineCount - v.rows, 0);
    if (end != v.top) {
        ShowFrom(end);
    }
    return DialogAct::kStay;
}

DialogAct ShiftLeft(int) {
    Viewer& v = viewer;
    if (v.shift > 0) {
        FlushKeys();
        v.shift -= kShiftStep;
        DrawAllRows();
    }
    return DialogAct::kStay;
}

DialogAct ShiftRight(int) {
    Viewer& v = viewer;
    if (v.shift < kMaxShift) {
        FlushKeys();
        v.shift += kShiftStep;
        DrawAllRows();
    }
    return DialogAct::kStay;
}

DialogAct Leave(int) {
    return DialogAct::kLeave;
}

void DrawViewer() {
    Viewer& v = viewer;
    DrawButtonBox(v.x + 12, v.y + 26, kCellWidth * v.columns + 12, kRowHeight * v.rows + 7);
    SetKnobSize();
    DrawGadgets(gadgets.list);
    DrawAllRows();
}

const DialogGadgetRow kGadgetRows[] = {
    {&gadgets.up, LineUp},           {&gadgets.down, LineDown},
    {&gadgets.help, ShowViewerHelp}, {&gadgets.scroller, FollowScroller},
    {&gadgets.exit, Leave},
};

const DialogKeyRow kKeyRows[] = {
    {kKeyUp, LineUp},      {kKeyDown, LineDown},    {kKeyEnter, LineDown},
    {kKeyPgUp, PageUp},    {kKeyBackspace, PageUp}, {kKeyPgDn, PageDown},
    {' ', PageDown},       {kKeyHome, GoHome},      {kKeyEnd, GoEnd},
    {kKeyLeft, ShiftLeft}, {kKeyRight, ShiftRight}, {kKeyF1, ShowViewerHelp},
    {kKeyEsc, Leave},
};

}  // namespace

// Works on whole bytes of 8 pixels: x1 is rounded down to its byte and the byte holding x2 is left
// out. A range that is empty or wider than a plane row moves nothing.
void MoveScreenRows(int x1, int x2, int fromY, int toY, int count) {
    int first = x1 / 8;
    int bytes = x2 / 8 - first;
    if (first < 0 || bytes <= 0 || first + bytes > kPlaneRowBytes || count <= 0 || fromY == toY) {
        return;
    }
    // Rows outside the video memory are left out.
    auto inside = [](int row) { return row >= 0 && row < kPlaneRows; };
    VideoMemory& video = Video();
    HidePointer();
    for (int i = 0; i < count; ++i) {
        // Copying towards the top starts at the first row, towards the bottom at the last.
        int r = toY < fromY ? i : count - 1 - i;
        if (!inside(fromY + r) || !inside(toY + r)) {
            continue;
        }
        for (int p = 0; p < 4; ++p) {
            memmove(video.planes[p] + (toY + r) * kPlaneRowBytes + first,
                    video.planes[p] + (fromY + r) * kPlaneRowBytes + first, size_t(bytes));
        }
    }
    ShowPointer();
}

LayoutRow TextViewerLayout(TextViewerPart part, int width, int height) {
    auto row = [](uint16_t kind, int x, int y, int w, int h, const char* label) -> LayoutRow {
        const uint16_t flags = kind == ButtonGadget ? Bevelled : 0;
        return {nullptr, kind, int16_t(x), int16_t(y), int16_t(w), int16_t(h), 0, label, flags};
    };
    switch (part) {
        case TextViewerPart::kHelp:
            return row(ButtonGadget, 12, height - 45, 80, 25, "Help/F1");
        case TextViewerPart::kExit:
            return row(ButtonGadget, width - 95, height - 45, 80, 25, "Exit/ESC");
        case TextViewerPart::kUp:
            return row(ButtonGadget, width - 40, 26, 24, 24, "\x18");
        case TextViewerPart::kDown:
            return row(ButtonGadget, width - 40, height - 76, 24, 24, "\x19");
        case TextViewerPart::kScroller:
            break;
    }
    return row(PropGadget, width - 40, 54, 24, height - 134, nullptr);
}

ViewResult TextViewer(const TextViewerOptions& options, const char* fileName) {
    Viewer& v = viewer;
    const char* const title = options.title;
    const int columns = options.columns;
    const int rows = options.rows;
    int x = options.x;
    int y = options.y;
    if (x != kCentred) {
        x &= ~7;
    }
    v.file = DosOpen(fileName, "rb");
    if (v.file == nullptr) {
        char message[kLineBufferSize];
        snprintf(message, sizeof message, "Can't find file '%s'!", fileName);
        MessageRequester(Tell("ERROR"), {message});
        return ViewResult::kCannotShow;
    }
    v.lineStarts = static_cast<int32_t*>(malloc(sizeof(int32_t) * kMaxLines));
    if (v.lineStarts == nullptr) {
        fclose(v.file);
        return ViewResult::kCannotShow;
    }
    NoticeOpen({"Scanning..."});
    IndexLines();
    fclose(v.file);
    NoticeClose();
    v.file = DosOpen(fileName, "rb");
    if (v.file == nullptr) {
        free(v.lineStarts);
        v.lineStarts = nullptr;
        return ViewResult::kCannotShow;
    }

    v.top = 0;
    v.shift = 0;
    v.columns = columns < kMaxLineChars ? columns : kMaxLineChars;
    v.rows = rows;
    const int width = TextViewerWidth(v.columns);
    const int height = TextViewerHeight(rows);
    if (x == kCentred) {
        x = (ScreenWidth - width) / 2;
    }
    if (y == kCentred) {
        y = (ScreenHeight - height) / 2;
    }
    x = (x + 7) & ~7;
    v.x = x;
    v.y = y;

    Panel panel{title, int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
    ViewerGadgets& gs = gadgets;
    InitGadgetList(gs.list);
    auto button = [&](Gadget& g, TextViewerPart part) {
        const LayoutRow b = TextViewerLayout(part, width, height);
        AddButton(g, gs.list, b.x, b.y, b.w, b.h, b.label, b.flags, 0, nullptr);
    };
    button(gs.help, TextViewerPart::kHelp);
    button(gs.exit, TextViewerPart::kExit);
    button(gs.up, TextViewerPart::kUp);
    button(gs.down, TextViewerPart::kDown);
    const LayoutRow bar = TextViewerLayout(TextViewerPart::kScroller, width, height);
    AddPropGadget(gs.scroller, gs.list, bar.x, bar.y, bar.w, bar.h, 0, 0, 0, 8192, 0, 4096, 0,
                  FreeVert, FollowKnob);
    OffsetGadgets(gs.list, x, y);
    const Dialog dialog = {
        &panel, nullptr, DrawViewer, gs.list, DialogOrder::kGadgetFirst, kGadgetRows, kKeyRows,
    };
    RunDialog(dialog);

    fclose(v.file);
    v.file = nullptr;
    free(v.lineStarts);
    v.lineStarts = nullptr;
    return ViewResult::kClosed;
}
