// The WAD database browser.
#include "waddb/wad_browser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "requesters/message.h"
#include "toolkit/dialog.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/list_cursor.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"
#include "waddb/level_records.h"
#include "waddb/record_editor.h"
#include "waddb/shown_name.h"
#include "waddb/wad_database.h"

// Shows the records of the open WAD database as a scrolling list and returns the index of the
// chosen one, or -1 when there is none. RunWadBrowser saves the screen beneath, builds the gadgets
// and loops over keys and gadget events. The handlers change top, selected and count in one static
// state and redraw what that affects. Row texts are read from the database file at each drawing,
// so no copy of the list can go stale. WadDatabase must be open before the call and is left open.
const int16_t kBrowserTabStops[kBrowserTabStopCount] = {90, 120, 150, 180, 250, 310, 350, 394};

namespace {

constexpr int kListWidth = kWadBrowserListWidth;  // L
constexpr int kRowTextSize = 256;
constexpr int kNameColumnWidth = 84;  // the first tab stop less a gap
constexpr int32_t kPotMax = 65535;
const char* const kTitle = "WAD database (SPACE to edit, ENTER to select, DEL to delete)";
const char kUpArrow[] = "\x18";
const char kDownArrow[] = "\x19";

// The browser while it is open.
struct BrowserState {
    GadgetList list;
    Gadget rows[kBrowserRows];
    Gadget select, back, up, down, scroller;
    Panel panel;
    SavedArea area;
    int32_t count;     // records; lowered by each deletion
    int32_t top;       // record in the first row
    int32_t selected;  // chosen record
    int32_t lastTop;   // top of the list as last drawn, for the scroller callback
    char row[kRowTextSize];
    char piece[kRowTextSize];
    char shown[kShownNameSize];  // the name of the row being drawn
};
BrowserState browser;

int LineH() {
    return LineHeight;
}

// The data starts as zeros, so an index that ReadAt refuses decodes as an empty record instead of
// stray bytes. ReadAt leaves the database position alone.
void ReadRecord(int32_t index, WadRecord& r) {
    char key[kWadKeySize];
    uint8_t data[kWadRecordSize] = {};
    RecordFile::ReadAt(WadDatabase, index, key, data);
    DecodeWadRecord(data, r);
}

// Derives the knob from count and top: its size is the share of the records in view and its place
// the share scrolled past. With twice as many records as rows the body is 32767, and the last
// possible top gives a pot of 65535. A list that fits gets a full-size knob at 0.
void SetKnob() {
    Gadget& s = browser.scroller;
    int32_t body = kPotMax, step = 0, pot = 0;
    if (browser.count > kBrowserRows) {
        // Multiplying comes before dividing, as the integer quotient of rows and count alone would
        // be 0.
        body = step = kBrowserRows * kPotMax / browser.count;
        pot = static_cast<int32_t>(int64_t(browser.top) * kPotMax / (browser.count - kBrowserRows));
    }
    SetPropValues(s, s.HorizPot, pot, s.HorizBody, body, s.HorizStep, step);
}

// A host name too wide for the name column keeps its start and its end around the mark:
// names of one series share their starts (and aliases) and differ at the end, as in
// "Scythe 2 (v1.3)". A stored name is shown as it is.
const char* CutHostName(const char* name, char* out, size_t capacity) {
    const int room = kNameColumnWidth - TextWidth(SystemFont, kCutMark);
    const size_t head = static_cast<size_t>(CharsThatFit(SystemFont, name, room / 2));
    return CutTextToWidth(SystemFont, name, head > 0 ? head : 1, kNameColumnWidth, out, capacity);
}

void DrawList() {
    int x = browser.panel.X, y = browser.panel.Y;
    // Keys move top too; the drag must compare with what the rows show, not its own last value.
    browser.lastTop = browser.top;
    HidePointer();
    DrawRaisedBox(x + 10, y + 32, kListWidth + 12, kBrowserRows * LineH() + 8);
    for (int k = 0; k < kBrowserRows; ++k) {
        Gadget& g = browser.rows[k];
        g.Activation = static_cast<uint16_t>(g.Activation & ~Selected);
        int32_t index = browser.top + k;
        if (index >= browser.count) {
            continue;
        }
        WadRecord r;
        ReadRecord(index, r);
        const char* name = RecordShownName(r, browser.shown, sizeof browser.shown);
        if (std::strcmp(name, r.name) != 0) {
            name = CutHostName(name, browser.piece, sizeof browser.piece);
        }
        BuildRowText(r, browser.row, sizeof browser.row, name);
        DrawTextClipped(SystemFont, x + 17, g.Y + 1, browser.row, 0, kListWidth);
        DrawTextClipped(SystemFont, x + 16, g.Y, browser.row, 15, kListWidth);
    }
    if (browser.selected >= browser.top && browser.selected < browser.top + kBrowserRows) {
        ToggleHighlight(browser.rows[browser.selected - browser.top]);
    }
    ShowPointer();
}

// For changes of top that did not come from the knob. The drag code calls DrawList alone, since
// the knob is already where the user put it.
void DrawListAndKnob() {
    DrawList();
    SetKnob();
}

// What stands on the opened panel.
void DrawBrowserContents() {
    browser.select.Label = "Select";
    browser.back.Label = "Go Back";
    OffsetGadgets(browser.list, browser.panel.X, browser.panel.Y);
    DrawGadgets(browser.list);
    SetKnob();
    DrawList();
}

void DrawBrowser() {
    OpenPanel(browser.panel);
    DrawBrowserContents();
}

// Takes the panel offset back out first, because DrawBrowser adds it again. With a panel at X = 4,
// a row at 14 sits at 18; without this step it would move to 22 on the next redraw.
void RedrawBrowser() {
    OffsetGadgets(browser.list, -browser.panel.X, -browser.panel.Y);
    DrawBrowser();
}

// Toggles the highlight of the row showing `index`, if it is in view.
void ToggleRowOf(int32_t index) {
    if (index >= browser.top && index < browser.top + kBrowserRows) {
        ToggleHighlight(browser.rows[index - browser.top]);
    }
}

// Moves the selection; after the knob scrolled it out of view either end may be unseen.
void MoveSelection(int32_t to) {
    ToggleRowOf(browser.selected);
    browser.selected = to;
    ToggleRowOf(to);
}

void TopFromKnob() {
    if (browser.count > kBrowserRows) {
        browser.top = static_cast<int32_t>(int64_t(browser.count - kBrowserRows) *
                                           browser.scroller.VertPot / kPotMax);
    }
}

// Small knob movements often map to the same top, so the rows are read and drawn again only when
// it differs from the one on screen.
void OnScrollerDrag(Gadget*) {
    TopFromKnob();
    if (browser.top != browser.lastTop) {
        DrawList();
    }
}

void ClampTop() {
    if (browser.top > browser.count - kBrowserRows) {
        browser.top = browser.count - kBrowserRows;
    }
    if (browser.top < 0) {
        browser.top = 0;
    }
}

// Up, Down, PgUp or PgDn (the arrows are Up and Down): moves the highlight or the page.
void Navigate(int key) {
    ListCursor c = {browser.count, browser.top, browser.selected, kBrowserRows};
    int32_t previous = 0;
    ListMove move = MoveListCursor(c, key, &previous);
    browser.top = c.top;
    if (move == ListMove::Selection) {
        browser.selected = previous;
        MoveSelection(c.selected);
    } else if (move == ListMove::Scrolled) {
        browser.selected = c.selected;
        DrawListAndKnob();
    }
}

void EditSelected() {
    char key[kWadKeySize];
    uint8_t data[kWadRecordSize];
    // ReadNext reads at position, so the chosen index is put there first.
    WadDatabase->position = browser.selected;
    RecordFile::ReadNext(WadDatabase, key, data);
    WadRecord r;
    DecodeWadRecord(data, r);
    // The editor changes only the local record, so cancelling drops even the fields it altered
    // while typing. On accept the record goes back under the key it was read with, which keeps the
    // file in key order.
    if (EditWadRecord(r, "Save changes", "Cancel") == 1) {
        EncodeWadRecord(r, data);
        RecordFile::WriteAt(WadDatabase, browser.selected, key, data);
    }
}

void DeleteSelected() {
    char key[kWadKeySize];
    RecordFile::ReadAt(WadDatabase, browser.selected, key, nullptr);
    RecordFile::Remove(WadDatabase, key);
    RemoveLevelRecords(key);  // a new record of the name starts without them
    int32_t oldCount = browser.count--;
    if (browser.selected >= oldCount - 1) {
        browser.top = 0;
        browser.selected = 0;
    }
}

void Jump(int key) {
    if (key >= 'a' && key <= 'z') {
        key -= 'a' - 'A';
    }
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        return;
    }
    const int32_t i = FindFirstLetter(key);
    if (i >= 0) {
        browser.top = i;
        browser.selected = i;
        ClampTop();
        DrawListAndKnob();
        FlushKeys();
    }
}

