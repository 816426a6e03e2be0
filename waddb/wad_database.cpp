// The database file "fragdock.wdb": opened for one piece of work and closed after it.
#include "waddb/wad_database.h"

#include <cstdio>

#include "platform/platform.h"
#include "requesters/message.h"
#include "waddb/wad_record.h"

RecordFile* WadDatabase = nullptr;

int OpenWadDatabase() {
    CloseWadDatabase();
    WadDatabase = RecordFile::Open(kWadDatabaseFile);
    // A record file of another shape is no WAD database: its records would not fit ours.
    if (WadDatabase != nullptr &&
        (WadDatabase->keyLength != kWadKeyLength || WadDatabase->dataLength != kWadRecordSize)) {
        CloseWadDatabase();
    }
    if (WadDatabase == nullptr) {
        // A file that is there but no database of ours is kept aside, not overwritten: it may
        // be the player's database damaged, and its records can still be had from the copy.
        if (FILE* old = DosOpen(kWadDatabaseFile, "rb")) {
            fclose(old);
            if (DosRename(kWadDatabaseFile, kWadDatabaseBackup) != 0) {
                MessageRequester("Error", nullptr, "OK", -1, -1, 1,
                                 "Could not create WAD database file!");
                return 0;
            }
        }
        WadDatabase = RecordFile::Create(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
    }
    if (WadDatabase == nullptr) {
        MessageRequester("Error", nullptr, "OK", -1, -1, 1, "Could not create WAD database file!");
        return 0;
    }
    return 1;
}

void CloseWadDatabase() {
    RecordFile::Close(WadDatabase);
    WadDatabase = nullptr;
}
