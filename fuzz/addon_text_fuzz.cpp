// Any bytes as the description text an archive held: the title read from it lies within the
// text's first line that gives one, ended within the room given, never past the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gamedata/addon_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte: the room for the title, 0 to 63.
    const size_t capacity = data[0] % 64;
    // Exactly the bytes given, nothing after them: an overrun reads past the heap block.
    std::vector<char> text(data + 1, data + size);
    std::vector<char> title(capacity + 1, 'x');
    if (DescriptionTitle(text.data(), text.size(), title.data(), capacity)) {
        const void* end = std::memchr(title.data(), '\0', capacity);
        if (capacity == 0 || end == nullptr || (capacity > 1 && title[0] == '\0') ||
            std::memchr(title.data(), '\n', std::strlen(title.data())) != nullptr) {
            std::abort();
        }
    }
    if (title[capacity] != 'x') {
        std::abort();
    }
    return 0;
}
