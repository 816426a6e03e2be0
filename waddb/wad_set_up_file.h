// How each add-on WAD was played last: the text file "fragdock.wds" beside the WAD database,
// a block of lines per WAD under its path in brackets, the most recently played first.
#pragma once

#include "settings/settings.h"

constexpr const char* kWadSetUpFile = "fragdock.wds";
// The most WADs the file remembers: a start beyond them forgets the one played longest ago.
constexpr int kWadSetUpsKept = 64;

// The switches a set-up holds, named by their settings keys, in file order.
constexpr int kSetUpSwitchCount = 9;
extern const char* const SetUpSwitchKeys[kSetUpSwitchCount];

struct WadSetUp {
    char wad[kPwadPathSize];                  // the key: the first add-on WAD of the list
    char addOns[kAddOnCount][kPwadPathSize];  // the whole add-on list in load order
    // The archive each add-on was unpacked from, "" for one of none: an emptied cache is
    // filled again from it after a restore. Written as an "archive=" line after its add-on.
    char archives[kAddOnCount][kPwadPathSize];
    int addOnCount;
    int episode;  // 0-based button index (DOOM II: the block of eight maps)
    int level;    // 0-based button index
    int skill;    // 0-based, -1 when no skill button is on
    bool switches[kSetUpSwitchCount];
    char turbo[kNumberTextSize];  // the turbo field's text; kept only with the turbo switch on
};

struct WadSetUpList {
    WadSetUp setUps[kWadSetUpsKept];  // newest first, no key twice
    int count;
};

// Reads the file into `list` (count 0 when there is none). A line that is damaged (unknown,
// out of range, too long, a control character) is skipped, a block without a key or without
// add-ons is left out, a key seen before is the older set-up and left out.
void ReadWadSetUps(const char* path, WadSetUpList& list);

// Writes the whole list through a replacement: 1 when written, 0 when it could not be (the old
// file then stays as it was).
int WriteWadSetUps(const char* path, const WadSetUpList& list);

// The set-up remembered for `wad` (paths compared without regard to case); false when none is.
bool FindWadSetUp(const char* path, const char* wad, WadSetUp& out);

// Puts `setUp` first in the file, in place of its WAD's earlier one, dropping the oldest beyond
// kWadSetUpsKept; 1 when written. A set-up without a key or add-ons is not kept: 0.
int RememberWadSetUp(const char* path, const WadSetUp& setUp);
