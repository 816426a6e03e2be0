// The WAD database browser: a twenty-row list of the records from which the user chooses a
// WAD for a PWAD field, edits or deletes a record, or jumps by first letter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/layout.h"
#include "waddb/wad_record.h"

constexpr int kBrowserRows = 20;
constexpr int kWadBrowserListWidth = 562;
constexpr int kWadBrowserWidth = kWadBrowserListWidth + 70;

// The panel's height for text lines `lineHeight` pixels high.
constexpr int WadBrowserHeight(int lineHeight) {
    return 26 * lineHeight - 10;
}

// The browser's gadgets, as they are built and where a click finds them.
enum class WadBrowserPart {
    kRow,  // the `index`th row of the list
    kSelect,
    kBack,
    kUp,  // the list's arrows
    kDown,
    kScroller,  // the list's scroll bar, a PropGadget
};

// The row that places `part`, from the panel's top-left corner, for text lines `lineHeight`
// pixels high; no record.
LayoutRow WadBrowserLayout(WadBrowserPart part, int index, int lineHeight);
constexpr int kBrowserTabStopCount = 8;
extern const int16_t kBrowserTabStops[kBrowserTabStopCount];

// The browser over the open database: the index of the chosen record, or -1.
int32_t RunWadBrowser();

// The first record of the open database whose row starts with `key` (an upper-case letter or
// a digit), or -1: the records read in runs of about 64 KB, one read each.
int32_t FindFirstLetter(int key);
