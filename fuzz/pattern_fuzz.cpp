// The file requester's pattern matcher over patterns and names as long as its fields hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "requesters/file_requester.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pattern and name separated by the first NUL, each cut to the field's capacity.
    char pattern[kPatternSize] = {};
    char name[13] = {};
    size_t split = 0;
    while (split < size && data[split] != 0) {
        ++split;
    }
    std::memcpy(pattern, data, split < sizeof pattern - 1 ? split : sizeof pattern - 1);
    if (split < size) {
        size_t rest = size - split - 1;
        std::memcpy(name, data + split + 1, rest < sizeof name - 1 ? rest : sizeof name - 1);
    }
    int m = MatchPattern(pattern, name);
    // "!" in front inverts the answer exactly.
    if (std::strlen(pattern) < sizeof pattern - 1) {
        char negated[kPatternSize + 1] = "!";
        std::strcat(negated, pattern);
        if (MatchPattern(negated, name) == m) {
            __builtin_trap();
        }
    }
    return 0;
}
