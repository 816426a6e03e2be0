// The archive cache's key: XXH64 as the reference tool (xxhsum -H1) prints it, whatever pieces
// the bytes are fed in.
#include "platform/common/content_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint64_t HashInPieces(const std::vector<uint8_t>& bytes, size_t piece) {
    ContentHash hash;
    ContentHashBegin(&hash);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        ContentHashAdd(&hash, bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    return ContentHashEnd(&hash);
}

TEST(PlatformContentHash, MatchesTheReferenceInAnyPieces) {
    std::vector<uint8_t> long_;
    for (int i = 0; i < 4 * 256; ++i) {
        long_.push_back(uint8_t(i));
    }
    for (char c : std::string("fragdock12345")) {
        long_.push_back(uint8_t(c));
    }
    struct Case {
        std::vector<uint8_t> bytes;
        uint64_t hash;
    };
    const Case cases[] = {
        {{}, 0xef46db3751d8e999ULL},
        {{'a', 'b', 'c'}, 0x44bc2cf5ad770999ULL},
        {long_, 0xb91d6e45233ac95aULL},  // stripes, then 8-, 4- and 1-byte steps
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1) << 20, size_t(1), size_t(7), size_t(31), size_t(33)}) {
            EXPECT_EQ(HashInPieces(c.bytes, piece), c.hash)
                << c.bytes.size() << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
