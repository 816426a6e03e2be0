// A fast 64-bit hash of a file's bytes, for keying caches by contents: XXH64 with seed 0, fed
// in pieces of any size. Not a defence against someone making two files collide on purpose.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kContentHashStripe = 32;  // the bytes one step of the four lanes takes

struct ContentHash {
    uint64_t lanes[4];                    // the four accumulators
    uint64_t length;                      // bytes fed so far
    uint8_t pending[kContentHashStripe];  // the start of a stripe not yet whole
    size_t pendingSize;
};

// A hash of no bytes yet.
void ContentHashBegin(ContentHash* hash);

// Feeds the next `size` bytes.
void ContentHashAdd(ContentHash* hash, const uint8_t* data, size_t size);

// The hash of every byte fed; the state is left as it was.
uint64_t ContentHashEnd(const ContentHash* hash);
