// The map viewer: a plan of the selected level, read straight from a WAD, in a window.
#pragma once

#include "gamedata/map_data.h"

// 1 when the WAD's directory has an entry of exactly that name; 0 when not, or after an
// "Error" requester when the file cannot be opened or is not a WAD.
int16_t WadHasEntry(const char* wadPath, const char* name);

// Opens the map window, draws the plan, waits for OK, Enter or Esc, closes it: 1, and the
// caller redraws what the window covered; 0 after an "Error" requester.
int ShowMap(const char* wadPath, const char* levelName);

// 1 when the tables are loaded into `map`; 0 after an "Error" requester.
int16_t LoadMapLumps(const char* wadPath, const char* levelName, MapTables& map);

// Black wall lines, then the start markers, in the fit's scale from the area's bottom-left
// corner, clipped to the area (markers may reach 2 pixels beyond its edge); the caller hides
// the pointer.
void DrawMapLines(const MapTables& map, const MapFit& fit, int x1, int y1, int x2, int y2);
void DrawMapThings(const MapTables& map, const MapFit& fit, int x1, int y1, int x2, int y2);
