// Little-endian 16- and 32-bit numbers in byte buffers. Every binary file Fragdock reads or
// writes stores its numbers this way; structs are never cast onto file bytes.
#pragma once

#include <cstdint>

inline uint16_t GetLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t GetLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The same bytes as two's-complement signed values.
inline int16_t GetLeInt16(const uint8_t* p) {
    return static_cast<int16_t>(GetLe16(p));
}

inline int32_t GetLeInt32(const uint8_t* p) {
    return static_cast<int32_t>(GetLe32(p));
}

inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
