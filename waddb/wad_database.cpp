// The database file "fragdock.wdb": opened for one piece of work and closed after it.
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
