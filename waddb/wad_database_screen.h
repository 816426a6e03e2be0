// The database behind the main screen's WAD database command: the browser over the opened
// file, and a chosen record's stored inspection.
#pragma once

#include "gamedata/wad_inspect.h"
#include "waddb/wad_record.h"

// Opens the database, runs the browser and closes it: 1 with the chosen record in `chosen`,
// 0 when nothing was chosen (or the chosen record's path is damaged: an "Error" says so),
// -1 when the database cannot be opened. Nothing is redrawn
// under the closed browser.
int ChooseWadFromDatabase(WadRecord& chosen);

// The inspection as stored in a record, standing in for inspecting its file again.
WadInspectionRecord WadInspectionFromRecord(const WadRecord& r);
