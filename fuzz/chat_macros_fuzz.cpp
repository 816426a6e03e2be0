// Any bytes as the game's configuration file: reading and rewriting the chat macros never
// fails, never overruns a buffer, and keeps the number of lines and every other line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "serial/chat_macros.h"

namespace {

std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) {
        n += c == '\n';
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("chat-fuzz");
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream("default.cfg", std::ios::binary) << original;
    if (ReadChatMacros("default.cfg") != 1 || WriteChatMacros("default.cfg") != 1) {
        std::abort();
    }
    const std::string written = Slurp("default.cfg");
    if (original.find("chatmacro") == std::string::npos && written != original) {
        std::abort();
    }
    if (Lines(written) != Lines(original)) {
        std::abort();
    }
    return 0;
}
