// Clicks on the main screen's gadgets found in its layout table.
#pragma once

#include <string>

#include "launcher/main_screen.h"
#include "tests/support/layout_click.h"

// The script line that clicks the main screen's gadget labelled `label` (a button's middle);
// the `index`th one when several share it ("?"). A test failure when there is none.
inline std::string ClickMainButton(const char* label, int index = 0) {
    return ClickLabelIn(MainScreenLayout, kMainPanelMargin, kMainPanelMargin, label, index);
}

// The script line that clicks the main screen's gadget `record` (a field `dx` into it).
inline std::string ClickMainGadget(const Gadget& record, int dx = -1) {
    return ClickRecordIn(MainScreenLayout, kMainPanelMargin, kMainPanelMargin, record, dx);
}
