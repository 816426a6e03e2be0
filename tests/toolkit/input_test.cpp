// Mouse and keyboard polls over a scripted platform.
#include "toolkit/input.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

class ToolkitInput : public ::testing::Test {
protected:
    void TearDown() override {
        PlatformUseScript(nullptr);
        MousePresent = 0;
    }
};

TEST_F(ToolkitInput, ButtonsReadOnlyWithAMouseAndKeysPassThrough) {
    PlatformUseScript("down\nup\nkey AltU\nkey ShiftTab\ntype xyz\nmove 5 7\n");
    // Without a mouse the buttons never read as held and the driver is not asked.
    MousePresent = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LeftButtonDown(), 0);
        EXPECT_EQ(RightButtonDown(), 0);
    }
    EXPECT_EQ(InitMouse(), 0);
    EXPECT_EQ(MousePresent, 1);
    EXPECT_NE(LeftButtonDown(), 0);  // the press
    EXPECT_NE(LeftButtonDown(), 0);
    EXPECT_NE(LeftButtonDown(), 0);
    EXPECT_EQ(RightButtonDown(), 0);  // the release
    EXPECT_EQ(LeftButtonDown(), 0);
    EXPECT_EQ(LeftButtonDown(), 0);
    EXPECT_EQ(ReadKey(), kKeyAltU);
    EXPECT_EQ(ReadKey(), kKeyShiftTab);
    FlushKeys();  // x, y and z go; the move is no key
    EXPECT_EQ(MouseX(), 5);
    EXPECT_EQ(MouseY(), 7);
    ShutdownMouse();
    EXPECT_EQ(MousePresent, 0);
}

}  // namespace
