// Shared by the gadget tests: a cleared screen, pixel reads and a scripted click.
#pragma once

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "tests/support/screen.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace gadget_test {

using ::FreshScreen;
using ::PixelAt;

// A screen's polling loop driven by an input script that ends with "key Esc": every gadget
// the toolkit reports as used, in order.
inline std::vector<Gadget*> RunScreen(GadgetList list, const char* script) {
    PlatformUseScript(script);
    std::vector<Gadget*> used;
    for (;;) {
        if (ReadKey() == kKeyEsc) {
            break;
        }
        if (Gadget* g = HandleGadgetEvent(list)) {
            used.push_back(g);
        }
    }
    PlatformUseScript(nullptr);
    return used;
}

}  // namespace gadget_test
