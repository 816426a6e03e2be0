// Reading the planar screen back, and a fresh 640 x 480 screen for a test to draw on.
#pragma once

#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

// The colour index of pixel (x, y), gathered from the four planes.
inline int PixelAt(int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        if (Video().planes[plane][y * kPlaneRowBytes + x / 8] & (0x80 >> (x & 7))) {
            colour |= 1 << plane;
        }
    }
    return colour;
}

// Mode 0x12 with the screen in one colour, the system font ready, the mouse reset, no script.
inline void FreshScreen(int colour) {
    PlatformUseScript(nullptr);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    InitMouse();
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, colour);
}
