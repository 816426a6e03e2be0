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

// Moves records [from, from + n) to start at `to`, block by block in the order that reads
// every record before its slot is overwritten. False when a write failed or no buffer.
bool MoveRecords(RecordFile* f, int32_t from, int32_t to, int32_t n) {
    if (n <= 0) {
        return true;
    }
    int32_t perBlock = std::min(RecordsPerBlock(f), n);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(perBlock) * f->recordSize));
    if (block == nullptr) {
        return false;
    }
    bool ok = true;
    for (int32_t left = n; ok && left > 0;) {
        int32_t m = std::min(left, perBlock);
        int32_t first = to > from ? from + left - m : from + (n - left);
        size_t bytes = size_t(m) * f->recordSize;
        ReadBytes(f->stream, RecordOffset(f, first), block, bytes);
        ok = WriteBytes(f->stream, RecordOffset(f, first + (to - from)), block, bytes);
        left -= m;
    }
    std::free(block);
    return ok;
}

// Writes key and data as record `index`; false when a byte did not reach the file.
bool WriteRecord(RecordFile* f, int32_t index, const char* key, const uint8_t* data) {
    int32_t offset = RecordOffset(f, index);
    return WriteBytes(f->stream, offset, key, f->keyLength + 1u) &&
           WriteBytes(f->stream, offset + f->keyLength + 1, data, f->dataLength);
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

// Takes `stream` over: it is closed when no handle can be made.
RecordFile* NewHandle(FILE* stream, int keyLength, int dataLength) {
    RecordFile* f = new (std::nothrow) RecordFile;
    if (f == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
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
    RecordFile* f = NewHandle(stream, keyLength, dataLength);
    if (f == nullptr) {
        return nullptr;
    }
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
    RecordFile* f = stream != nullptr ? NewHandle(stream, keyLength, dataLength) : nullptr;
    bool ok = f != nullptr;
    if (ok) {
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
    RecordFile* f = NewHandle(stream, keyLength, dataLength);
    if (f == nullptr) {
        *why = RecordOpenFailure::NoMemory;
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
    WriteRecord(f, index, key, data);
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
    int32_t at = ScanKeys(f, key, true);
    if (at < f->count) {
        // The file grows first, by a copy of the last record into the next slot: a full
        // disk stops the insert here, before any record has moved, and a slot it filled
        // only in part is no record.
        uint8_t* last = static_cast<uint8_t*>(std::malloc(f->recordSize));
        if (last == nullptr) {
            return 0;
        }
        ReadBytes(f->stream, RecordOffset(f, f->count - 1), last, f->recordSize);
        bool grown = WriteBytes(f->stream, RecordOffset(f, f->count), last, f->recordSize);
        std::free(last);
        if (!grown || !MoveRecords(f, at, at + 1, f->count - 1 - at)) {
            return 0;
        }
    }
    if (!WriteRecord(f, at, key, data)) {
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
    if (!MoveRecords(f, f->position + 1, f->position, f->count - 1 - f->position)) {
        return 0;
    }
    // The last slot keeps the record moved out of it but becomes free.
    const uint8_t freeMark = 0;
    WriteBytes(f->stream, RecordOffset(f, f->count - 1), &freeMark, 1);
    --f->count;
    return 1;
}

int32_t RecordFile::Count(RecordFile* f) {
    return f->count;
}
