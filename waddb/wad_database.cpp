// The database file "fragdock.wdb": opened for one piece of work and closed after it.
#include "waddb/wad_database.h"

#include "platform/platform.h"
#include "requesters/message.h"
#include "waddb/wad_record.h"

RecordFile* WadDatabase = nullptr;

int OpenWadDatabase() {
    CloseWadDatabase();
    RecordOpenFailure why = RecordOpenFailure::None;
    WadDatabase = RecordFile::Open(kWadDatabaseFile, kWadKeyLength, kWadRecordSize, &why);
    if (WadDatabase == nullptr && why == RecordOpenFailure::Foreign) {
        // A file that is there but no database of ours is kept aside, not overwritten: it may
        // be the player's database damaged, and its records can still be had from the copy.
        if (DosRename(kWadDatabaseFile, kWadDatabaseBackup) != 0) {
            ShowError("Could not create WAD database file!");
            return 0;
        }
    }
    // A database that merely cannot be written (read-only, or another user's) stays as it is.
    if (WadDatabase == nullptr &&
        (why == RecordOpenFailure::Missing || why == RecordOpenFailure::Foreign)) {
        WadDatabase = RecordFile::Create(kWadDatabaseFile, kWadKeyLength, kWadRecordSize);
    }
    if (WadDatabase == nullptr) {
        ShowError("Could not create WAD database file!");
        return 0;
    }
    // Two Fragdocks changing one database at once could each remove a record the other
    // never showed.
    if (DosLockForUpdate(WadDatabase->stream) == 0) {
        CloseWadDatabase();
        ShowError("The WAD database is in use by another Fragdock.");
        return 0;
    }
    return 1;
}

void CloseWadDatabase() {
    RecordFile::Close(WadDatabase);
    WadDatabase = nullptr;
}
