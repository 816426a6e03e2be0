// Play-time tracking across game runs: the RunInfo file "fragdock.___" written just before
// a game start and accounted to the WAD database at the next start of Fragdock.
#pragma once

#include <cstdint>

#include "waddb/wad_record.h"

constexpr const char* kRunInfoFile = "fragdock.___";
constexpr int kRunInfoSize = 92;            // magic 8, path 80, start time 4
constexpr int32_t kLongRunSeconds = 14400;  // above this the user is asked

// Writes "FRAGINFO", record.path (80 bytes) and the current time; 0 when the file cannot
// be created. Only the path of record is used.
int WriteRunInfo(const WadRecord& record);

// Takes now as the time Fragdock came back from the game, before start-up shows anything
// (a music error waits for its answer): what follows is not playing time. The next
// ProcessRunInfo uses it up.
void NoteReturnTime();

// Accounts the run of the RunInfo file to the database and deletes the file: 1 when done,
// 0 when there was nothing to account, the user declined (the file is deleted too) or the
// database could not take the run (the file then stays for the next start). The run ends at
// the noted return time (now, when none was noted); a start time after it (a changed clock)
// counts as no time played. A WAD new to the database gets the record editor, saying what it
// is for, after which `redrawScreen` restores the screen under it.
int ProcessRunInfo(void (*redrawScreen)());
