// The format a recorded demo is asked for (F4): the ones the game directory's port records, as
// the game program fragdock-port wrote names them.
#pragma once

#include "settings/settings.h"
#include "toolkit/command.h"

// Which of kDemoFormatWords the game program `path` (a DOS path) offers, from its
// "# Demo formats:" line; none for a program without one (a DOS game, a port of one format).
// The number offered.
int OfferedDemoFormats(const char* path, bool (&offered)[kDemoFormatCount]);

// F4: the "Demo format" list of the port's default and the formats offered; the choice is
// RecordingFormat. Where the port records one format, a notice says so and the default stands.
CommandResult ChooseDemoFormat(int);
