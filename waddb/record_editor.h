// The "Edit WAD record" dialog over one database record.
#pragma once

#include "toolkit/layout.h"
#include "waddb/wad_record.h"

// "Edit WAD record": 1 on the accept button, 0 on the dismiss button or Esc.
// Description, rating and difficulty change as the user types; the play kinds on accept.
int EditWadRecord(WadRecord& record, const char* acceptText, const char* dismissText);

// The same dialog titled `title`, with `line1` (and `line2`, or null) above the record to say
// why it opens.
int EditWadRecordWithNote(WadRecord& record, const char* title, const char* line1,
                          const char* line2, const char* acceptText, const char* dismissText);

constexpr int kRecordEditorWidth = 450;
constexpr int kRecordEditorHeight = 320;  // without a note

// The editor's gadgets, as they are built and where a click finds them.
enum class RecordEditorPart {
    kDescription,  // the three fields
    kRating,
    kDifficulty,
    kSingle,  // the play kinds
    kCoop,
    kDeathmatch,
    kAccept,   // the caller's acceptText
    kLevels,   // only for a WAD with level results
    kDismiss,  // the caller's dismissText
};

// The row that places `part`, from the corner of the record's part of the panel: the panel's
// corner when it has no note, and with one the same place on the screen (a note stands above);
// no record, and no label where the caller gives it.
LayoutRow RecordEditorLayout(RecordEditorPart part);
