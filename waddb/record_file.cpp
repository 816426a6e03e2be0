// The keyed record file: header and records read and written byte by byte.
#include "waddb/record_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/le_bytes.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kMagic[4] = {0x4B, 0x46, 0x39, 0x34};  // "KF94"
constexpr uint8_t kVersion = 1;
constexpr int32_t kMaxOffset = 0x7FFFFFFF;
// Records are scanned and moved in blocks of about this many bytes, one read and one write
// each, instead of a seek, read, seek and write per record.
constexpr int32_t kBlockBytes = 64 * 1024;

// Offset of record `index`, or -1 when it lies outside what 32 bits can address.
int32_t RecordOffset(const RecordFile* f, int32_t index) {
    if (index < 0 || index > (kMaxOffset - kRecordFileHeaderSize) / f->recordSize - 1) {
        return -1;
    }
    return kRecordFileHeaderSize + index * static_cast<int32_t>(f->recordSize);
}

// Reads exactly n bytes at offset; what the file does not hold reads as 0.
void ReadBytes(FILE* stream, int32_t offset, void* buf, size_t n) {
    size_t got = 0;
    if (offset >= 0 && std::fseek(stream, offset, SEEK_SET) == 0) {
        got = std::fread(buf, 1, n, stream);
    }
    if (got < n) {
        std::memset(static_cast<uint8_t*>(buf) + got, 0, n - got);
    }
}

// False when any of the n bytes did not reach the file (the stream is unbuffered).
bool WriteBytes(FILE* stream, int32_t offset, const void* buf, size_t n) {
    if (offset < 0 || std::fseek(stream, offset, SEEK_SET) != 0) {
        return false;
    }
    bool ok = std::fwrite(buf, 1, n, stream) == n;
    std::clearerr(stream);
    return ok;
}

// A caller's key is usable when its NUL lies within the K + 1 bytes of a key buffer.
bool KeyFits(const RecordFile* f, const char* key) {
    return key != nullptr && std::memchr(key, 0, f->keyLength + 1u) != nullptr;
}

// Records that fit one block, at least one.
int32_t RecordsPerBlock(const RecordFile* f) {
    return std::max<int32_t>(1, kBlockBytes / f->recordSize);
}

// The index of the first record from 0 whose key equals `key` (greater = false) or is
// greater than it (greater = true); count when there is none. A damaged key without its
// NUL compares as its K + 1 bytes.
int32_t ScanKeys(RecordFile* f, const char* key, bool greater) {
    const size_t keyBytes = f->keyLength + 1u;
    char one[kRecordFileMaxKeyLength + 2];
    int32_t perBlock = std::min(RecordsPerBlock(f), std::max<int32_t>(f->count, 1));
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(perBlock) * f->recordSize));
    if (block == nullptr) {
        perBlock = 1;  // keys one at a time then
    }
    int32_t found = f->count;
    for (int32_t first = 0; first < f->count && found == f->count; first += perBlock) {
        int32_t n = std::min(perBlock, f->count - first);
        if (block != nullptr) {
            ReadBytes(f->stream, RecordOffset(f, first), block, size_t(n) * f->recordSize);
        }
        for (int32_t i = 0; i < n; ++i) {
            if (block != nullptr) {
                std::memcpy(one, block + size_t(i) * f->recordSize, keyBytes);
            } else {
                ReadBytes(f->stream, RecordOffset(f, first + i), one, keyBytes);
            }
            one[keyBytes] = 0;
            int order = std::strcmp(one, key);
            if (greater ? order > 0 : order == 0) {
                found = first + i;
                break;
            }
        }
    }
    std::free(block);
    return found;
}

constexpr uint8_t kJournalMagic[4] = {0x4B, 0x4A, 0x39, 0x34};  // "KJ94"
constexpr int kJournalHeaderSize = 16;

// What a change's journal holds after its header: the record file's bytes from `offset` as
// they are once the change is done, made of `head`, the file's bytes [copyFrom, copyFrom +
// copyBytes) as they are now, and `tail`.
struct JournalBody {
    int32_t offset;
    const uint8_t* head;
    size_t headBytes;
    int32_t copyFrom;
    int32_t copyBytes;
    const uint8_t* tail;
    size_t tailBytes;
};

