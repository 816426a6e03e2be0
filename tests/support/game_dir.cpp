// Scratch game directories for end-to-end runs.
#include "tests/support/game_dir.h"

#include <filesystem>

#include "tests/support/e2e.h"

namespace {

// The script writes into the current directory, so the recorded files appear wherever it is
// started. Each argument gets a line of its own, which keeps one argument with spaces apart from
// two. The cp hides its error because a run may have no response file, and the exit status does
// not depend on it.
constexpr const char* kStandInInterpreter =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > args.txt\n"
    "cp fragdock.rsp rsp.copy 2>/dev/null\n"
    "printf '%s' \"$FRAGDOCK_STUFFED_KEY\" > key.txt\n"
    "exit 42\n";

// The pieces of `text` that `end` ends; what follows the last one is left out.
std::vector<std::string> EndedBy(const std::string& text, char end) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + 1) {
        pieces.push_back(text.substr(start, at - start));
    }
    return pieces;
}

}  // namespace

std::string MakeGameDir(const std::string& name, const char* gameFile, const std::string& ini) {
    std::string dir = MakeScratchDir(name);
    WriteFile(dir + "/COMMAND.COM", kStandInInterpreter);
    std::filesystem::permissions(dir + "/COMMAND.COM", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    // A music configuration, so that no music set-up dialog comes first.
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=0\r\n");
    // The game's program, as in a game directory: DOOM's when no other is named.
    WriteFile(dir + "/" + (gameFile != nullptr ? gameFile : "DOOM.EXE"), "");
    if (!ini.empty()) {
        WriteFile(dir + "/fragdock.ini", Crlf("[GADGETS]\n" + ini));
    }
    return dir;
}

std::string Crlf(const std::string& lines) {
    std::string out;
    for (char c : lines) {
        // The character before the LF is not looked at, so text that already has CR LF would get a
        // second CR.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    return EndedBy(text, '\n');
}

std::vector<std::string> Words(const std::string& text) {
    return EndedBy(text + ' ', ' ');
}

std::string Script(const std::string& commands) {
    return "key 32\n" + commands;
}
