// The text viewer: a text file in a framed window of fixed-pitch text, scrolled by line,
// page and sideways. The help screen is one.
#pragma once

#include "requesters/message.h"
#include "toolkit/layout.h"

struct TextViewerOptions {
    const char* title = nullptr;
    int columns = 80;  // characters shown per row
    int rows = 35;
    int x = kCentred;  // else rounded down to a multiple of 8
    int y = kCentred;
};

// The window's gadgets, as they are built and where a click finds them.
enum class TextViewerPart {
    kHelp,  // "Help/F1"
    kExit,  // "Exit/ESC"
    kUp,    // the scroll bar's arrows
    kDown,
    kScroller,  // the scroll bar, a PropGadget
};

constexpr int kTextViewerCellWidth = 7;   // FixedFont cell
constexpr int kTextViewerRowHeight = 11;  // pixel rows of one text row

// The window's size for `columns` x `rows` of text shown (columns past a line's longest read are
// not shown).
constexpr int TextViewerWidth(int columns) {
    return kTextViewerCellWidth * columns + 65;
}
constexpr int TextViewerHeight(int rows) {
    return kTextViewerRowHeight * rows + 85;
}

// The row that places `part` on a window of that size, from its top-left corner; no record.
LayoutRow TextViewerLayout(TextViewerPart part, int width, int height);

enum class ViewResult {
    kClosed,      // shown until the user closed it
    kCannotShow,  // the file cannot be opened or indexed (said so where it cannot be opened)
};

// Shows fileName. The screen beneath is not restored: the caller redraws.
ViewResult TextViewer(const TextViewerOptions& options, const char* fileName);

// Copies `count` pixel rows of the band x1..x2 (both rounded down to a multiple of 8) from
// the rows at fromY to the rows at toY, all four planes at once; overlapping ranges are safe.
void MoveScreenRows(int x1, int x2, int fromY, int toY, int count);