// True when the journal's first bytes are the magic: a change is in it and not yet done.
bool JournalPending(FILE* journal) {
    uint8_t magic[sizeof kJournalMagic] = {};
    return std::fseek(journal, 0, SEEK_SET) == 0 &&
           std::fread(magic, 1, sizeof magic, journal) == sizeof magic &&
           std::memcmp(magic, kJournalMagic, sizeof magic) == 0;
}

// A done change clears the magic. The file stays for the next change, which writes over its
// bytes: a new file's pages, or truncating and freeing the old ones, cost more than the copy.
bool ClearJournal(FILE* journal) {
    const uint8_t none[sizeof kJournalMagic] = {};
    return std::fseek(journal, 0, SEEK_SET) == 0 &&
           std::fwrite(none, 1, sizeof none, journal) == sizeof none && std::fflush(journal) == 0;
}

// Writes the journal of a change before any byte of the record file moves; the journal,
// open, or null when it cannot be written whole (or still holds a change not yet done). The
// magic is written last, so a journal a kill cut short is no journal and the file untouched.
FILE* WriteJournal(RecordFile* f, const JournalBody& body) {
    const int64_t total = int64_t(body.headBytes) + body.copyBytes + int64_t(body.tailBytes);
    if (total > kMaxOffset) {
        return nullptr;
    }
    FILE* journal = DosOpen(f->journalPath, "rb+");
    if (journal == nullptr) {
        journal = DosOpen(f->journalPath, "wb+");
    }
    if (journal == nullptr) {
        return nullptr;
    }
    if (JournalPending(journal)) {
        std::fclose(journal);
        return nullptr;
    }
    uint8_t header[kJournalHeaderSize] = {};
    PutLe32(header + 4, static_cast<uint32_t>(body.offset));
    PutLe32(header + 8, static_cast<uint32_t>(total));
    PutLe16(header + 12, f->keyLength);
    PutLe16(header + 14, f->dataLength);
    bool ok = std::fseek(journal, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, sizeof header, journal) == sizeof header &&
              std::fwrite(body.head, 1, body.headBytes, journal) == body.headBytes;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(kBlockBytes));
    ok = ok && block != nullptr;
    for (int32_t done = 0; ok && done < body.copyBytes;) {
        const int32_t n = std::min(kBlockBytes, body.copyBytes - done);
        ReadBytes(f->stream, body.copyFrom + done, block, size_t(n));
        ok = std::fwrite(block, 1, size_t(n), journal) == size_t(n);
        done += n;
    }
    std::free(block);
    ok = ok && std::fwrite(body.tail, 1, body.tailBytes, journal) == body.tailBytes &&
         std::fflush(journal) == 0 && std::fseek(journal, 0, SEEK_SET) == 0 &&
         std::fwrite(kJournalMagic, 1, sizeof kJournalMagic, journal) == sizeof kJournalMagic &&
         std::fflush(journal) == 0;
    if (!ok) {
        ClearJournal(journal);
        std::fclose(journal);
        return nullptr;
    }
    return journal;
}

