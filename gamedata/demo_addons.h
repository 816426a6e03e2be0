// The add-ons a demo's footer names, found for its playback: a demo plays back in step only
// with the files it was recorded with, in their order.
#pragma once

#include "gamedata/demo_formats.h"
#include "settings/launch_settings.h"
#include "settings/settings.h"

struct DemoAddOns {
    int named;                               // add-ons the footer names; 0 when none or no footer
    char paths[kAddOnCount][kPwadPathSize];  // each one found, in the footer's order
    int found;
    char missing[kAddOnCount][kDemoFooterNameSize];  // the names of those not found
    int missingCount;
};

// The add-ons named in the footer of the demo `s` plays (none when it records one): each found
// by its file name in any case, first among the settings' add-ons whose file is there (their
// path is taken), then in the game directory (its name as the footer spells it).
DemoAddOns FindDemoAddOns(const LaunchSettings& s);

// When every named add-on was found and they are not what `s` loads already: `s` loads exactly
// those, the first two WADs as its two WAD paths, the rest after them. True when `s` changed.
bool LoadDemoAddOns(const DemoAddOns& found, LaunchSettings& s);
