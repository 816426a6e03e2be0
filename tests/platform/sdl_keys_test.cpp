// The window's key presses as the console would have read them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

int Read(SDL_Scancode key, int mod) {
    uint16_t word = 0;
    if (!SdlKeyWord(key, mod, &word)) {
        return -100;  // no key word: a character comes as text instead
    }
    return KeyCodeForWord(word);
}

TEST(PlatformSdlKeys, EveryRowOfTheKeyTable) {
    const int kNone = 0, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT;
    const struct {
        SDL_Scancode key;
        int mod;
        int keyCode;
    } kCases[] = {
        {SDL_SCANCODE_F1, kNone, 256},
        {SDL_SCANCODE_F10, kNone, 265},
        {SDL_SCANCODE_UP, kNone, 266},
        {SDL_SCANCODE_DOWN, kNone, 267},
        {SDL_SCANCODE_LEFT, kNone, 268},
        {SDL_SCANCODE_RIGHT, kNone, 269},
        {SDL_SCANCODE_PAGEUP, kNone, 270},
        {SDL_SCANCODE_PAGEDOWN, kNone, 271},
        {SDL_SCANCODE_HOME, kNone, 272},
        {SDL_SCANCODE_END, kNone, 273},
        {SDL_SCANCODE_INSERT, kNone, 274},
        {SDL_SCANCODE_DELETE, kNone, 275},
        {SDL_SCANCODE_TAB, kShift, 276},
        {SDL_SCANCODE_A, kAlt, 277},
        {SDL_SCANCODE_M, kAlt, 289},
        {SDL_SCANCODE_U, kAlt, 297},
        {SDL_SCANCODE_Z, kAlt, 302},
        {SDL_SCANCODE_F1, kShift, 303},
        {SDL_SCANCODE_F10, kShift, 312},
        {SDL_SCANCODE_HOME, kCtrl, 313},
        {SDL_SCANCODE_END, kCtrl, 314},
        {SDL_SCANCODE_LEFT, kCtrl, 315},
        {SDL_SCANCODE_RIGHT, kCtrl, 316},
        {SDL_SCANCODE_F1, kAlt, 317},
        {SDL_SCANCODE_F10, kAlt, 326},
        {SDL_SCANCODE_RETURN, kNone, 13},
        {SDL_SCANCODE_KP_ENTER, kNone, 13},
        {SDL_SCANCODE_ESCAPE, kNone, 27},
        {SDL_SCANCODE_TAB, kNone, 9},
        {SDL_SCANCODE_BACKSPACE, kNone, 8},
        {SDL_SCANCODE_BACKSPACE, kCtrl, 127},
        {SDL_SCANCODE_A, kCtrl, 1},
        // Keys the table leaves out read as -1.
        {SDL_SCANCODE_F11, kNone, -1},
        {SDL_SCANCODE_F12, kShift, -1},
        {SDL_SCANCODE_F1, kCtrl, -1},
        {SDL_SCANCODE_PAGEUP, kCtrl, -1},
        {SDL_SCANCODE_1, kAlt, -1},
        {SDL_SCANCODE_TAB, kCtrl, -1},
        // Keypad: navigation with Num Lock off, digits (text) with it on.
        {SDL_SCANCODE_KP_8, kNone, 266},
        {SDL_SCANCODE_KP_8, KMOD_NUM, -100},
        {SDL_SCANCODE_KP_PERIOD, kNone, 275},
        {SDL_SCANCODE_A, kNone, -100},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Read(c.key, c.mod), c.keyCode)
            << SDL_GetScancodeName(c.key) << " with modifiers " << c.mod;
    }
}

SDL_Event KeyDown(SDL_Scancode key, int mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = static_cast<uint16_t>(mod);
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

std::string ReadAll() {
    // An F11 waiting reads as -1 like no key at all: count the buffer instead.
    std::string keys;
    PlatformMouseButtons();  // a poll: serves a raised interrupt
    while (KeyBufferCount() > 0) {
        keys += std::to_string(PlatformReadKey()) + " ";
    }
    return keys;
}

// The window's events in order, as the program reads them. The modifiers are those of the
// press: by the time its text is read, Alt may be up already.
TEST(PlatformSdlKeys, EventsBecomeOneKeyEach) {
    const struct {
        std::vector<SDL_Event> events;
        const char* keys;
        bool interrupt;
    } kCases[] = {
        {{KeyDown(SDL_SCANCODE_Q, KMOD_LALT), Text("q")}, "293 ", false},
        {{KeyDown(SDL_SCANCODE_A, KMOD_LCTRL), Text("a")}, "1 ", false},
        {{KeyDown(SDL_SCANCODE_A, KMOD_NONE), Text("a"), KeyDown(SDL_SCANCODE_B, KMOD_LSHIFT),
          Text("B")},
         "97 66 ",
         false},
        {{KeyDown(SDL_SCANCODE_E, KMOD_NONE), Text("\xc3\xa9\xe2\x82\xac")}, "130 ", false},
        {{KeyDown(SDL_SCANCODE_BACKSPACE, KMOD_LCTRL)}, "127 ", false},
        {{KeyDown(SDL_SCANCODE_F11, KMOD_NONE)}, "-1 ", false},
        {{KeyDown(SDL_SCANCODE_C, KMOD_LCTRL)}, "", true},
        {{KeyDown(SDL_SCANCODE_PAUSE, KMOD_RCTRL)}, "", true},
        {{[] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             return e;
         }()},
         "",
         true},
    };
    PlatformIgnoreInterrupt();
    for (const auto& c : kCases) {
        KeyBufferClear();
        for (const SDL_Event& e : c.events) {
            SdlHandleEvent(e);
        }
        EXPECT_EQ(InterruptPending(), c.interrupt) << c.keys;
        EXPECT_EQ(ReadAll(), c.keys);  // the read also serves the interrupt
        EXPECT_FALSE(InterruptPending());
    }
}

}  // namespace
