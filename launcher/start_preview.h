// What a start would run, shown before anything starts: its command line and its response
// file, without writing any of the files a start writes.
#pragma once

#include <cstdio>

#include "settings/launch_settings.h"
#include "toolkit/command.h"

// Writes the command line a start of `mode` on `settings` gives the command interpreter, then
// the response file it writes, byte for byte, each under a heading; CR LF lines. False when
// it could not.
bool WriteStartPreview(FILE* f, int mode, const LaunchSettings& settings);

// The preview of a start of `mode` on the settings as they stand, in the text viewer.
CommandResult PreviewStart(int mode);
