#include "platform/common/content_hash.h"

void ContentHashBegin(ContentHash* hash) {
    XXH64_reset(&hash->state, 0);
}

void ContentHashAdd(ContentHash* hash, const uint8_t* data, size_t size) {
    XXH64_update(&hash->state, data, size);
}

uint64_t ContentHashEnd(const ContentHash* hash) {
    return XXH64_digest(&hash->state);
}
