// Reading the planar screen back, and a fresh 640 x 480 screen for a test to draw on: the one
// screen fixture, on the one scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "tests/support/scratch_dir.h"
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

// The four planes as they stand: quicker to compare whole than the pixels.
inline std::vector<uint8_t> ScreenPlanes() {
    const uint8_t* first = Video().planes[0];
    return std::vector<uint8_t>(first, first + 4 * kPlaneBytes);
}

// Every pixel of the 640 x 480 screen, row by row.
inline std::vector<uint8_t> ScreenPixels() {
    std::vector<uint8_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            pixels[y * 640 + x] = static_cast<uint8_t>(PixelAt(x, y));
        }
    }
    return pixels;
}

// The smallest box holding the pixels added to it; empty (right < left) until one is.
struct PixelBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;

    void Add(int x, int y) {
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The box around the pixels of (x1, y1)-(x2, y2) whose colour `isInk` accepts.
template <typename IsInk>
PixelBox InkBox(IsInk isInk, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
    PixelBox box;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (isInk(PixelAt(x, y))) {
                box.Add(x, y);
            }
        }
    }
    return box;
}

// The box around every pixel of the screen that is not `background`.
inline PixelBox ScreenInk(int background) {
    return InkBox([background](int colour) { return colour != background; });
}

// A test of a screen: its own scratch directory as the game directory, the platform started
// (headless under the tests), a fresh black screen with both fonts, the mouse and the keyboard
// ready and no script; afterwards no script and no tab stops.
class ScreenTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        PlatformInit();
        FreshScreen(0);
        InitFixedFont();
        InitKeyboard();
    }
    void TearDown() override {
        PlatformUseScript(nullptr);
        SetTabStops(0, nullptr);
        ScratchDirTest::TearDown();
    }

    static void Clear(int colour) { FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, colour); }
};
