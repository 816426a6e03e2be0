// The name a WAD record is shown under: a long host name is the player's own, not its alias.
#pragma once

#include <cstddef>

#include "waddb/wad_record.h"

constexpr size_t kShownNameSize = 256;  // a host name and its NUL

// Into out (capacity bytes): where the record's file is there under an alias (C:\WADS\MYLONG~1.WAD
// for "My long one.wad"), the host file's own name without the extension the alias keeps, as
// CP437 text with '?' for what the font cannot draw; else, also when the file is gone, the
// stored name. Returns out.
char* RecordShownName(const WadRecord& r, char* out, size_t capacity);
