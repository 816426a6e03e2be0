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
constexpr int kSlotHeaderSize = 40;

// A change: the bytes from `offset` as they are once it is done, made of `head`, the file's
// bytes [copyFrom, copyFrom + copyBytes) as they are before it, and `tail`.
struct JournalBody {
    int32_t offset;
    const uint8_t* head;
    int32_t headBytes;
    int32_t copyFrom;
    int32_t copyBytes;
    const uint8_t* tail;
    int32_t tailBytes;
};

int32_t TotalBytes(const JournalBody& body) {
    return body.headBytes + body.copyBytes + body.tailBytes;
}

// Records move up (an insertion) when the copy lands above where it is read from. The
// change is then written from its end down, else from its start up, so that no block is
// written over bytes a later block still has to read.
bool Downwards(const JournalBody& body) {
    return body.copyFrom < body.offset + body.headBytes;
}

// Blocks other than the growing slot end on the file's pages where they can: writes of
// whole pages cost about half as much as writes across them.
constexpr int32_t kPageBytes = 4096;

// The block after [start, start + bytes) in the change's order; false when it was the last.
bool NextBlock(const JournalBody& body, int32_t* start, int32_t* bytes) {
    if (Downwards(body)) {
        const int32_t end = *start;
        const int32_t lowest = end - kBlockBytes;
        *start = lowest <= 0 ? 0
                             : (body.offset + lowest + kPageBytes - 1) / kPageBytes * kPageBytes -
                                   body.offset;
        *bytes = end - *start;
    } else {
        *start += *bytes;
        const int32_t highest = std::min(TotalBytes(body), *start + kBlockBytes);
        const int32_t pageEnd = (body.offset + highest) / kPageBytes * kPageBytes - body.offset;
        *bytes = (highest < TotalBytes(body) && pageEnd > *start ? pageEnd : highest) - *start;
    }
    return *bytes > 0;
}

// The first block of a change: going down, the last slot alone, which is where the file
// grows, so that a full disk stops the change before any record has moved.
void FirstBlock(const RecordFile* f, const JournalBody& body, int32_t* start, int32_t* bytes) {
    const int32_t total = TotalBytes(body);
    if (Downwards(body)) {
        *bytes = std::min<int32_t>(total, f->recordSize);
        *start = total - *bytes;
    } else {
        *start = 0;
        *bytes = 0;
        NextBlock(body, start, bytes);
    }
}

// The change's bytes [start, start + bytes), as they will be.
void FillBlock(RecordFile* f, const JournalBody& body, int32_t start, int32_t bytes, uint8_t* out) {
    const int32_t end = start + bytes;
    const int32_t copyEnd = body.headBytes + body.copyBytes;
    for (int32_t q = start; q < end;) {
        if (q < body.headBytes) {
            const int32_t n = std::min(end, body.headBytes) - q;
            std::memcpy(out + (q - start), body.head + q, size_t(n));
            q += n;
        } else if (q < copyEnd) {
            const int32_t n = std::min(end, copyEnd) - q;
            ReadBytes(f->stream, body.copyFrom + (q - body.headBytes), out + (q - start),
                      size_t(n));
            q += n;
        } else {
            const int32_t n = end - q;
            std::memcpy(out + (q - start), body.tail + (q - copyEnd), size_t(n));
            q += n;
        }
    }
}

// The journal has two slots, each the whole description of the change and one block of it
// as it will be: the slot of a block is written whole (its magic last) before that block goes
// into the file, in the other slot than the block before, so a kill at any moment leaves one
// whole slot whose block can be written again and after which the rest follows unchanged.
long SlotOffset(const RecordFile* f, int slot) {
    return long(slot) * (kSlotHeaderSize + 2L * f->recordSize + kBlockBytes);
}

bool SlotPending(const RecordFile* f, FILE* journal, int slot) {
    uint8_t magic[sizeof kJournalMagic] = {};
    return std::fseek(journal, SlotOffset(f, slot), SEEK_SET) == 0 &&
           std::fread(magic, 1, sizeof magic, journal) == sizeof magic &&
           std::memcmp(magic, kJournalMagic, sizeof magic) == 0;
}

// True when a slot's magic is there: a change is in the journal and not yet done.
bool JournalPending(const RecordFile* f, FILE* journal) {
    return SlotPending(f, journal, 0) || SlotPending(f, journal, 1);
}

bool ClearSlot(const RecordFile* f, FILE* journal, int slot) {
    const uint8_t none[sizeof kJournalMagic] = {};
    return std::fseek(journal, SlotOffset(f, slot), SEEK_SET) == 0 &&
           std::fwrite(none, 1, sizeof none, journal) == sizeof none && std::fflush(journal) == 0;
}

// A done change clears the magics, the older slot's first (`latest` numbers the last slot
// written): a kill in between leaves the latest block, and writing that again changes
// nothing. The file stays for the next change: removing it and making it anew cost as much
// as a change of 10,000 records.
bool ClearJournal(const RecordFile* f, FILE* journal, uint32_t latest) {
    const bool older = latest == 0 || ClearSlot(f, journal, int((latest - 1) % 2));
    return ClearSlot(f, journal, int(latest % 2)) && older;
}

