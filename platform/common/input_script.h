// The input script's commands as parsed; the platform's tests read them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScriptOp { kMove, kDown, kUp, kRightDown, kRightUp, kKey, kShot, kWait, kInterrupt };

struct ScriptCommand {
    ScriptOp op = ScriptOp::kMove;
    int line = 0;  // 1-based line of the script it came from
    int x = 0;     // kMove: screen pixels
    int y = 0;
    uint16_t word = 0;  // kKey: BIOS key word (scan << 8 | character)
    int ms = 0;         // kWait
    std::string path;   // kShot
};

// Parses a whole script; `click` becomes move, down, up and `type` one key a character.
// False with "line N: reason" in `error` at the first line that is not a command.
bool ParseScript(const char* text, std::vector<ScriptCommand>* commands, std::string* error);

// Reads the script file at `path`: only a regular file of at most kMaxScriptBytes, as a FIFO
// would block the start and a device never ends. False with the reason in `error`.
constexpr long kMaxScriptBytes = 16L << 20;
bool ReadScriptFile(const char* path, std::string* text, std::string* error);

// The KeyCode a `key` name stands for ("Enter", "ShiftF3", "AltU", "297"); -2 if none.
int KeyCodeForName(const std::string& name);
