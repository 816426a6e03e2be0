// Shared by the gadget tests: a cleared screen, pixel reads and a scripted click.
#pragma once

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace gadget_test {

inline int PixelAt(int x, int y) {
    const VideoMemory& v = Video();
    const int offset = y * kPlaneRowBytes + x / 8;
    const int bit = 0x80 >> (x & 7);
    int c = 0;
    for (int p = 0; p < 4; p++) {
        if (v.planes[p][offset] & bit) {
            c |= 1 << p;
        }
    }
    return c;
}

// Mode 0x12 with the screen in one colour, the fonts ready and the mouse reset.
inline void FreshScreen(int colour) {
    PlatformUseScript(nullptr);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    InitMouse();
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, colour);
}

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
