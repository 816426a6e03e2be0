// The "Edit WAD record" dialog over one database record.
#pragma once

#include "waddb/wad_record.h"

// "Edit WAD record": 1 on the accept button, 0 on the dismiss button or Esc.
// Description, rating and difficulty change as the user types; the play kinds on accept.
int EditWadRecord(WadRecord& record, const char* acceptText, const char* dismissText);
