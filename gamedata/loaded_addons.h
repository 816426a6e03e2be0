// The add-on files the game is given, split as its command line gives them: the WADs in load
// order, then the DEHACKED patches in load order. Whatever reads the levels the game will play
// reads them from here, so that the last file naming a level wins as in the game.
#pragma once

#include "settings/launch_settings.h"
#include "settings/settings.h"

struct LoadedAddOns {
    const char* wads[kAddOnSlots];
    int wadCount;
    const char* patches[kAddOnSlots];
    int patchCount;
};

// The settings' add-ons: the two WAD paths, then the others; empty paths are left out. The
// pointers point into the settings.
LoadedAddOns TakeLoadedAddOns();

// The same of launch settings taken; the pointers point into `s`.
LoadedAddOns LoadedAddOnsOf(const LaunchSettings& s);
