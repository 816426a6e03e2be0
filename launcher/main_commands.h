// The main screen's commands that open another subsystem's screen: picking a PWAD, the WAD
// database, viewing the map, the help, the serial set-up dialogs, the demo choice. Each says in
// its result what it left covered; the main screen redraws that and runs what follows.
#pragma once

#include "gamedata/wad_inspect.h"
#include "toolkit/command.h"

// The PWAD button of slot 0 (PwadPath1) or 1 (PwadPath2): the file requester, the
// inspection's messages and, when the user wants it, the level selection.
CommandResult SelectPwad(int slot);

// The WAD database button of slot 0 or 1: the chosen record's path goes into the slot and,
// on the redrawn screen, its stored inspection is reported as if its file had just been
// inspected.
CommandResult WadDatabaseScreen(int slot);

// The "View Map" button: the selected level from PwadPath1 when it has it, else (after a
// notice) from the game's own WAD.
CommandResult ViewSelectedMap(int);

// F1: the help text.
CommandResult ShowHelp(int);

// F3: the add-on list; the WAD paths it leaves are shown and their level names read.
CommandResult EditAddOns(int);

// The "Setup Serial", "Setup modem" and "Chat macros" buttons.
CommandResult SetUpSerial(int);
CommandResult SetUpModem(int);
CommandResult EditChatMacros(int);

// The "?" button of the demo to play.
CommandResult ChooseRecording(int);

// Makes the inspected WAD's first level the level selection and relabels the level buttons.
void ApplyLevelSelection(const WadInspectionRecord& inspected);
