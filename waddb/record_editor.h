// The "Edit WAD record" dialog over one database record.
#pragma once

#include "waddb/wad_record.h"

// "Edit WAD record": 1 on the accept button, 0 on the dismiss button or Esc.
// Description, rating and difficulty change as the user types; the play kinds on accept.
int EditWadRecord(WadRecord& record, const char* acceptText, const char* dismissText);

// The same dialog titled `title`, with `line1` (and `line2`, or null) above the record to say
// why it opens.
int EditWadRecordWithNote(WadRecord& record, const char* title, const char* line1,
                          const char* line2, const char* acceptText, const char* dismissText);
