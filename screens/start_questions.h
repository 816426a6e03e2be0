// The questions before a start, and after a second add-on WAD was chosen: what the start checks
// find, put to the user.
#pragma once

#include "settings/launch_settings.h"

// Before a start in `mode` (0 single player, 1 IPX, 2 serial) with `settings`: refuses, with an
// "Error", a name of the demo to record or play that holds a blank; for a network game, reads the
// chosen level from the last add-on WAD of the list that holds it, else the main WAD, and asks
// "Start anyway?" where the game would stop; when a demo is to be recorded under a name whose file
// exists, asks whether to record over it. 1 to start, 0 to go back.
int ConfirmGameStart(int mode, const LaunchSettings& settings);

// Before a start that plays a demo whose footer names add-ons: when each is found (see
// FindDemoAddOns), `s` loads exactly those for this start (the settings keep their own list) and
// 1 is returned; when some are not, an "Error" names them and 0 is returned: nothing may start.
// Any other start: 1, `s` as it was.
int TakeDemoAddOns(LaunchSettings& s);

// After `secondPath` was chosen as the second add-on WAD: names the levels it replaces that
// the first one (`firstPath`) replaces too, in a "Notice"; nothing when there are none.
void ReportOverriddenLevels(const char* firstPath, const char* secondPath);

// After a WAD joined the end of the add-on WADs `wads` (load order, `count` with it): with two,
// ReportOverriddenLevels of them; with more, one "Notice" naming each earlier WAD whose levels
// the new one replaces, with those levels; nothing when there are none.
void ReportListOverriddenLevels(const char* const* wads, int count);

// After wads[chosen] was chosen among the add-on WADs `wads` (load order, `count` with it): what
// ReportListOverriddenLevels says of it and the WADs before it, then one "Notice" naming each WAD
// loaded after it that replaces some of its levels, with those levels: the game plays the last
// file's. Nothing when there are none.
void ReportChosenWadOverrides(const char* const* wads, int count, int chosen);
