// WAD header and directory: reading them from an open file or from bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/le_bytes.h"

constexpr int kWadHeaderSize = 12;
constexpr int kWadEntrySize = 16;
constexpr int kWadNameSize = 9;  // 8 characters and the NUL we add

// Where a WAD's bytes come from: an open file, or a whole WAD in memory (tests, fuzzing).
struct WadSource {
    FILE* File;            // opened for binary reading; null when Bytes is used
    const uint8_t* Bytes;  // the WAD's bytes when File is null
    size_t Size;           // length of Bytes
};

struct WadHeader {
    int32_t EntryCount;       // as stored; may be zero, negative or absurd
    int32_t DirectoryOffset;  // as stored
};

struct WadEntry {
    int32_t Offset;           // data offset, as stored
    int32_t Size;             // data size, as stored
    char Name[kWadNameSize];  // NUL-terminated, at most 8 characters
};

// Total length of the data (a file's size); 0 when unknown.
int64_t WadSourceSize(const WadSource& src);

// Reads up to n bytes at offset; returns how many were read (0 outside the data).
size_t ReadWadBytes(const WadSource& src, int64_t offset, uint8_t* out, size_t n);

// 1 when the magic is "PWAD" or "IWAD"; then the header is filled (a header cut short
// reads as zero entries).
int ReadWadHeader(const WadSource& src, WadHeader& header);

// Reads directory entries first .. first + max - 1 (only those below the entry count);
// returns how many were read whole. An entry cut off by the end of the data ends the read.
int32_t ReadWadEntries(const WadSource& src, const WadHeader& header, int32_t first, WadEntry* out,
                       int32_t max);

// Decodes one 16-byte directory entry.
void DecodeWadEntry(const uint8_t* bytes, WadEntry& entry);
