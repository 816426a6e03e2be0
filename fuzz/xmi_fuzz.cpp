// The XMI converter on arbitrary bytes: refuses or converts, never reads outside the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/common/xmi_to_midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the end lands outside the allocation.
    std::vector<uint8_t> copy(data, data + size);
    std::vector<uint8_t> midi;
    for (int sequence = 0; sequence < 2; ++sequence) {
        if (XmiToMidi(copy.data(), copy.size(), sequence, &midi)) {
            // What we write is a well-formed MIDI file header.
            if (midi.size() < 22 || std::memcmp(midi.data(), "MThd", 4) != 0) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