// Puts the journal's bytes into the record file; false when the journal holds no whole change
// of this file (*whole false: the file was then never touched) or a write failed. Doing it
// again after a kill gives the same bytes, so a change cut short is completed at the next open.
bool ApplyJournal(RecordFile* f, FILE* journal, bool* whole) {
    uint8_t header[kJournalHeaderSize];
    *whole = false;
    if (std::fseek(journal, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(journal);
    if (std::fseek(journal, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, journal) != sizeof header ||
        std::memcmp(header, kJournalMagic, sizeof kJournalMagic) != 0 ||
        GetLe16(header + 12) != f->keyLength || GetLe16(header + 14) != f->dataLength) {
        return false;
    }
    const int32_t offset = static_cast<int32_t>(GetLe32(header + 4));
    const int32_t total = static_cast<int32_t>(GetLe32(header + 8));
    if (offset < kRecordFileHeaderSize || total < 0 || total > kMaxOffset - offset ||
        length < kJournalHeaderSize + long(total)) {
        return false;
    }
    *whole = true;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(kBlockBytes));
    bool ok = block != nullptr;
    for (int32_t done = 0; ok && done < total;) {
        const int32_t n = std::min(kBlockBytes, total - done);
        ok = std::fread(block, 1, size_t(n), journal) == size_t(n) &&
             WriteBytes(f->stream, offset + done, block, size_t(n));
        done += n;
    }
    std::free(block);
    return ok;
}

// Makes a change all or nothing: its journal first, then the change from the journal, then
// the journal's magic goes. `grow` is the slot the change adds past the file's end (-1 for
// none); it is written first, so a full disk stops the change before any record has moved.
bool Change(RecordFile* f, const JournalBody& body, int32_t grow, const uint8_t* growBytes) {
    FILE* journal = WriteJournal(f, body);
    if (journal == nullptr) {
        return false;
    }
    if (grow >= 0 && !WriteBytes(f->stream, RecordOffset(f, grow), growBytes, f->recordSize)) {
        ClearJournal(journal);
        std::fclose(journal);
        return false;
    }
    bool whole = false;
    // A change that could not be made whole stays in its journal for the next open.
    const bool ok = ApplyJournal(f, journal, &whole) && ClearJournal(journal);
    std::fclose(journal);
    return ok;
}

// Completes a change a kill interrupted, when this stream may change the file: another
// Fragdock holding the file may be in the middle of it. False when a write failed.
bool Recover(RecordFile* f) {
    FILE* journal = DosOpen(f->journalPath, "rb+");
    if (journal == nullptr) {
        return true;
    }
    bool ok = true;
    if (JournalPending(journal) && DosLockForUpdate(f->stream) == 1) {
        bool whole = false;
        ok = ApplyJournal(f, journal, &whole);
        // A journal that is no whole change was cut short before the file was touched.
        ok = (ok || !whole) && ClearJournal(journal);
    }
    std::fclose(journal);
    return ok;
}

// Unbuffered: every write reaches the file at once or fails at once, so a full disk is seen
// by the operation that met it and no failed bytes wait in a buffer for the close.
FILE* OpenStream(const char* path, const char* mode) {
    FILE* stream = DosOpen(path, mode);
    if (stream != nullptr) {
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

// The journal beside `path`: its last character becomes '$' ("fragdock.wdb" keeps its
// changes in "fragdock.wd$"). Null when out of memory.
char* JournalPathOf(const char* path) {
    const size_t n = std::strlen(path);
    char* journal = static_cast<char*>(std::malloc(n + 2));
    if (journal != nullptr) {
        std::memcpy(journal, path, n + 1);
        if (n == 0) {
            journal[0] = '$';
            journal[1] = 0;
        } else {
            journal[n - 1] = '$';
        }
    }
    return journal;
}

// Takes `stream` over: it is closed when no handle can be made.
RecordFile* NewHandle(FILE* stream, const char* path, int keyLength, int dataLength) {
    RecordFile* f = new (std::nothrow) RecordFile;
    char* journal = f != nullptr ? JournalPathOf(path) : nullptr;
    if (journal == nullptr) {
        delete f;
        std::fclose(stream);
        return nullptr;
    }
    f->journalPath = journal;
    f->position = 0;
    f->count = 0;
    f->stream = stream;
    f->keyLength = static_cast<uint16_t>(keyLength);
    f->dataLength = static_cast<uint16_t>(dataLength);
    f->recordSize = static_cast<uint16_t>(keyLength + 1 + dataLength);
    return f;
}

bool SizesPossible(long keyLength, long dataLength) {
    return keyLength >= 0 && keyLength <= kRecordFileMaxKeyLength && dataLength >= 0 &&
           keyLength + 1 + dataLength <= 0xFFFF;
}

void FillHeader(uint8_t* header, uint16_t keyLength, uint16_t dataLength) {
    std::memset(header, 0, kRecordFileHeaderSize);
    std::memcpy(header, kMagic, sizeof kMagic);
    header[4] = kVersion;
    PutLe16(header + 6, keyLength);
    PutLe16(header + 8, dataLength);
}

}  // namespace

RecordFile* RecordFile::Create(const char* path, int keyLength, int dataLength) {
    if (!SizesPossible(keyLength, dataLength)) {
        return nullptr;
    }
    FILE* stream = OpenStream(path, "wb+");
    if (stream == nullptr) {
        return nullptr;
    }
    RecordFile* f = NewHandle(stream, path, keyLength, dataLength);
    if (f == nullptr) {
        return nullptr;
    }
    // A journal left from the file this one replaces belongs to none of its records.
    DosRemove(f->journalPath);
    uint8_t header[kRecordFileHeaderSize];
    FillHeader(header, f->keyLength, f->dataLength);
    if (!WriteBytes(stream, 0, header, sizeof header)) {
        // No stub is left: an empty file would later pass for a foreign one.
        Close(f);
        DosRemove(path);
        return nullptr;
    }
    return f;
}

RecordFile* RecordFile::Build(const char* path, int keyLength, int dataLength,
                              const uint8_t* records, int32_t count) {
    if (!SizesPossible(keyLength, dataLength) || count < 0) {
        return nullptr;
    }
    const size_t recordSize = size_t(keyLength) + 1 + size_t(dataLength);
    if (size_t(count) > (size_t(kMaxOffset) - kRecordFileHeaderSize) / recordSize) {
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (std::memchr(records + size_t(i) * recordSize, 0, size_t(keyLength) + 1) == nullptr) {
            return nullptr;
        }
    }
    const size_t total = kRecordFileHeaderSize + size_t(count) * recordSize;
    int32_t* order = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (size_t(count) + 1)));
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(total));
    FILE* stream = order != nullptr && bytes != nullptr ? OpenStream(path, "wb+") : nullptr;
    RecordFile* f = stream != nullptr ? NewHandle(stream, path, keyLength, dataLength) : nullptr;
    bool ok = f != nullptr;
    if (ok) {
        DosRemove(f->journalPath);
        // The order insertion gives: by key, equal keys in the order they came.
        for (int32_t i = 0; i < count; ++i) {
            order[i] = i;
        }
        std::stable_sort(order, order + count, [&](int32_t a, int32_t b) {
            return std::strcmp(reinterpret_cast<const char*>(records + size_t(a) * recordSize),
                               reinterpret_cast<const char*>(records + size_t(b) * recordSize)) < 0;
        });
        FillHeader(bytes, f->keyLength, f->dataLength);
        std::memset(bytes, 0, sizeof kMagic);
        for (int32_t i = 0; i < count; ++i) {
            std::memcpy(bytes + kRecordFileHeaderSize + size_t(i) * recordSize,
                        records + size_t(order[i]) * recordSize, recordSize);
        }
        ok = WriteBytes(stream, 0, bytes, total) && WriteBytes(stream, 0, kMagic, sizeof kMagic);
    }
    std::free(order);
    std::free(bytes);
    if (!ok) {
        if (f != nullptr) {
            Close(f);
        }
        return nullptr;
    }
    f->count = count;
    return f;
}

