// A cleared 640 x 480 planar screen with both fonts prepared, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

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

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSetMode(0x12);
        SetScreenSize(0x12);
        InitSystemFont();
        InitFixedFont();
        Clear(0);
    }
    void TearDown() override { SetTabStops(0, nullptr); }

    static void Clear(int colour) { FillRect(0, 0, 639, 479, colour); }
};
