// The database file "fragdock.wdb": opened for one piece of work and closed after it.
#include "waddb/wad_database.h"

#include <cstdio>

#include "platform/platform.h"
#include "requesters/message.h"
#include "waddb/wad_record.h"

RecordFile* WadDatabase = nullptr;

namespace {

// True when any entry has this name, a folder too: a rename onto it would replace or fail.
bool NameTaken(const char* name) {
    DosFindState find{};
    if (DosFindFirst(name, kDosAttrDirectory | kDosAttrHidden, &find) != 0) {
        return false;
    }
    DosFindClose(&find);
    return true;
}

// "fragdock.bak", or when that holds an earlier backup the first free of "fragdock.b01" to
// "fragdock.b99"; false when all are taken.
bool FreeBackupName(char* name, size_t size) {
    std::snprintf(name, size, "%s", kWadDatabaseBackup);
    for (int n = 1; NameTaken(name); ++n) {
        if (n > 99) {
            return false;
        }
        std::snprintf(name, size, "fragdock.b%02d", n);
    }
    return true;
}

}  // namespace

int OpenWadDatabase() {
    CloseWadDatabase();
    RecordOpenFailure why = RecordOpenFailure::None;
    WadDatabase = RecordFile::Open(kWadDatabaseFile, kWadKeyLength, kWadRecordSize, &why);
    if (WadDatabase == nullptr && why == RecordOpenFailure::Foreign) {
        // A file that is there but no database of ours is kept aside, not overwritten: it may
        // be the player's database damaged, and its records can still be had from the copy.
        // An earlier backup is never written over: it may be the good one.
        char backup[16];
        if (!FreeBackupName(backup, sizeof backup) || DosRename(kWadDatabaseFile, backup) != 0) {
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
