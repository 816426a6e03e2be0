// A keyed file of fixed-size records ("KF94"): a 16-byte header, then records of a
// NUL-terminated key of at most K characters and D opaque data bytes, in ascending key order.
// Nothing is cached: every operation works on the file, so each change is on disk at once.
// Each change is all or nothing, through a journal beside the file (its name's last character
// replaced by '$': "fragdock.wdb" has "fragdock.wd$"). A change is written block by block
// (64 KB) in the order that reads every byte before it is written over; before each block
// goes into the file, the journal gets it in one of two slots (at 0 and at 40 + 2 * (K + 1 +
// D) + 65536), turn about: "KJ94" (written last), then LE32 sequence, offset of the change,
// offset its moved bytes come from, bytes of the new head, of the moved part and of the new
// tail, the block's start in the change and its size, K and D as LE16; then the head, the
// tail and the block as it will be. An open that finds a magic writes the latest block again
// and the rest of the change after it; a done change clears the magics (the journal stays,
// at most 2 * (40 + 2 * (K + 1 + D) + 65536) bytes). The record file keeps the layout above.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kRecordFileHeaderSize = 16;
constexpr int kRecordFileMaxKeyLength = 100;

// Why RecordFile::Open gave no handle.
enum class RecordOpenFailure : uint8_t {
    None,
    Missing,      // no such file, or it cannot even be read
    Foreign,      // it holds no record file of the sizes asked for (no magic, other sizes)
    CannotWrite,  // a record file of those sizes that cannot be opened for update
    NoMemory,
};

struct RecordFile {
    int32_t position;     // index of the record ReadNext reads next; callers may set it
    int32_t count;        // records in use
    FILE* stream;         // open for reading and writing
    char* journalPath;    // where a change is kept until it is done
    FILE* journal;        // that file, open from the first change on; else null
    uint16_t keyLength;   // K
    uint16_t dataLength;  // D
    uint16_t recordSize;  // K + 1 + D

    // Creates or truncates `path` and writes the header; null when keyLength is above 100,
    // the record would not fit 16 bits, or the file cannot be created.
    static RecordFile* Create(const char* path, int keyLength, int dataLength);
    // Creates or truncates `path` holding the `count` records of `records` (K + 1 + D bytes
    // each), stored in key order with equal keys in their given order, as inserting them one
    // by one would. The magic is written last, so a build cut short is no record file. Null
    // (the file then without magic) when it cannot be created or written whole.
    static RecordFile* Build(const char* path, int keyLength, int dataLength,
                             const uint8_t* records, int32_t count);
    // Opens an existing file for update; null, with the reason in *why when why is not null,
    // unless its header has the magic and exactly the key and data lengths the caller's
    // buffers hold. A change a kill cut short is completed first (CannotWrite when that
    // fails); not while another stream holds the file's lock, as its change may be running.
    static RecordFile* Open(const char* path, int keyLength, int dataLength,
                            RecordOpenFailure* why = nullptr);
    // Closes the stream and frees the handle; null does nothing.
    static void Close(RecordFile* f);
    static void Rewind(RecordFile* f);
    // Reads record `index`: K + 1 key bytes, and D data bytes unless dataBuf is null.
    // 0 only for an index whose offset cannot exist.
    static int ReadAt(RecordFile* f, int32_t index, char* keyBuf, uint8_t* dataBuf);
    // Writes record `index` in place (count unchanged); 0 for a key without a NUL within
    // K + 1 bytes or an impossible index.
    static int WriteAt(RecordFile* f, int32_t index, const char* key, const uint8_t* data);
    // Reads record `position` and advances; 0 (position unchanged) once position >= count.
    static int ReadNext(RecordFile* f, char* keyBuf, uint8_t* dataBuf);
    // Reads up to n whole records from `first` on (K + 1 + D bytes each, as stored) in one
    // read: how many of them are in use (count bounds it), 0 past the end.
    static int32_t ReadRun(RecordFile* f, int32_t first, int32_t n, uint8_t* records);
    // 1 with position at the first record whose key equals `key`; else 0, position = count.
    static int Find(RecordFile* f, const char* key);
    // Inserts in key order after any equal keys; position = the new record. 0 when out of
    // memory, the key is longer than K, or the file cannot grow (a full disk): the records
    // are then all as they were.
    static int Insert(RecordFile* f, const char* key, const uint8_t* data);
    // Removes the first record with `key`, leaving one free slot at the end; 0 when none or
    // when its journal cannot be written (the records are then all as they were).
    static int Remove(RecordFile* f, const char* key);
    static int32_t Count(RecordFile* f);
};
