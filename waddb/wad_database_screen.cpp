#include "waddb/wad_database_screen.h"

#include "gamedata/wad_inspect.h"
#include "requesters/message.h"
#include "settings/settings_file.h"
#include "toolkit/font.h"
#include "waddb/wad_browser.h"
#include "waddb/wad_database.h"

int ChooseWadFromDatabase(WadRecord& chosen) {
    if (!OpenWadDatabase()) {
        return -1;
    }
    SetTabStops(kBrowserTabStopCount, kBrowserTabStops);
    int32_t index = RunWadBrowser();
    if (index >= 0) {
        char key[kWadKeySize];
        uint8_t data[kWadRecordSize] = {};
        WadDatabase->position = index;
        RecordFile::ReadNext(WadDatabase, key, data);
        DecodeWadRecord(data, chosen);
    }
    CloseWadDatabase();
    // A path with a control character would break the lines of the response and settings files
    // it is written into: no file the player picked has one, so the record is damaged.
    if (index >= 0 && HasControlCharacter(chosen.path)) {
        ShowError("This WAD record is damaged:", "its file name cannot be used.");
        return 0;
    }
    return index >= 0 ? 1 : 0;
}

WadInspectionRecord WadInspectionFromRecord(const WadRecord& r) {
    WadInspectionRecord w;
    w.FirstLevel = r.level;
    w.MultipleLevels = (r.flags & kWadMoreLevels) ? 1 : 0;
    w.Format = (r.flags & kWadExMyLevels)  ? kExMyFormat
               : (r.flags & kWadMapLevels) ? kMapFormat
                                           : kNoLevelFormat;
    return w;
}