RecordFile* RecordFile::Open(const char* path, int keyLength, int dataLength,
                             RecordOpenFailure* why) {
    RecordOpenFailure ignored;
    if (why == nullptr) {
        why = &ignored;
    }
    *why = RecordOpenFailure::None;
    FILE* stream = OpenStream(path, "rb+");
    const bool writable = stream != nullptr;
    if (!writable) {
        // Read only to tell a database that cannot be written from a foreign file.
        stream = OpenStream(path, "rb");
    }
    if (stream == nullptr) {
        *why = RecordOpenFailure::Missing;
        return nullptr;
    }
    uint8_t header[kRecordFileHeaderSize];
    size_t got = std::fread(header, 1, sizeof header, stream);
    // Other sizes would make every read and write miss the caller's buffers.
    if (got < sizeof header || std::memcmp(header, kMagic, 4) != 0 ||
        !SizesPossible(keyLength, dataLength) || GetLe16(header + 6) != keyLength ||
        GetLe16(header + 8) != dataLength) {
        std::fclose(stream);
        *why = RecordOpenFailure::Foreign;
        return nullptr;
    }
    if (!writable) {
        std::fclose(stream);
        *why = RecordOpenFailure::CannotWrite;
        return nullptr;
    }
    RecordFile* f = NewHandle(stream, path, keyLength, dataLength);
    if (f == nullptr) {
        *why = RecordOpenFailure::NoMemory;
        return nullptr;
    }
    if (!Recover(f)) {
        Close(f);
        *why = RecordOpenFailure::CannotWrite;
        return nullptr;
    }
    // Count whole records; a partial record at the end is not one.
    long length = 0;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        length = std::ftell(stream);
    }
    if (length > kMaxOffset) {
        length = kMaxOffset;
    }
    int32_t count = length < kRecordFileHeaderSize
                        ? 0
                        : static_cast<int32_t>((length - kRecordFileHeaderSize) / f->recordSize);
    // Free slots at the end are not in use; the next insertion reuses them.
    while (count > 0) {
        uint8_t first = 0;
        ReadBytes(stream, RecordOffset(f, count - 1), &first, 1);
        if (first != 0) {
            break;
        }
        --count;
    }
    f->count = count;
    return f;
}

