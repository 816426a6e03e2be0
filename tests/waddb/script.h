// Input scripts for in-process runs of the screens.
#pragma once

#include <string>

#include "platform/platform.h"

// Feeds `script`, followed by a long pause, so that the polls a screen makes while it
// closes after the last key do not find the script used up.
inline void UseScript(const std::string& script) {
    static std::string held;
    held = script + "wait 10000\n";
    PlatformUseScript(held.c_str());
}

#include <gtest/gtest.h>

#include "tests/support/golden.h"

// The script's "interrupt" compares the screen with a golden picture while the screen
// under test is still open.
struct GoldenCapture {
    static const char*& Name() {
        static const char* name = nullptr;
        return name;
    }
    static ::testing::AssertionResult& Result() {
        static ::testing::AssertionResult result = ::testing::AssertionFailure() << "no capture";
        return result;
    }
    static void OnInterrupt(int) { Result() = MatchesGolden(Name()); }
    static void Arm(const char* name) {
        Name() = name;
        Result() = ::testing::AssertionFailure() << "the script never captured " << name;
        PlatformSetInterruptHandler(OnInterrupt);
    }
};
