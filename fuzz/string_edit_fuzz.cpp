// String gadget editing over buffers exactly MaxChars long, with any text (terminated or
// not), any positions left in the record, and any run of editing keys: no read or write may
// leave the buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/string_edit.h"
#include "toolkit/video.h"

namespace {

// Keys that edit without ending the edit.
const char* const kKeys[] = {"Backspace", "Del", "Left", "Right", "CtrlBackspace",
                             "AltU",      "65",  "66",   "32",    "126",
                             "1",         "200"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr size_t kHeader = 16;

int16_t Read16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

int32_t Read32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | uint32_t{p[1]} << 8 |
                                uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        PlatformSetMode(0x12);
        SetScreenSize(0x12);
        InitSystemFont();
        InitMouse();
        ready = true;
    }
    if (size < kHeader) {
        return 0;
    }
    const int maxChars = 1 + (data[0] | (data[1] & 1) << 8);  // 1..512
    const bool shared = data[1] & 2;  // the 256-byte shared undo buffer, even when too small
    const uint16_t flags = (data[1] & 4) ? Borderless : Bevelled;
    const int width = 8 + data[14] * 2;
    const size_t textLength = data[15] % 64 < size - kHeader ? data[15] % 64 : size - kHeader;

    char* buffer = static_cast<char*>(std::malloc(maxChars));
    char* undo = shared ? SharedUndoBuffer : static_cast<char*>(std::malloc(maxChars));
    std::memset(buffer, 'x', maxChars);
    std::memcpy(buffer, data + kHeader, textLength < size_t(maxChars) ? textLength : maxChars);
    if (data[1] & 8) {
        buffer[maxChars - 1] = '\0';  // otherwise the text may fill the buffer unterminated
    }

    static Gadget g;
    GadgetList list = nullptr;
    AddStringGadget(g, list, 10, 100, width, buffer, undo, maxChars, flags, 0, nullptr);
    g.ScrollPos = Read16(data + 2);
    g.CursorPos = Read16(data + 4);
    g.SelStart = Read32(data + 6);
    g.SelEnd = Read32(data + 10);
    DrawGadget(g);
    DrawStringCursor(g);

    // Two moves carry the script past the flush before the edit, entered either way.
    std::string script = "move 0 0\nmove 0 0\n";
    for (size_t i = kHeader + textLength; i < size && i < kHeader + textLength + 200; i++) {
        script += std::string("key ") + kKeys[data[i] % kKeyCount] + "\n";
    }
    script += "key Enter\nkey F10\n";
    PlatformUseScript(script.c_str());
    SelectAllOnEntry = data[1] & 16 ? 1 : 0;
    ActivateGadget(list, g);
    PlatformUseScript(nullptr);
    SelectAllOnEntry = 1;

    std::free(buffer);
    if (!shared) {
        std::free(undo);
    }
    return 0;
}
