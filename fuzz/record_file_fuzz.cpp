// Opens a fuzzed record file and runs a fuzzed sequence of operations on it.
// Input: one byte n, then n operation pairs (op, argument), then the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "waddb/record_file.h"

namespace {

const char* kName = "FUZZ.DB";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("record-file-fuzz");
    if (size < 1) {
        return 0;
    }
    size_t opCount = (data[0] & 0x7F) % 33;
    size_t opBytes = opCount * 2;
    if (size < 1 + opBytes) {
        return 0;
    }
    const uint8_t* ops = data + 1;
    FILE* out = std::fopen(kName, "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data + 1 + opBytes, 1, size - 1 - opBytes, out);
    std::fclose(out);

    // The caller's sizes: mostly those the file declares, so the operations run; otherwise
    // those of the WAD database, which a file of other sizes must not reach.
    const uint8_t* file = data + 1 + opBytes;
    size_t fileSize = size - 1 - opBytes;
    int keyLength = 8, dataLength = 176;
    if (fileSize >= 10 && (data[0] & 0x80) == 0) {
        keyLength = file[6] | file[7] << 8;
        dataLength = file[8] | file[9] << 8;
    }
    RecordFile* f = RecordFile::Open(kName, keyLength, dataLength);
    if (f == nullptr) {
        return 0;
    }
    // Buffers of exactly the sizes the caller asked for, so any overrun is caught.
    std::vector<char> key(f->keyLength + 1u);
    std::vector<uint8_t> record(f->dataLength > 0 ? f->dataLength : 1u);
    for (size_t i = 0; i < opCount; ++i) {
        uint8_t op = ops[2 * i], arg = ops[2 * i + 1];
        // Keys of one to three letters, with more and fewer letters than K allows.
        std::memset(key.data(), 0, key.size());
        size_t len = std::min<size_t>(arg % 4, key.size() - 1);
        for (size_t j = 0; j < len; ++j) {
            key[j] = static_cast<char>('A' + (arg >> 2) % 4 + j);
        }
        switch (op % 8) {
            case 0:
                RecordFile::Find(f, key.data());
                break;
            case 1:
                RecordFile::Insert(f, key.data(), record.data());
                break;
            case 2:
                RecordFile::Remove(f, key.data());
                break;
            case 3:
                RecordFile::ReadNext(f, key.data(), record.data());
                break;
            case 4:
                RecordFile::ReadAt(f, arg - 8, key.data(), record.data());
                break;
            case 5:
                RecordFile::WriteAt(f, arg % 16, key.data(), record.data());
                break;
            case 6:
                f->position = arg - 4;
                break;
            default:
                RecordFile::Rewind(f);
                break;
        }
    }
    RecordFile::Count(f);
    RecordFile::Close(f);
    return 0;
}