// The rows of the browser's dialog; `result` is what it answers.
int32_t result;

DialogAct Choose(int) {
    result = browser.selected;
    return DialogAct::kLeave;
}

DialogAct GoBack(int) {
    result = -1;
    return DialogAct::kLeave;
}

DialogAct NavigateKey(int key) {
    Navigate(key);
    return DialogAct::kStay;
}

DialogAct LineUp(int) {
    return NavigateKey(kKeyUp);
}

DialogAct LineDown(int) {
    return NavigateKey(kKeyDown);
}

DialogAct EditKey(int) {
    EditSelected();
    RedrawBrowser();
    return DialogAct::kStay;
}

DialogAct DeleteKey(int) {
    if (MessageRequester(Ask("Delete WAD record", "Delete", "Cancel"),
                         {"Are you sure you want to delete this record?"}) == Answer::kAccepted) {
        DeleteSelected();
        if (browser.count == 0) {
            return GoBack(0);
        }
        RedrawBrowser();
    }
    return DialogAct::kStay;
}

DialogAct JumpKey(int key) {
    Jump(key);
    return DialogAct::kStay;
}

DialogAct FollowScroller(int) {
    TopFromKnob();
    DrawList();
    return DialogAct::kStay;
}

// A second click on the chosen row takes it.
DialogAct ClickRow(int k) {
    if (browser.top + k >= browser.count) {
        return DialogAct::kStay;
    }
    if (browser.top + k == browser.selected) {
        return Choose(0);
    }
    MoveSelection(browser.top + k);
    return DialogAct::kStay;
}

