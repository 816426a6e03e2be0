// The BIOS keyboard buffer and the console's KeyCode numbering of its words.
#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// Extended keys: the scan code that follows a 0 character, and the KeyCode it reads as.
struct ExtendedKey {
    uint8_t scan;
    int16_t keyCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    // F1..F10
    {59, 256},
    {60, 257},
    {61, 258},
    {62, 259},
    {63, 260},
    {64, 261},
    {65, 262},
    {66, 263},
    {67, 264},
    {68, 265},
    // Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del
    {72, 266},
    {80, 267},
    {75, 268},
    {77, 269},
    {73, 270},
    {81, 271},
    {71, 272},
    {79, 273},
    {82, 274},
    {83, 275},
    // Shift-Tab
    {15, 276},
    // Alt-A..Alt-Z
    {30, 277},
    {48, 278},
    {46, 279},
    {32, 280},
    {18, 281},
    {33, 282},
    {34, 283},
    {35, 284},
    {23, 285},
    {36, 286},
    {37, 287},
    {38, 288},
    {50, 289},
    {49, 290},
    {24, 291},
    {25, 292},
    {16, 293},
    {19, 294},
    {31, 295},
    {20, 296},
    {22, 297},
    {47, 298},
    {17, 299},
    {45, 300},
    {21, 301},
    {44, 302},
    // Shift-F1..Shift-F10
    {84, 303},
    {85, 304},
    {86, 305},
    {87, 306},
    {88, 307},
    {89, 308},
    {90, 309},
    {91, 310},
    {92, 311},
    {93, 312},
    // Ctrl-Home, Ctrl-End, Ctrl-Left, Ctrl-Right
    {119, 313},
    {117, 314},
    {115, 315},
    {116, 316},
    // Alt-F1..Alt-F10
    {104, 317},
    {105, 318},
    {106, 319},
    {107, 320},
    {108, 321},
    {109, 322},
    {110, 323},
    {111, 324},
    {112, 325},
    {113, 326},
};

constexpr int kBufferWords = 16;  // the BIOS ring holds 15; one more costs nothing

struct KeyBuffer {
    uint16_t words[kBufferWords];  // ring of key words
    int head;                      // next word to read
    int count;                     // words waiting
    uint64_t reads;                // words taken out since start
};

KeyBuffer keys;

}  // namespace

int KeyCodeForWord(uint16_t word) {
    const int character = word & 0xFF;
    const int scan = word >> 8;
    if (character != 0) {
        return character;
    }
    if (scan == 0) {
        return 0;
    }
    for (const ExtendedKey& k : kExtendedKeys) {
        if (k.scan == scan) {
            return k.keyCode;
        }
    }
    return -1;
}

bool WordForKeyCode(int keyCode, uint16_t* word) {
    if (keyCode >= 0 && keyCode <= 255) {
        *word = static_cast<uint16_t>(keyCode);
        return true;
    }
    for (const ExtendedKey& k : kExtendedKeys) {
        if (k.keyCode == keyCode) {
            *word = static_cast<uint16_t>(k.scan << 8);
            return true;
        }
    }
    return false;
}

void KeyBufferPush(uint16_t word) {
    // A full buffer drops the key, as the BIOS does (it beeps).
    if (keys.count >= kBufferWords) {
        return;
    }
    keys.words[(keys.head + keys.count) % kBufferWords] = word;
    ++keys.count;
}

uint64_t KeyBufferReads() {
    return keys.reads;
}

int KeyBufferCount() {
    return keys.count;
}

void KeyBufferClear() {
    keys.head = 0;
    keys.count = 0;
}

bool PlatformKeyWaiting() {
    InputPoll(PollKind::kKey);
    return keys.count > 0;
}

int PlatformReadKey() {
    InputPoll(PollKind::kKey);
    if (keys.count == 0) {
        return -1;
    }
    const uint16_t word = keys.words[keys.head];
    keys.head = (keys.head + 1) % kBufferWords;
    --keys.count;
    ++keys.reads;
    return KeyCodeForWord(word);
}
