// The database file "fragdock.wdb": opened for one piece of work and closed after it.
#pragma once

#include "waddb/record_file.h"

// The open database; null while closed.
extern RecordFile* WadDatabase;

// Opens "fragdock.wdb", or creates it (a foreign file kept as the next free backup); 0 after
// an "Error".
int OpenWadDatabase();
void CloseWadDatabase();
