#include "gamedata/wad_file.h"

#include <cstring>

#include "platform/platform.h"

int64_t WadSourceSize(const WadSource& src) {
    if (src.File == nullptr) {
        return static_cast<int64_t>(src.Size);
    }
    // This moves the stream's position; ReadWadBytes does not depend on it, as it seeks before
    // each read.
    if (std::fseek(src.File, 0, SEEK_END) != 0) {
        return 0;
    }
    long size = std::ftell(src.File);
    return size < 0 ? 0 : size;
}

size_t ReadWadBytes(const WadSource& src, int64_t offset, uint8_t* out, size_t n) {
    if (offset < 0 || n == 0) {
        return 0;
    }
    if (src.File == nullptr) {
        if (src.Bytes == nullptr || static_cast<uint64_t>(offset) >= src.Size) {
            return 0;
        }
        size_t have = src.Size - static_cast<size_t>(offset);
        size_t take = n < have ? n : have;
        std::memcpy(out, src.Bytes + offset, take);
        return take;
    }
    return DosReadAt(src.File, offset, out, n);
}

int ReadWadHeader(const WadSource& src, WadHeader& header) {
    uint8_t bytes[kWadHeaderSize] = {};
    size_t got = ReadWadBytes(src, 0, bytes, sizeof bytes);
    if (got < 4 || (std::memcmp(bytes, "PWAD", 4) != 0 && std::memcmp(bytes, "IWAD", 4) != 0)) {
        return 0;
    }
    // The reads of a short header fail: no entries, nothing to look at.
    if (got < static_cast<size_t>(kWadHeaderSize)) {
        header.EntryCount = 0;
        header.DirectoryOffset = 0;
        return 1;
    }
    header.EntryCount = GetLeInt32(bytes + 4);
    header.DirectoryOffset = GetLeInt32(bytes + 8);
    return 1;
}

void DecodeWadEntry(const uint8_t* bytes, WadEntry& entry) {
    entry.Offset = GetLeInt32(bytes);
    entry.Size = GetLeInt32(bytes + 4);
    // A name of eight characters fills its field without a terminator, so the ninth byte is needed
    // for string functions.
    std::memcpy(entry.Name, bytes + 8, 8);
    entry.Name[8] = '\0';
}

int32_t ReadWadEntries(const WadSource& src, const WadHeader& header, int32_t first, WadEntry* out,
                       int32_t max) {
    if (first < 0 || max <= 0 || first >= header.EntryCount) {
        return 0;
    }
    int32_t want = header.EntryCount - first < max ? header.EntryCount - first : max;
    constexpr int32_t kChunk = 64;
    uint8_t buffer[kChunk * kWadEntrySize];
    int32_t done = 0;
    // For 100 entries this reads 64, then 36. If the data ends inside entry 70, the second read
    // yields 6 whole entries and the result is 70.
    while (done < want) {
        int32_t n = want - done < kChunk ? want - done : kChunk;
        int64_t at = static_cast<int64_t>(header.DirectoryOffset) +
                     static_cast<int64_t>(first + done) * kWadEntrySize;
        size_t got = ReadWadBytes(src, at, buffer, static_cast<size_t>(n) * kWadEntrySize);
        int32_t whole = static_cast<int32_t>(got / kWadEntrySize);
        for (int32_t i = 0; i < whole; ++i) {
            DecodeWadEntry(buffer + i * kWadEntrySize, out[done + i]);
        }
        done += whole;
        if (whole < n) {
            break;
        }
    }
    return done;
}
