// Clicks on the main screen's buttons found by their label in its layout table, so a test
// script follows the screen when a row moves instead of keeping its own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/main_screen.h"

// The script line that clicks the middle of the main screen's button labelled `label`; the
// `index`th one when several share it ("?"). A test failure when there is none.
inline std::string ClickMainButton(const char* label, int index = 0) {
    for (const LayoutRow& row : MainScreenLayout) {
        if (row.kind != ButtonGadget || row.label == nullptr ||
            std::strcmp(row.label, label) != 0) {
            continue;
        }
        if (index-- > 0) {
            continue;
        }
        const int x = kMainPanelMargin + row.x + row.w / 2;
        const int y = kMainPanelMargin + row.y + row.h / 2;
        return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    ADD_FAILURE() << "the main screen has no button \"" << label << "\"";
    return "";
}
