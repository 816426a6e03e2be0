// Clicks on the gadgets of the dialogs that say where they build them (the file and list
// requesters, the record editor, the WAD browser, the add-on list, the message requester, the
// text viewer), each centred on the screen as
// it opens, so a test script follows a dialog when a gadget moves.
#pragma once

#include <string>

#include "launcher/addon_list.h"
#include "requesters/file_requester.h"
#include "requesters/list_requester.h"
#include "requesters/message.h"
#include "requesters/text_viewer.h"
#include "tests/support/layout_click.h"
#include "waddb/record_editor.h"
#include "waddb/wad_browser.h"

// The file requester's `part` (the `index`th list row or drive); a field `dx` into it.
inline std::string ClickFileRequester(FileRequesterPart part, int index = 0, int dx = -1) {
    return ClickLayoutRow(FileRequesterLayout(part, index), CentredLeft(kFileRequesterWidth),
                          CentredTop(kFileRequesterHeight), dx);
}

// The record editor's `part`; its record keeps its place whether a note stands above or not.
inline std::string ClickRecordEditor(RecordEditorPart part) {
    return ClickLayoutRow(RecordEditorLayout(part), CentredLeft(kRecordEditorWidth),
                          CentredTop(kRecordEditorHeight));
}

// The WAD browser's `part` (the `index`th row of the list).
inline std::string ClickWadBrowser(WadBrowserPart part, int index = 0) {
    return ClickLayoutRow(WadBrowserLayout(part, index, kLayoutLineHeight),
                          CentredLeft(kWadBrowserWidth),
                          CentredTop(WadBrowserHeight(kLayoutLineHeight)));
}

// The WAD browser's knob grabbed at the top of its track and dragged below the panel: the
// list's end.
inline std::string DragWadBrowserToEnd() {
    const LayoutRow bar = WadBrowserLayout(WadBrowserPart::kScroller, 0, kLayoutLineHeight);
    const int top = CentredTop(WadBrowserHeight(kLayoutLineHeight)) + bar.y;
    const std::string x = std::to_string(CentredLeft(kWadBrowserWidth) + bar.x + bar.w / 2);
    return "move " + x + " " + std::to_string(top + 2) + "\ndown\nmove " + x + " " +
           std::to_string(top + bar.h) + "\nmove " + x + " 470\nup\nwait 20\n";
}

// The WAD browser's `index`th row clicked twice: the record it shows chosen.
inline std::string ChooseWadBrowserRow(int index) {
    const std::string row = ClickWadBrowser(WadBrowserPart::kRow, index);
    return row + "wait 20\n" + row;
}

// The add-on list's button labelled `label`.
inline std::string ClickAddOnList(const char* label) {
    return ClickLabelIn(AddOnListLayout, CentredLeft(kAddOnListWidth), CentredTop(kAddOnListHeight),
                        label);
}

// The list requester's `part` (the `index`th row), for a ListOptions::width of `width`.
inline std::string ClickListRequester(ListRequesterPart part, int index = 0, int width = 0) {
    return ClickLayoutRow(ListRequesterLayout(part, index, width),
                          CentredLeft(ListRequesterWidth(width)),
                          CentredTop(ListRequesterHeight(kLayoutLineHeight)));
}

// The list requester's knob grabbed at the top of its track and dragged below the panel, to the
// screen's last rows: the list's end.
inline std::string DragListToEnd(int width = 0) {
    const LayoutRow bar = ListRequesterLayout(ListRequesterPart::kScroller, 0, width);
    const std::string x =
        std::to_string(CentredLeft(ListRequesterWidth(width)) + bar.x + bar.w / 2);
    const int top = CentredTop(ListRequesterHeight(kLayoutLineHeight)) + bar.y;
    return "move " + x + " " + std::to_string(top + 2) + "\ndown\nmove " + x + " " +
           std::to_string(top + bar.h) + "\nmove " + x + " 470\nup\nwait 30\n";
}

// The message requester's `part` on a centred requester of `lineCount` lines no wider than its
// least width; `asks`: it has an accept button.
inline std::string ClickMessage(MessagePart part, bool asks, int lineCount = 1) {
    const int height = MessageRequesterHeight(lineCount, kLayoutLineHeight);
    return ClickLayoutRow(MessageRequesterLayout(part, asks, kMinMessageWidth, height),
                          CentredLeft(kMinMessageWidth), CentredTop(height));
}

// Where the text viewer's `part` stands on the screen, for a centred window of 80 x 35: centred
// and then moved right onto a whole byte of the planes, as the viewer places it.
inline LayoutRow TextViewerOnScreen(TextViewerPart part) {
    const int width = TextViewerWidth(80), height = TextViewerHeight(35);
    LayoutRow row = TextViewerLayout(part, width, height);
    row.x = int16_t(row.x + (((640 - width) / 2 + 7) & ~7));
    row.y = int16_t(row.y + CentredTop(height));
    return row;
}

inline std::string ClickTextViewer(TextViewerPart part) {
    return ClickLayoutRow(TextViewerOnScreen(part), 0, 0);
}
