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

// The script line that writes the screen, as it stands at that poll, to `png`: the one way of
// taking a golden picture while a screen is open (MatchesGoldenFile compares it afterwards).
inline std::string ShotLine(const std::string& png) {
    return "shot " + png + "\n";
}
