// Add-ons that come as an archive: what a .zip or .pk3 picked in the file requester gives the
// add-on list, and the start's check that a port's pk3 goes only to a port that loads it.
#pragma once

#include "gamedata/wad_inspect.h"
#include "platform/archive.h"
#include "settings/launch_settings.h"
#include "settings/settings.h"

struct ArchiveAddOns {
    char paths[kArchiveMaxFiles][kPwadPathSize];  // DOS paths, in the archive's order
    int count;
    bool whole;  // paths[0] is the archive itself, a port's pk3 to be passed whole
};

// Opens the archive at `dosPath`: its WADs and patches, unpacked into the cache, or the archive
// itself when it is a port's pk3. False, after a Notice saying why, when it gives nothing to
// load (unreadable, damaged, hostile, no add-on inside, a path too long).
bool OpenArchiveAddOns(const char* dosPath, ArchiveAddOns& out);

// Inspects every WAD of `archive` (an unreadable one refuses the archive: 0) and reports the
// first one's inspection as a WAD picked alone is: 0 when the player refuses it, else 1 or
// kLevelOfferTaken with its inspection in `first`. 1 when the archive holds no WAD.
int InspectArchiveWads(const ArchiveAddOns& archive, WadInspectionRecord& first);

// Add-ons unpacked from an archive whose copy is gone from the cache (an emptied cache): each
// unpacked again from its archive while that is there, the settings given its path anew when
// the cache gives it another. With `reportMissing`, one that cannot be had again is named in
// an "Error" and false is returned; true otherwise.
bool RestoreArchiveAddOns(bool reportMissing);

// Whether every add-on a start gives the game beyond the two WAD fields is there; the first
// that is not is named in an "Error" (the game would stop at it) and false is returned.
bool ListAddOnsAreThere(const LaunchSettings& s);

// Whether the start in `mode` may go ahead: false, after a Notice, when the add-ons hold a
// port's pk3 and the program that mode starts does not load pk3 archives.
bool ArchivesFitTheGame(int mode, const LaunchSettings& s);
