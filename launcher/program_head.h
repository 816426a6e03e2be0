// What a game program written by fragdock-port says of its port in the comment lines at its top
// ("# Demo formats: ...", "# This port loads pk3 archives whole.").
#pragma once

#include <cstddef>

// Whether one of the first lines of the program at the DOS path `path` starts with `prefix`;
// what follows it on that line (without the line end) into `rest`, cut to `size`.
bool ProgramHeadLine(const char* path, const char* prefix, char* rest, size_t size);
