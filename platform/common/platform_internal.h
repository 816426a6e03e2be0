// What the platform's own files share with each other; nothing outside platform/ includes it
// (tests of the platform do).
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- implementation choice

enum class VideoKind { kHeadless, kSdl };

// The implementation picked by PlatformInit (headless until then).
VideoKind CurrentVideoKind();

// ---------------------------------------------------------------- frame conversion

constexpr int kFrameWidth = 640;  // logical size of the window and of planar shots
constexpr int kFrameHeight = 480;

// The screen as colour indices: planar modes give 640x480 indices 0..15, mode 0x13 gives
// 320x200 indices 0..255. `out` holds at least 640 * 480 bytes.
void FrameIndexed(uint8_t* out, int* width, int* height);

// The 8-bit colour of each index of FrameIndexed (DAC through the attribute mapping for
// the planar modes), r, g, b per entry; returns the number of entries (16 or 256).
int FramePalette(uint8_t rgb[256][3]);

// The screen as 0xAARRGGBB pixels (640x480 for planar modes, 320x200 for mode 0x13).
void FrameToArgb(uint32_t* out, int* width, int* height);
// Rows [firstRow, endRow) of a planar mode's frame into the same rows of a 640-pixel-wide `out`.
void FrameRowsToArgb(uint32_t* out, int firstRow, int endRow);

// A 6-bit DAC component as shown: round(v * 255 / 63).
inline uint8_t DacTo8Bit(uint8_t v) {
    return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63);
}

// ---------------------------------------------------------------- keyboard buffer

// The KeyCode of a BIOS key word (scan << 8 | character), as the console read returns it.
int KeyCodeForWord(uint16_t word);

// The BIOS key word that reads as `keyCode`; false for a number that no key produces.
bool WordForKeyCode(int keyCode, uint16_t* word);

// Appends a key word to the keyboard buffer (the SDL events and the script use it).
void KeyBufferPush(uint16_t word);

// How many key words have been taken out of the buffer so far, and how many wait.
uint64_t KeyBufferReads();
int KeyBufferCount();

// Empties the buffer (a fresh script).
void KeyBufferClear();

// ---------------------------------------------------------------- mouse state

struct MouseState {
    int x;  // pointer position in screen pixels
    int y;
    int buttons;  // bit 0 left, bit 1 right
    int shown;    // the driver's counter: visible when 0, hidden below
};

MouseState& Mouse();

// Puts the pointer at (x, y), kept on the screen.
void MouseMoveTo(int x, int y);

// ---------------------------------------------------------------- input polls

enum class PollKind { kButtons, kPosition, kKey };

// Every input poll of the program runs this first: the input script, the window's events,
// presenting a changed frame and a pending interrupt.
void InputPoll(PollKind kind);

// Marks the interrupt key as pressed; the next input poll runs the handler.
void RaiseInterrupt();

// True while a raised interrupt waits for a poll.
bool InterruptPending();

// Runs the interrupt handler if the key was pressed (called by InputPoll).
void ServiceInterrupt();

// ---------------------------------------------------------------- clock

// Whether the program has read the clock since the last call: only then can a screen change
// at the clock's next second without input, so only then does a window's idle wait end there.
// A loop that watches the clock reads it between two waits, as the polls after a wait give
// every loop a pass.
bool ClockWasRead();

// ---------------------------------------------------------------- input script

// Loads a script; a broken one prints the line and its fault and ends the process (status 2).
void ScriptLoad(const char* text, const char* origin);

// Drops the script.
void ScriptClear();

// Runs the script for one input poll (commands that take effect, observation, the end).
void ScriptPoll(PollKind kind);

// True while a script runs a command other than `wait` (a window's polls keep pace then).
bool ScriptBusy();

// True while a script `wait` runs (the headless polls sleep then, and only then).
bool ScriptWaiting();

// ---------------------------------------------------------------- text screen

// Writes the text screen to standard output and clears it.
void TextScreenFlush();

// Clears the text screen and homes the cursor (a mode change), writing out what it held.
void TextScreenReset();

// CP437 byte -> UTF-8 (at most 3 bytes and a NUL).
const char* Cp437ToUtf8(uint8_t c);

// Unicode code point -> CP437 byte; -1 when the code page has no such character.
int UnicodeToCp437(uint32_t codePoint);

// A host name (UTF-8) as CP437 text for showing: each character the code page lacks, each
// control character and each byte that is no UTF-8 becomes '?'.
std::string HostNameToCp437(const std::string& hostName);

// ---------------------------------------------------------------- SDL window

// Initialises SDL video; false with the reason when there is no display.
bool SdlStart(std::string* error);

// Opens, resizes or closes the window for a mode (3 closes it).
void SdlModeChanged(int mode);

// Reads the window's events into the mouse state and the keyboard buffer; a poll that
// has found nothing new for a while waits for the next event or the next moment something
// can change (the clock's next second if the program reads it, a pending present, a wake-up).
void SdlPumpEvents(PollKind kind);

// Ends a window poll's wait at once (the song has ended, the interrupt key); safe from a
// signal handler and from any thread.
void WakeIdlePoll();

// Presents the frame when it changed and 16 ms have passed since the last present; input
// polls look at most once a millisecond, ShowPointer (`showPointer`) every time.
void SdlPresentIfDue(bool showPointer);

// The window's present timing, as ticks in milliseconds.
struct PresentClock {
    uint32_t lastPresent = 0;  // the last frame shown
    uint32_t lastCheck = 0;    // the last comparison with video memory
    bool forced = true;        // a new window or mode: show the next check whatever
};

// Whether a check at `now` compares video memory with the frame last shown.
bool PresentCheckDue(const PresentClock& clock, uint32_t now, bool showPointer);

// Records a comparison at `now` and whether it presented.
void PresentChecked(PresentClock* clock, uint32_t now, bool presented);

// A key press (SDL scan code and modifier state) as the PC's key word; false for a key
// that makes none (printable characters come as text).
bool SdlKeyWord(int scancode, int modifiers, uint16_t* word);

// One window event into the mouse state, the keyboard buffer or the interrupt flag.
void SdlHandleEvent(const union SDL_Event& event);

// Shows or hides the system cursor.
void SdlPointerVisible(bool visible);

// Closes the window and shuts SDL down (before exec and at exit).
void SdlStop();

// ---------------------------------------------------------------- headless

// What a headless poll does besides the script: sleeps a millisecond during `wait` only.
void HeadlessPoll();

// ---------------------------------------------------------------- command interpreter

// The interpreter a start runs: $COMSPEC, COMMAND.COM here or on the PATH (any case),
// fragdock-command beside fragdock or on the PATH; empty when there is none.
std::string FindCommandInterpreter();

// ---------------------------------------------------------------- temporary files

// Creates a new file ".NAME.fragdock-XXXXXX" (six random characters) in the host folder
// `dir`, locked (flock) for as long as the descriptor is open, so that DosRemoveStaleTemps
// never takes it for one a kill left. The descriptor (close-on-exec), its path in *path; -1
// when it cannot be made (also when the path would be too long).
int CreateOwnTemp(const std::string& dir, const std::string& name, std::string* path);

// Locks a temporary file or folder just made, waiting for the lock: true when it is still
// there, false when a sweep of leftovers removed it between its making and the lock (the
// caller then closes `fd` and makes another).
bool LockIfStillThere(int fd);

// Removes the files of the DosOpenReplace and DosCreateTemp streams still open (at exit: an
// interrupt in a dialog ends the program from wherever it was); the old files stay.
void DiscardOpenTemps();
