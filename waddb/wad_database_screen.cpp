// The main screen's database command: the browser, and the chosen record put into a PWAD
// field as if its file had just been inspected.
#include <cstdio>

#include "gamedata/wad_inspect.h"
#include "launcher/main_screen.h"
#include "launcher/settings.h"
#include "toolkit/font.h"
#include "waddb/wad_browser.h"

int WadDatabaseScreen(int slot) {
    if (!OpenWadDatabase()) {
        return 0;
    }
    SetTabStops(kBrowserTabStopCount, kBrowserTabStops);
    int32_t chosen = RunWadBrowser();
    if (chosen >= 0) {
        char key[kWadKeySize];
        uint8_t data[kWadRecordSize] = {};
        WadDatabase->position = chosen;
        RecordFile::ReadNext(WadDatabase, key, data);
        WadRecord r;
        DecodeWadRecord(data, r);
        char* path = slot == 0 ? PwadPath1 : PwadPath2;
        std::snprintf(path, kPwadPathSize, "%s", r.path);
        RedrawMainScreen();
        // The stored verdict stands in for inspecting the file again.
        WadInspection.FirstLevel = r.level;
        WadInspection.MultipleLevels = (r.flags & kWadMoreLevels) ? 1 : 0;
        WadInspection.Format = (r.flags & kWadExMyLevels)  ? kExMyFormat
                               : (r.flags & kWadMapLevels) ? kMapFormat
                                                           : kNoLevelFormat;
        ReportWadInspection();
        DrawMainGadgets();
    }
    CloseWadDatabase();
    return 1;
}