const DialogGadgetRow kGadgetRows[] = {
    {&browser.up, LineUp},
    {&browser.down, LineDown},
    {&browser.select, Choose},
    {&browser.back, GoBack},
    {&browser.scroller, FollowScroller},
    {browser.rows, ClickRow, kBrowserRows},
};

// A key of the browser wins over the gadget of the same pass.
const DialogKeyRow kKeyRows[] = {
    {kKeyUp, NavigateKey},   {kKeyDown, NavigateKey}, {kKeyPgUp, NavigateKey},
    {kKeyPgDn, NavigateKey}, {kKeyEnter, Choose},     {kKeyEsc, GoBack},
    {' ', EditKey},          {kKeyDel, DeleteKey},    {'a', JumpKey, 'z'},
    {'A', JumpKey, 'Z'},     {'0', JumpKey, '9'},
};

void BuildGadgets() {
    using Part = WadBrowserPart;
    InitGadgetList(browser.list);
    auto button = [](Gadget& g, Part part, int index) {
        const LayoutRow r = WadBrowserLayout(part, index, LineH());
        AddButton(g, browser.list, r.x, r.y, r.w, r.h, r.label, r.flags, 0, nullptr);
    };
    for (int k = 0; k < kBrowserRows; ++k) {
        button(browser.rows[k], Part::kRow, k);
    }
    button(browser.select, Part::kSelect, 0);
    button(browser.back, Part::kBack, 0);
    button(browser.up, Part::kUp, 0);
    button(browser.down, Part::kDown, 0);
    const LayoutRow bar = WadBrowserLayout(Part::kScroller, 0, LineH());
    AddPropGadget(browser.scroller, browser.list, bar.x, bar.y, bar.w, bar.h, 0, 0, 0, 8192, 0,
                  4096, 0, FreeVert, OnScrollerDrag);
}

}  // namespace