void RecordFile::Close(RecordFile* f) {
    if (f == nullptr) {
        return;
    }
    std::fclose(f->stream);
    std::free(f->journalPath);
    delete f;
}

void RecordFile::Rewind(RecordFile* f) {
    f->position = 0;
}

int RecordFile::ReadAt(RecordFile* f, int32_t index, char* keyBuf, uint8_t* dataBuf) {
    int32_t offset = RecordOffset(f, index);
    if (offset < 0) {
        return 0;
    }
    ReadBytes(f->stream, offset, keyBuf, f->keyLength + 1u);
    // A damaged key without its NUL is cut at the buffer's last byte.
    if (std::memchr(keyBuf, 0, f->keyLength + 1u) == nullptr) {
        keyBuf[f->keyLength] = 0;
    }
    if (dataBuf != nullptr) {
        ReadBytes(f->stream, offset + f->keyLength + 1, dataBuf, f->dataLength);
    }
    return 1;
}

int RecordFile::WriteAt(RecordFile* f, int32_t index, const char* key, const uint8_t* data) {
    if (RecordOffset(f, index) < 0 || !KeyFits(f, key)) {
        return 0;
    }
    uint8_t* record = static_cast<uint8_t*>(std::malloc(f->recordSize));
    if (record == nullptr) {
        return 0;
    }
    std::memcpy(record, key, f->keyLength + 1u);
    std::memcpy(record + f->keyLength + 1, data, f->dataLength);
    const JournalBody body = {RecordOffset(f, index), record, f->recordSize, 0, 0, nullptr, 0};
    Change(f, body, -1, nullptr);
    std::free(record);
    return 1;
}

int RecordFile::ReadNext(RecordFile* f, char* keyBuf, uint8_t* dataBuf) {
    if (f->position < 0 || f->position >= f->count) {
        return 0;
    }
    ReadAt(f, f->position, keyBuf, dataBuf);
    ++f->position;
    return 1;
}

int RecordFile::Find(RecordFile* f, const char* key) {
    if (!KeyFits(f, key)) {
        f->position = f->count;
        return 0;
    }
    f->position = ScanKeys(f, key, false);
    return f->position < f->count ? 1 : 0;
}

int RecordFile::Insert(RecordFile* f, const char* key, const uint8_t* data) {
    if (!KeyFits(f, key) || f->count >= kMaxOffset / f->recordSize - 1) {
        return 0;
    }
    // The new record goes before the first greater key, so equal keys stay in front of it.
    const int32_t at = ScanKeys(f, key, true);
    uint8_t* record = static_cast<uint8_t*>(std::malloc(size_t(f->recordSize) * 2));
    if (record == nullptr) {
        return 0;
    }
    std::memcpy(record, key, f->keyLength + 1u);
    std::memcpy(record + f->keyLength + 1, data, f->dataLength);
    // The slot the file grows by ends up holding the last record, or the new one at the end.
    uint8_t* last = record + f->recordSize;
    if (at < f->count) {
        ReadBytes(f->stream, RecordOffset(f, f->count - 1), last, f->recordSize);
    } else {
        std::memcpy(last, record, f->recordSize);
    }
    const int32_t from = RecordOffset(f, at);
    const JournalBody body = {
        from, record, f->recordSize, from, int32_t(f->count - at) * f->recordSize, nullptr, 0};
    const bool ok = Change(f, body, f->count, last);
    std::free(record);
    if (!ok) {
        return 0;
    }
    ++f->count;
    f->position = at;
    return 1;
}

int RecordFile::Remove(RecordFile* f, const char* key) {
    if (!Find(f, key)) {
        return 0;
    }
    // The last slot keeps the record moved out of it but becomes free.
    uint8_t* last = static_cast<uint8_t*>(std::malloc(f->recordSize));
    if (last == nullptr) {
        return 0;
    }
    ReadBytes(f->stream, RecordOffset(f, f->count - 1), last, f->recordSize);
    last[0] = 0;
    const JournalBody body = {RecordOffset(f, f->position),
                              nullptr,
                              0,
                              RecordOffset(f, f->position + 1),
                              int32_t(f->count - 1 - f->position) * f->recordSize,
                              last,
                              f->recordSize};
    const bool ok = Change(f, body, -1, nullptr);
    std::free(last);
    if (!ok) {
        return 0;
    }
    --f->count;
    return 1;
}

int32_t RecordFile::Count(RecordFile* f) {
    return f->count;
}
