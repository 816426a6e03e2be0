// The WAD database browser: a twenty-row list of the records from which the user chooses a
// WAD for a PWAD field, edits or deletes a record, or jumps by first letter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "waddb/wad_record.h"

constexpr int kBrowserRows = 20;
constexpr int kBrowserTabStopCount = 8;
extern const int16_t kBrowserTabStops[kBrowserTabStopCount];

// The browser over the open database: the index of the chosen record, or -1.
int32_t RunWadBrowser();

// The first record of the open database whose row starts with `key` (an upper-case letter or
// a digit), or -1: the records read in runs of about 64 KB, one read each.
int32_t FindFirstLetter(int key);