int32_t FindFirstLetter(int key) {
    // A row begins with the record's name, so its first byte decides; an empty name begins
    // the row with a tab, which is no key.
    const int32_t recordSize = WadDatabase->recordSize;
    const int32_t perRun = std::max<int32_t>(1, 64 * 1024 / recordSize);
    uint8_t* run = static_cast<uint8_t*>(std::malloc(size_t(perRun) * recordSize));
    int32_t found = -1;
    int32_t n = 0;
    for (int32_t first = 0; run != nullptr && found < 0 &&
                            (n = RecordFile::ReadRun(WadDatabase, first, perRun, run)) > 0;
         first += n) {
        for (int32_t i = 0; i < n; ++i) {
            if (run[size_t(i) * recordSize + kWadKeySize] == key) {
                found = first + i;
                break;
            }
        }
    }
    std::free(run);
    return found;
}

int32_t RunWadBrowser() {
    browser.count = RecordFile::Count(WadDatabase);
    if (browser.count == 0) {
        MessageRequester(Tell("Warning"), {"There are no database entries."});
        return -1;
    }
    browser.top = 0;
    browser.selected = 0;
    int w = kWadBrowserWidth, h = WadBrowserHeight(LineH());
    browser.panel = Panel{kTitle, static_cast<int16_t>((ScreenWidth - w) / 2),
                          static_cast<int16_t>((ScreenHeight - h) / 2), static_cast<int16_t>(w),
                          static_cast<int16_t>(h)};
    BuildGadgets();
    const Dialog dialog = {
        &browser.panel,
        &browser.area,
        DrawBrowserContents,
        browser.list,
        DialogOrder::kKeyOverGadget,
        kGadgetRows,
        kKeyRows,
    };
    result = -1;
    return RunDialog(dialog) ? result : -1;
}

LayoutRow WadBrowserLayout(WadBrowserPart part, int index, int lineHeight) {
    const int h = lineHeight, w = kWadBrowserWidth, ht = WadBrowserHeight(lineHeight);
    auto row = [](int x, int y, int width, int height, const char* label,
                  uint16_t flags) -> LayoutRow {
        return {nullptr, ButtonGadget, int16_t(x), int16_t(y), int16_t(width), int16_t(height),
                0,       label,        flags};
    };
    switch (part) {
        case WadBrowserPart::kRow:
            return row(14, (index + 3) * h - 12, kListWidth + 4, h, nullptr, 0);
        case WadBrowserPart::kSelect:
            return row(10, ht - 42, 80, 26, "Select", Bevelled);
        case WadBrowserPart::kBack:
            return row(w - 96, ht - 42, 80, 26, "Go Back", Bevelled);
        case WadBrowserPart::kUp:
            return row(w - 40, 2 * h, 24, 24, kUpArrow, Bevelled);
        case WadBrowserPart::kDown:
            return row(w - 40, 21 * h, 24, 24, kDownArrow, Bevelled);
        case WadBrowserPart::kScroller: {
            LayoutRow bar = row(w - 40, 4 * h - 4, 24, 17 * h, nullptr, 0);
            bar.kind = PropGadget;
            return bar;
        }
    }
    return {};
}
