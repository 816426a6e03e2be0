// XXH64, as its reference describes it: four lanes over 32-byte stripes, then the tail.
#include "platform/common/content_hash.h"

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

uint64_t Rotate(uint64_t v, int bits) {
    return (v << bits) | (v >> (64 - bits));
}

uint64_t Read64(const uint8_t* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}

uint64_t Round(uint64_t lane, uint64_t input) {
    lane += input * kPrime2;
    return Rotate(lane, 31) * kPrime1;
}

uint64_t Merge(uint64_t h, uint64_t lane) {
    h ^= Round(0, lane);
    return h * kPrime1 + kPrime4;
}

void Stripe(ContentHash* hash, const uint8_t* p) {
    for (int i = 0; i < 4; ++i) {
        hash->lanes[i] = Round(hash->lanes[i], Read64(p + 8 * i));
    }
}

}  // namespace

void ContentHashBegin(ContentHash* hash) {
    hash->lanes[0] = kPrime1 + kPrime2;
    hash->lanes[1] = kPrime2;
    hash->lanes[2] = 0;
    hash->lanes[3] = 0 - kPrime1;
    hash->length = 0;
    hash->pendingSize = 0;
}

void ContentHashAdd(ContentHash* hash, const uint8_t* data, size_t size) {
    hash->length += size;
    if (hash->pendingSize > 0) {
        const size_t take = std::min(size, kContentHashStripe - hash->pendingSize);
        std::memcpy(hash->pending + hash->pendingSize, data, take);
        hash->pendingSize += take;
        data += take;
        size -= take;
        if (hash->pendingSize < kContentHashStripe) {
            return;
        }
        Stripe(hash, hash->pending);
        hash->pendingSize = 0;
    }
    for (; size >= kContentHashStripe; data += kContentHashStripe, size -= kContentHashStripe) {
        Stripe(hash, data);
    }
    std::memcpy(hash->pending, data, size);
    hash->pendingSize = size;
}

uint64_t ContentHashEnd(const ContentHash* hash) {
    uint64_t h;
    if (hash->length >= kContentHashStripe) {
        const uint64_t* v = hash->lanes;
        h = Rotate(v[0], 1) + Rotate(v[1], 7) + Rotate(v[2], 12) + Rotate(v[3], 18);
        for (int i = 0; i < 4; ++i) {
            h = Merge(h, v[i]);
        }
    } else {
        h = kPrime5;
    }
    h += hash->length;
    const uint8_t* p = hash->pending;
    size_t left = hash->pendingSize;
    for (; left >= 8; p += 8, left -= 8) {
        h ^= Round(0, Read64(p));
        h = Rotate(h, 27) * kPrime1 + kPrime4;
    }
    if (left >= 4) {
        h ^= uint64_t(GetLe32(p)) * kPrime1;
        h = Rotate(h, 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) {
        h ^= *p * kPrime5;
        h = Rotate(h, 11) * kPrime1;
    }
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}