// Clears whatever magics there are, when no slot is whole.
bool ClearWhatIsThere(const RecordFile* f, FILE* journal) {
    bool ok = true;
    for (int slot = 0; slot < 2; ++slot) {
        if (SlotPending(f, journal, slot)) {
            ok = ClearSlot(f, journal, slot) && ok;
        }
    }
    return ok;
}

// A head or tail of no bytes has no buffer either.
bool WriteAll(FILE* journal, const uint8_t* bytes, int32_t n) {
    return n == 0 || std::fwrite(bytes, 1, size_t(n), journal) == size_t(n);
}

bool WriteSlot(const RecordFile* f, FILE* journal, uint32_t sequence, const JournalBody& body,
               int32_t start, int32_t bytes, const uint8_t* block) {
    uint8_t header[kSlotHeaderSize] = {};
    PutLe32(header + 4, sequence);
    PutLe32(header + 8, static_cast<uint32_t>(body.offset));
    PutLe32(header + 12, static_cast<uint32_t>(body.copyFrom));
    PutLe32(header + 16, static_cast<uint32_t>(body.headBytes));
    PutLe32(header + 20, static_cast<uint32_t>(body.copyBytes));
    PutLe32(header + 24, static_cast<uint32_t>(body.tailBytes));
    PutLe32(header + 28, static_cast<uint32_t>(start));
    PutLe32(header + 32, static_cast<uint32_t>(bytes));
    PutLe16(header + 36, f->keyLength);
    PutLe16(header + 38, f->dataLength);
    const long at = SlotOffset(f, int(sequence % 2));
    return std::fseek(journal, at, SEEK_SET) == 0 &&
           std::fwrite(header, 1, sizeof header, journal) == sizeof header &&
           WriteAll(journal, body.head, body.headBytes) &&
           WriteAll(journal, body.tail, body.tailBytes) && WriteAll(journal, block, bytes) &&
           std::fflush(journal) == 0 && std::fseek(journal, at, SEEK_SET) == 0 &&
           std::fwrite(kJournalMagic, 1, sizeof kJournalMagic, journal) == sizeof kJournalMagic &&
           std::fflush(journal) == 0;
}

// Writes the blocks of a change after [start, start + bytes), each first into the journal;
// `sequence` numbers the next slot. False when a write failed (the change then waits in the
// journal).
bool WriteRest(RecordFile* f, FILE* journal, const JournalBody& body, uint32_t sequence,
               int32_t start, int32_t bytes, uint8_t* block) {
    while (NextBlock(body, &start, &bytes)) {
        FillBlock(f, body, start, bytes, block);
        if (!WriteSlot(f, journal, sequence, body, start, bytes, block) ||
            !WriteBytes(f->stream, body.offset + start, block, size_t(bytes))) {
            return false;
        }
        ++sequence;
    }
    return ClearJournal(f, journal, sequence - 1);
}

// Makes a change all or nothing through the journal. False, with the records all as they
// were, when the journal or the file's growth cannot be written; false also when a later
// write failed, and the next open then completes the change.
bool Change(RecordFile* f, const JournalBody& body) {
    if (TotalBytes(body) <= 0 || TotalBytes(body) > kMaxOffset - body.offset) {
        return false;
    }
    // The journal stays open with the handle. A change still waiting in it (a write failed)
    // goes first: none is begun over it.
    if (f->journal == nullptr) {
        FILE* journal = DosOpen(f->journalPath, "rb+");
        if (journal == nullptr) {
            journal = DosOpen(f->journalPath, "wb+");
        }
        if (journal == nullptr) {
            return false;
        }
        if (JournalPending(f, journal)) {
            std::fclose(journal);
            return false;
        }
        f->journal = journal;
    }
    FILE* journal = f->journal;
    // On a page of its own: copies between the file's pages and a buffer at another offset
    // in its page took twice as long.
    uint8_t* block = static_cast<uint8_t*>(std::aligned_alloc(kPageBytes, kBlockBytes));
    bool ok = block != nullptr;
    int32_t start = 0, bytes = 0;
    if (ok) {
        FirstBlock(f, body, &start, &bytes);
        FillBlock(f, body, start, bytes, block);
        ok = WriteSlot(f, journal, 0, body, start, bytes, block);
        if (!ok || !WriteBytes(f->stream, body.offset + start, block, size_t(bytes))) {
            // Only bytes past the records can have changed: a slot written in part is none.
            ok = false;
            if (!ClearJournal(f, journal, 0)) {
                std::fclose(journal);
                f->journal = nullptr;
            }
            std::free(block);
            return false;
        }
    }
    ok = ok && WriteRest(f, journal, body, 1, start, bytes, block);
    std::free(block);
    if (!ok) {
        // Opened again by the next change, which then finds this one waiting.
        std::fclose(journal);
        f->journal = nullptr;
    }
    return ok;
}

