// Clicks on the gadgets of the dialogs that say where they build them (the file requester, the
// record editor, the WAD browser, the add-on list), each centred on the screen as it opens, so a
// test script follows a dialog when a gadget moves.
#pragma once

#include <string>

#include "launcher/addon_list.h"
#include "requesters/file_requester.h"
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

// The add-on list's button labelled `label`.
inline std::string ClickAddOnList(const char* label) {
    return ClickLabelIn(AddOnListLayout, CentredLeft(kAddOnListWidth), CentredTop(kAddOnListHeight),
                        label);
}
