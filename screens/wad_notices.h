// What an add-on WAD's inspection tells the user: that it cannot be opened or is no WAD, that it
// was made for the other game or holds no levels, and the offer of its first level.
#pragma once

#include <cstdio>

#include "gamedata/wad_inspect.h"

// A WAD opened to read, or null after an "Error" requester saying it cannot be opened.
FILE* OpenWadOrSay(const char* path);

// What InspectWad found in a file.
struct WadInspectionResult {
    bool read;                    // false after an "Error" requester
    WadInspectionRecord verdict;  // WadInspectionStart() when not read
};

// InspectWadFile, and an "Error" requester when the file cannot be opened or is no WAD.
WadInspectionResult InspectWad(const char* path);

// ReportWadInspection's answer when the user wants the first level as the level selection.
constexpr int kLevelOfferTaken = 2;

// Warns or offers the level selection according to `w`: 1, or kLevelOfferTaken (the caller
// applies the selection; nothing is changed here).
int ReportWadInspection(const WadInspectionRecord& w);

// Asks whether w's first level should become the level selection: true on Yes; false
// without asking when FirstLevelButtons finds no buttons.
bool OfferLevelSelection(const WadInspectionRecord& w);
