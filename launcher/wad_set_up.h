// A set-up remembered per add-on WAD: what a start with add-ons played is kept in the WAD
// set-up file, and picking that WAD again on the main screen offers it back.
#pragma once

#include "settings/launch_settings.h"
#include "toolkit/command.h"
#include "waddb/wad_set_up_file.h"

// The set-up of launch settings: the add-on list, level, skill and switches, keyed by the WAD
// the play-time file names for a start with them (no key without one).
WadSetUp WadSetUpOf(const LaunchSettings& settings);

// Into the settings: the add-on list and the buttons and fields of the set-up; nothing drawn.
// A level or episode the installed game does not show becomes its last one.
void ApplyWadSetUp(const WadSetUp& setUp);

// At a start: the set-up of the settings it was made with is kept for its first WAD. Silently
// nothing when the start has no add-on WAD or the file cannot be written.
void RememberStartedSetUp(const LaunchSettings& settings);

// After a WAD field was given `wad`: when a set-up is remembered for it and the settings hold
// another, asks whether to restore it and on "Restore" sets it. What the screen has to draw
// again: the whole panel after a restore (the add-on hint may go), else nothing.
Covered OfferRememberedSetUp(const char* wad);
