// Clicks on gadgets found in a screen's layout table, by label or by record, so a test script
// follows the screen when a row moves instead of keeping its own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/layout.h"

// The screen's text line height, set once the display starts.
constexpr int kLayoutLineHeight = 16;

// The corner of a panel of that size centred on the 640 x 480 screen, as the dialogs place it.
constexpr int CentredLeft(int width) {
    return 640 / 2 - width / 2;
}
constexpr int CentredTop(int height) {
    return (480 - height) / 2;
}

// The script line that clicks the gadget built by `row` on a panel at (left, top): a button's,
// a field's or a choice's middle, a radio button's or check box's mark. `dx` >= 0 clicks that
// far into a field instead (its cursor goes there).
inline std::string ClickLayoutRow(const LayoutRow& row, int left, int top, int dx = -1) {
    int x = left + row.x;
    int y = top + row.y;
    switch (row.kind) {
        case ButtonGadget:
            x += row.w / 2;
            y += row.h / 2;
            break;
        case StringGadget:
            x += dx >= 0 ? dx : row.w / 2;
            y += ((row.flags & Borderless) ? kLayoutLineHeight : kLayoutLineHeight + 8) / 2;
            break;
        case ChoiceGadget:
            x += row.w / 2;
            y += (kLayoutLineHeight + 4) / 2;
            break;
        default:  // the mark at the left of a label
            x += 8;
            y += kLayoutLineHeight / 2;
            break;
    }
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The row labelled `label` (the `index`th of several); a test failure when there is none.
template <size_t N>
std::string ClickLabelIn(const LayoutRow (&rows)[N], int left, int top, const char* label,
                         int index = 0) {
    for (const LayoutRow& row : rows) {
        if (row.label == nullptr || std::strcmp(row.label, label) != 0 || index-- > 0) {
            continue;
        }
        return ClickLayoutRow(row, left, top);
    }
    ADD_FAILURE() << "no gadget labelled \"" << label << "\" in the layout";
    return "";
}

// The row that builds `record`; a test failure when there is none.
template <size_t N>
std::string ClickRecordIn(const LayoutRow (&rows)[N], int left, int top, const Gadget& record,
                          int dx = -1) {
    for (const LayoutRow& row : rows) {
        if (row.record == &record) {
            return ClickLayoutRow(row, left, top, dx);
        }
    }
    ADD_FAILURE() << "the gadget is not in the layout";
    return "";
}

// The script line that clicks the middle of a gadget as built, where it stands on the screen.
inline std::string ClickGadget(const Gadget& g) {
    return "click " + std::to_string(g.X + g.Width / 2) + " " + std::to_string(g.Y + g.Height / 2) +
           "\n";
}
