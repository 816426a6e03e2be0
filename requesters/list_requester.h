// Choosing one line of a text file of any length through a scrolling list.
#pragma once

#include "requesters/message.h"
#include "toolkit/layout.h"

// What ListRequester answers when no line was chosen.
constexpr int kNoLineChosen = -1;

struct ListOptions {
    const char* title = nullptr;
    const char* selectText = "Select";
    const char* cancelText = "Cancel";
    int x = kCentred;
    int y = kCentred;
    int width = 0;  // of the list; below 150 gives 150
};

constexpr int kListRequesterRows = 15;

// The width of the list that ListOptions::width asks for, and the panel's size around it for text
// lines `lineHeight` pixels high.
constexpr int ListRequesterListWidth(int width) {
    return width < 150 ? 150 : width;
}
constexpr int ListRequesterWidth(int width) {
    return ListRequesterListWidth(width) + 70;
}
constexpr int ListRequesterHeight(int lineHeight) {
    return 21 * lineHeight - 10;
}

// The requester's gadgets, as they are built and where a click finds them.
enum class ListRequesterPart {
    kRow,     // the `index`th row of the list
    kSelect,  // the options' selectText
    kCancel,  // the options' cancelText
    kUp,      // the list's arrows
    kDown,
    kScroller,  // the list's scroll bar, a PropGadget
};

// The row that places `part` of a requester whose ListOptions::width is `width`, from the
// panel's top-left corner; no record, and no label where the options give it.
LayoutRow ListRequesterLayout(ListRequesterPart part, int index, int width);

// The number (from 0) of the chosen line of itemFile, or kNoLineChosen when cancelled or when
// a file or the screen area cannot be had.
int ListRequester(const ListOptions& options, const char* itemFile);
