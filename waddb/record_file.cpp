// The keyed record file: header and records read and written byte by byte.
#include "waddb/record_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/le_bytes.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kMagic[4] = {0x4B, 0x46, 0x39, 0x34};  // "KF94"
constexpr uint8_t kVersion = 1;
constexpr int32_t kMaxOffset = 0x7FFFFFFF;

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
    if (std::fseek(stream, offset, SEEK_SET) == 0) {
        got = std::fread(buf, 1, n, stream);
    }
    if (got < n) {
        std::memset(static_cast<uint8_t*>(buf) + got, 0, n - got);
    }
}

void WriteBytes(FILE* stream, int32_t offset, const void* buf, size_t n) {
    if (std::fseek(stream, offset, SEEK_SET) == 0) {
        std::fwrite(buf, 1, n, stream);
    }
}

// A caller's key is usable when its NUL lies within the K + 1 bytes of a key buffer.
bool KeyFits(const RecordFile* f, const char* key) {
    return key != nullptr && std::memchr(key, 0, f->keyLength + 1u) != nullptr;
}

// Reads the key of record `index` into buf (K + 2 bytes), always terminated, so that a
// damaged key can be compared without running past the buffer.
void ReadKeyTerminated(RecordFile* f, int32_t index, char* buf) {
    ReadBytes(f->stream, RecordOffset(f, index), buf, f->keyLength + 1u);
    buf[f->keyLength + 1] = 0;
}

RecordFile* NewHandle(FILE* stream, uint16_t keyLength, uint16_t dataLength) {
    RecordFile* f = new (std::nothrow) RecordFile;
    if (f == nullptr) {
        return nullptr;
    }
    f->position = 0;
    f->count = 0;
    f->stream = stream;
    f->keyLength = keyLength;
    f->dataLength = dataLength;
    f->recordSize = static_cast<uint16_t>(keyLength + 1 + dataLength);
    return f;
}

bool SizesPossible(long keyLength, long dataLength) {
    return keyLength >= 0 && keyLength <= kRecordFileMaxKeyLength && dataLength >= 0 &&
           keyLength + 1 + dataLength <= 0xFFFF;
}

}  // namespace

RecordFile* RecordFile::Create(const char* path, int keyLength, int dataLength) {
    if (!SizesPossible(keyLength, dataLength)) {
        return nullptr;
    }
    FILE* stream = DosOpen(path, "wb+");
    if (stream == nullptr) {
        return nullptr;
    }
    RecordFile* f =
        NewHandle(stream, static_cast<uint16_t>(keyLength), static_cast<uint16_t>(dataLength));
    if (f == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    uint8_t header[kRecordFileHeaderSize] = {};
    std::memcpy(header, kMagic, 4);
    header[4] = kVersion;
    PutLe16(header + 6, f->keyLength);
    PutLe16(header + 8, f->dataLength);
    WriteBytes(stream, 0, header, sizeof header);
    std::fflush(stream);
    return f;
}

RecordFile* RecordFile::Open(const char* path) {
    FILE* stream = DosOpen(path, "rb+");
    if (stream == nullptr) {
        return nullptr;
    }
    uint8_t header[kRecordFileHeaderSize];
    size_t got = std::fread(header, 1, sizeof header, stream);
    if (got < sizeof header || std::memcmp(header, kMagic, 4) != 0 ||
        !SizesPossible(GetLe16(header + 6), GetLe16(header + 8))) {
        std::fclose(stream);
        return nullptr;
    }
    RecordFile* f = NewHandle(stream, GetLe16(header + 6), GetLe16(header + 8));
    if (f == nullptr) {
        std::fclose(stream);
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
    int32_t offset = RecordOffset(f, index);
    if (offset < 0 || !KeyFits(f, key)) {
        return 0;
    }
    WriteBytes(f->stream, offset, key, f->keyLength + 1u);
    WriteBytes(f->stream, offset + f->keyLength + 1, data, f->dataLength);
    std::fflush(f->stream);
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
    f->position = 0;
    if (!KeyFits(f, key)) {
        f->position = f->count;
        return 0;
    }
    char buf[kRecordFileMaxKeyLength + 2];
    for (; f->position < f->count; ++f->position) {
        ReadKeyTerminated(f, f->position, buf);
        if (std::strcmp(buf, key) == 0) {
            return 1;
        }
    }
    return 0;
}

int RecordFile::Insert(RecordFile* f, const char* key, const uint8_t* data) {
    if (!KeyFits(f, key) || f->count >= kMaxOffset / f->recordSize - 1) {
        return 0;
    }
    uint8_t* work = static_cast<uint8_t*>(std::malloc(f->recordSize));
    if (work == nullptr) {
        return 0;
    }
    // The new record goes before the first greater key, so equal keys stay in front of it.
    char buf[kRecordFileMaxKeyLength + 2];
    f->position = 0;
    for (; f->position < f->count; ++f->position) {
        ReadKeyTerminated(f, f->position, buf);
        if (std::strcmp(buf, key) > 0) {
            break;
        }
    }
    for (int32_t i = f->count - 1; i >= f->position; --i) {
        ReadBytes(f->stream, RecordOffset(f, i), work, f->recordSize);
        WriteBytes(f->stream, RecordOffset(f, i + 1), work, f->recordSize);
    }
    std::free(work);
    ++f->count;
    WriteAt(f, f->position, key, data);
    return 1;
}

int RecordFile::Remove(RecordFile* f, const char* key) {
    if (!Find(f, key)) {
        return 0;
    }
    uint8_t* work = static_cast<uint8_t*>(std::malloc(f->recordSize));
    if (work == nullptr) {
        return 0;
    }
    for (int32_t i = f->position; i <= f->count - 2; ++i) {
        ReadBytes(f->stream, RecordOffset(f, i + 1), work, f->recordSize);
        WriteBytes(f->stream, RecordOffset(f, i), work, f->recordSize);
    }
    std::free(work);
    // The last slot keeps the record moved out of it but becomes free.
    const uint8_t freeMark = 0;
    WriteBytes(f->stream, RecordOffset(f, f->count - 1), &freeMark, 1);
    std::fflush(f->stream);
    --f->count;
    return 1;
}

int32_t RecordFile::Count(RecordFile* f) {
    return f->count;
}
