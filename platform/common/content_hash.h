// A fast 64-bit hash of a file's bytes, for keying caches by contents: xxHash's XXH64 with
// seed 0, fed in pieces of any size. Not a defence against someone making two files collide on
// purpose.
#pragma once

#include <cstddef>
#include <cstdint>

#define XXH_STATIC_LINKING_ONLY  // the state by value, so a hash needs no allocation
#include <xxhash.h>

struct ContentHash {
    XXH64_state_t state;
};

// A hash of no bytes yet.
void ContentHashBegin(ContentHash* hash);

// Feeds the next `size` bytes.
void ContentHashAdd(ContentHash* hash, const uint8_t* data, size_t size);

// The hash of every byte fed; the state is left as it was.
uint64_t ContentHashEnd(const ContentHash* hash);
