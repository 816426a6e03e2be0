// Inspecting add-on WADs: is it a WAD, which levels does it bring, for which game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gamedata/wad_file.h"

// The verdict of an inspection (also loaded from a database record).
struct WadInspectionRecord {
    int16_t Format;           // -1 no level marker, 0 ExMy markers, 1 MAPnn markers (last wins)
    int16_t FirstLevel;       // LevelCode of the first marker; -2 when there is none
    uint16_t MultipleLevels;  // 1 when a second marker was found
};

constexpr int16_t kNoLevelFormat = -1;
constexpr int16_t kExMyFormat = 0;
constexpr int16_t kMapFormat = 1;
constexpr int16_t kNoFirstLevel = -2;

// Marker scheme of a directory name: kMapFormat, kExMyFormat, or kNoLevelFormat (not a marker).
int MarkerFormat(const char* name);

// 0-based level number of a marker: MAPnn gives nn - 1, ExMy gives 10 (x - 1) + (y - 1);
// the characters are taken as digits unchecked.
int16_t LevelCode(const char* name);

// Folds directory entries into an inspection in progress (start from WadInspectionStart).
void ScanWadEntries(const WadEntry* entries, int32_t count, WadInspectionRecord& result);
WadInspectionRecord WadInspectionStart();

// The inspection over any source: 1 and result filled, or 0 when the source is not a WAD.
int InspectWadSource(const WadSource& src, WadInspectionRecord& result);

// The same over a whole WAD in memory.
int InspectWadBytes(const uint8_t* bytes, size_t size, WadInspectionRecord& result);

enum class WadFileStatus {
    kRead,
    kCannotOpen,
    kNotAWad,
};

struct WadFileInspection {
    WadFileStatus status;
    WadInspectionRecord verdict;  // WadInspectionStart() unless read
};

// The inspection of the WAD file at a DOS path; nothing is shown.
WadFileInspection InspectWadFile(const char* path);

// The episode (DOOM II: block of eight maps) and level buttons of w.FirstLevel; false when
// the game shows no such buttons.
bool FirstLevelButtons(const WadInspectionRecord& w, int& episode, int& level);

// Whether a WAD holds a lump of this name (compared without regard to case); false when it is
// no WAD.
bool WadSourceHoldsLump(const WadSource& src, const char* name);

// Sets HasFourthEpisode: DOOM's main WAD in the current directory holds E4M1.
void FindFourthEpisode();