// Completes a change a kill interrupted, when this stream may change the file: another
// Fragdock holding the file may be in the middle of it. False when a write failed.
bool Recover(RecordFile* f) {
    FILE* journal = DosOpen(f->journalPath, "rb+");
    if (journal == nullptr) {
        return true;
    }
    if (!JournalPending(f, journal) || DosLockForUpdate(f->stream) == 0) {
        std::fclose(journal);
        return true;
    }
    // The whole slot of the latest block; a slot cut short has no magic yet.
    const size_t slotBytes = size_t(kSlotHeaderSize) + 2 * f->recordSize + kBlockBytes;
    uint8_t* slots[2] = {static_cast<uint8_t*>(std::malloc(slotBytes)),
                         static_cast<uint8_t*>(std::malloc(slotBytes))};
    int latest = -1;
    for (int slot = 0; slot < 2 && slots[0] != nullptr && slots[1] != nullptr; ++slot) {
        std::memset(slots[slot], 0, slotBytes);
        if (std::fseek(journal, SlotOffset(f, slot), SEEK_SET) != 0) {
            continue;
        }
        const size_t got = std::fread(slots[slot], 1, slotBytes, journal);
        const uint8_t* s = slots[slot];
        const int64_t head = GetLe32(s + 16), copy = GetLe32(s + 20), tail = GetLe32(s + 24);
        const int64_t start = GetLe32(s + 28), bytes = GetLe32(s + 32);
        const bool whole = got >= size_t(kSlotHeaderSize) &&
                           std::memcmp(s, kJournalMagic, 4) == 0 &&
                           GetLe16(s + 36) == f->keyLength && GetLe16(s + 38) == f->dataLength &&
                           head <= f->recordSize && tail <= f->recordSize && bytes <= kBlockBytes &&
                           start + bytes <= head + copy + tail && copy <= kMaxOffset &&
                           GetLe32(s + 12) + copy <= kMaxOffset &&
                           GetLe32(s + 8) >= uint32_t(kRecordFileHeaderSize) &&
                           GetLe32(s + 8) + head + copy + tail <= kMaxOffset &&
                           got >= size_t(kSlotHeaderSize + head + tail + bytes);
        if (whole && (latest < 0 || GetLe32(s + 4) > GetLe32(slots[latest] + 4))) {
            latest = slot;
        }
    }
    bool ok = slots[0] != nullptr && slots[1] != nullptr;
    if (ok && latest >= 0) {
        const uint8_t* s = slots[latest];
        JournalBody body{};
        body.offset = static_cast<int32_t>(GetLe32(s + 8));
        body.copyFrom = static_cast<int32_t>(GetLe32(s + 12));
        body.headBytes = static_cast<int32_t>(GetLe32(s + 16));
        body.copyBytes = static_cast<int32_t>(GetLe32(s + 20));
        body.tailBytes = static_cast<int32_t>(GetLe32(s + 24));
        body.head = s + kSlotHeaderSize;
        body.tail = body.head + body.headBytes;
        const int32_t start = static_cast<int32_t>(GetLe32(s + 28));
        const int32_t bytes = static_cast<int32_t>(GetLe32(s + 32));
        const uint8_t* saved = body.tail + body.tailBytes;
        // The other slot's buffer holds the blocks that follow.
        uint8_t* block = slots[1 - latest];
        ok = WriteBytes(f->stream, body.offset + start, saved, size_t(bytes)) &&
             WriteRest(f, journal, body, GetLe32(s + 4) + 1, start, bytes, block);
    } else if (ok) {
        // No whole slot: the change was cut short before its first block reached the file.
        ok = ClearWhatIsThere(f, journal);
    }
    std::free(slots[0]);
    std::free(slots[1]);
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
    f->journal = nullptr;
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
    if (f->journal != nullptr) {
        std::fclose(f->journal);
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
    Change(f, body);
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

int32_t RecordFile::ReadRun(RecordFile* f, int32_t first, int32_t n, uint8_t* records) {
    if (first < 0 || n <= 0 || first >= f->count) {
        return 0;
    }
    n = std::min(n, f->count - first);
    ReadBytes(f->stream, RecordOffset(f, first), records, size_t(n) * f->recordSize);
    return n;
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
    uint8_t* record = static_cast<uint8_t*>(std::malloc(f->recordSize));
    if (record == nullptr) {
        return 0;
    }
    std::memcpy(record, key, f->keyLength + 1u);
    std::memcpy(record + f->keyLength + 1, data, f->dataLength);
    // The new record, then the later ones a slot up: the file grows by the last slot.
    const int32_t from = RecordOffset(f, at);
    const JournalBody body = {
        from, record, f->recordSize, from, int32_t(f->count - at) * f->recordSize, nullptr, 0};
    const bool ok = Change(f, body);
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
    const bool ok = Change(f, body);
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
