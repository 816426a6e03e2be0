// The main screen's commands that open another subsystem's screen: picking a PWAD, the WAD
// database, viewing the map. Each screen returns; the command redraws the main screen and
// applies what the screen chose.
#pragma once

// The PWAD button of slot 0 (PwadPath1) or 1 (PwadPath2): the file requester, the
// inspection's messages and, when the user wants it, the level selection.
void SelectPwad(int slot);

// The WAD database button of slot 0 or 1: the chosen record's path goes into the slot as if
// its file had just been inspected; 0 when the database cannot be opened, else 1.
int WadDatabaseScreen(int slot);

// The "View Map" button: the selected level from PwadPath1 when it has it, else (after a
// notice) from the game's own WAD.
void ViewSelectedMap();

// Makes WadInspection's first level the level selection and relabels the level buttons.
void ApplyLevelSelection();
