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

// Script lines that hold what follows until a field has taken the keyboard. A field drops
// the keys typed before it starts, and a fixed pause may end before a slow machine gets
// there: this '~' is typed ahead and dropped by the field (it never shows), and the pause
// after it begins inside that flush, so the next key always reaches the field.
constexpr const char* kFieldTakesKeys = "key 126\nwait 0\n";

// The script line that writes the screen, as it stands at that poll, to `png`: the one way of
// taking a golden picture while a screen is open (MatchesGoldenFile compares it afterwards).
inline std::string ShotLine(const std::string& png) {
    return "shot " + png + "\n";
}
