// The platform boundary: every service of the PC that the rest of Fragdock uses.
// Nothing above this header includes SDL, FluidSynth or a POSIX header.
// Two implementations sit behind it (SDL window, headless); FRAGDOCK_VIDEO picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------- lifetime

// Reads FRAGDOCK_VIDEO and FRAGDOCK_SCRIPT and prepares the chosen implementation.
// Prints a one-line error and exits non-zero when the SDL display cannot be had.
void PlatformInit();

// Flushes the text screen, shuts SDL and the music driver down and ends the process.
[[noreturn]] void PlatformExit(int status);

// ---------------------------------------------------------------- input script and shots

// Replaces the input script by `text` (the FRAGDOCK_SCRIPT syntax); for tests in-process.
// Null goes back to no script.
void PlatformUseScript(const char* text);

// Writes the screen as it stands as an indexed PNG (640x480, or 320x200 in mode 0x13).
bool PlatformWriteScreenshot(const char* pngPath);

// ---------------------------------------------------------------- video memory

constexpr int kPlaneRowBytes = 80;  // bytes per row of one bit plane
constexpr int kPlaneRows = 480;     // rows of the largest planar mode
constexpr int kPlaneBytes = kPlaneRowBytes * kPlaneRows;
constexpr int kLinearWidth = 320;  // mode 0x13
constexpr int kLinearHeight = 200;
constexpr int kDacEntries = 256;

// The VGA's memory and colour registers as plain data. The toolkit writes it the way
// the register programming would; the implementations only present it.
struct VideoMemory {
    uint8_t planes[4][kPlaneBytes];                // modes 0x12/0x10: pixel (x, y) is bit
                                                   // 0x80 >> (x & 7) of byte y * 80 + x / 8
    uint8_t linear[kLinearWidth * kLinearHeight];  // mode 0x13: one byte a pixel
    uint8_t dac[kDacEntries][3];                   // 6-bit red, green, blue
    uint8_t attribute[16];                         // colour index -> DAC register
};

// The one video memory of the process (the A000 segment and the DAC).
VideoMemory& Video();

// BIOS set mode (int 10h function 0): 0x12, 0x10, 0x13 or 3. Clears video memory and
// loads the mode's power-on DAC and attribute mapping. Mode 3 closes the window.
void PlatformSetMode(int mode);

// The BIOS's current mode byte (0040:0049); 3 before any graphics mode was set.
int PlatformCurrentMode();

// ---------------------------------------------------------------- text mode

// Writes CP437 text to the text-mode screen (80 x 25 cells, shown on standard output).
void PlatformTextPrint(const char* text);

// Sets the attribute byte of `count` cells of text-screen row `row` from column `column`.
void PlatformTextSetAttribute(int row, int column, int count, uint8_t attribute);

// ---------------------------------------------------------------- mouse

// Resets the pointing device; true when one is present.
bool PlatformMouseInit();

// Button state: bit 0 left, bit 1 right. A poll of the input script.
int PlatformMouseButtons();

// Pointer position in screen pixels. A poll of the input script.
void PlatformMousePosition(int* x, int* y);

// The driver's hide/show counter: visible only when every hide has been matched.
void PlatformShowPointer();
void PlatformHidePointer();

// ---------------------------------------------------------------- keyboard

// The next KeyCode (1..255 characters, 256..326 extended keys), or -1 when none waits.
int PlatformReadKey();

// True when a key is waiting (does not consume it).
bool PlatformKeyWaiting();

// Places one keystroke (scan code << 8 | character) where the next program reads it.
void PlatformStuffKey(uint16_t word);

// ---------------------------------------------------------------- interrupt key

using InterruptHandler = void (*)(int signalNumber);

// Installs the handler that the next input poll after Ctrl-C, Ctrl-Break, SIGINT or the
// window's close button runs; null or PlatformIgnoreInterrupt() ignores the key.
void PlatformSetInterruptHandler(InterruptHandler handler);
void PlatformIgnoreInterrupt();

// ---------------------------------------------------------------- time

// Whole seconds of the real-time clock (what DOS time() returns).
int32_t PlatformTimeSeconds();

// ---------------------------------------------------------------- files (the DOS view)

// Opens a file named by a DOS path ("MAPS.WAD", "C:\WADS\X.WAD", "WADS\X.WAD") with a
// C stream mode; names are matched without regard to case, a new file keeps the spelling
// given. Modes are binary whatever they say: line ends are the caller's. Only regular files
// open: null for a directory, a FIFO or a device (as when it cannot be opened otherwise).
FILE* DosOpen(const char* dosPath, const char* mode);

// Reads up to n bytes at a byte offset of a stream opened for reading, in one system call
// whatever the size, without moving the stream or filling its buffer; the count read (0 at
// the end or on an error). For positioned readers (WAD lumps, directories) that never read
// the stream in sequence.
size_t DosReadAt(FILE* stream, int64_t offset, void* out, size_t n);

// A file written whole in place: the stream writes a temporary file in the same folder and
// DosClose puts it over the old file in one atomic step, so a failure leaves the old file
// whole; the new file keeps the old one's permissions. Mode "w" or "wb" (no line-end
// translation in any mode). Null when it cannot, also when the old file is not a regular file
// or the player may not write it (a read-only file is not replaced, as on DOS).
FILE* DosOpenReplace(const char* dosPath, const char* mode);

// A scratch file of its own: a new empty file in the game directory under a name no other
// file has, open for update; its DOS name (for DosOpen) goes to dosName (kDosTempNameSize
// bytes). The file lasts as long as the stream: DosClose removes it. Null when it cannot.
constexpr size_t kDosTempNameSize = 32;
FILE* DosCreateTemp(char* dosName);

// Closes a stream of DosOpen, DosOpenReplace (committing a replacement) or DosCreateTemp
// (removing its file); 0 on success, EOF when a write, the close or the commit failed (a
// failed replacement is discarded and the old file stays whole).
int DosClose(FILE* stream);

// Closes a stream of DosOpenReplace without committing it: the old file stays as it was.
void DosDiscard(FILE* stream);

// Removes the temporary files of DosOpenReplace and DosCreateTemp that a killed Fragdock left
// in the game directory. A temporary file stays locked while its writer lives, so one that
// another Fragdock is writing is left alone.
void DosRemoveStaleTemps();

// Takes an advisory lock on the file of an open stream, for updating it, without waiting:
// 1 when this stream holds it now (until it is closed), 0 while another open stream, of this
// or another process, holds it. 1 also where the file system keeps no locks.
int DosLockForUpdate(FILE* stream);

// Claims the game directory for this process, without waiting: 1 when this process holds the
// claim (until it ends or hands its process over to the game), 0 while another Fragdock
// holds it. 1 also where the file system keeps no locks.
int DosClaimGameDirectory();

// Deletes and renames through the same resolution; 0 on success. Renaming onto an existing
// file replaces it in one atomic step, keeping its permissions; it fails when the player may
// not write that file or it is no regular file.
int DosRemove(const char* dosPath);
int DosRename(const char* fromDosPath, const char* toDosPath);

// Whether a regular file opens at a DOS path (names matched without regard to case).
bool DosFileExists(const char* dosPath);

// The last name of a DOS path: what follows its last '\', '/' or ':' (all of it when none).
const char* DosLastName(const char* dosPath);

// Whether two names are the same but for the case of ASCII letters, as DOS matches file names
// and the games match lump names.
bool DosSameName(const char* a, const char* b);

constexpr uint8_t kDosAttrHidden = 0x02;  // host names starting with "."
constexpr uint8_t kDosAttrDirectory = 0x10;

struct DosFindData {
    char name[13];       // 8.3 name in upper case (or an alias NAME~N.EXT)
    uint8_t attribute;   // kDosAttrDirectory for a directory
    uint32_t size;       // bytes
    char hostName[256];  // the host's own name in CP437 for showing (as DosHostName gives
                         // it); name is what opens it
};

struct DosFindState {
    void* handle;       // owned by the platform; null when no search is open
    DosFindData found;  // the entry found last
};

// find first / find next over a DOS pattern ("C:\WADS\*.*", wildcards as DOS matches
// them: "*" alone finds only names without extension); directories (with "." and ".."
// outside a drive's root) and hidden entries are returned only when attributes include
// kDosAttrDirectory or kDosAttrHidden. 0 when an entry was found; a search that ends
// closes itself. DosFindClose ends it early.
int DosFindFirst(const char* dosPattern, uint8_t attributes, DosFindState* state);
int DosFindNext(DosFindState* state);
void DosFindClose(DosFindState* state);

// The host path a DOS path resolves to (for programs beside fragdock); false if none.
bool DosToHostPath(const char* dosPath, char* hostPath, size_t capacity);

// The host's own name of the existing file or folder a DOS path names (its last name, not
// the alias the path may give), as CP437 text for showing: a character the code page lacks, a
// control character or a byte that is no UTF-8 shows as '?'. False when the path names
// nothing, names a drive's root or the name does not fit.
bool DosHostName(const char* dosPath, char* name, size_t capacity);

// An existing file's or folder's DOS path with each name in it as a directory search shows
// it (its 8.3 name in upper case, or its alias), the drive and separators as given: a path
// that holds no blank. False when the path names nothing or the result does not fit.
bool DosShortPath(const char* dosPath, char* shortPath, size_t capacity);

// The DOS path of an existing host file or folder given by its absolute host path ("~" for
// $HOME allowed): the drive whose folder holds it most closely, then each name as DosShortPath
// gives it. False when no drive holds it, it names nothing or the result does not fit.
bool HostToDosPath(const char* hostPath, char* dosPath, size_t capacity);

// ---------------------------------------------------------------- process replacement

// Replaces the process by the command interpreter with "/C" and `commandLine`
// (SDL is shut down first). Returns only on failure, with the errno of the attempt.
int PlatformExecCommandInterpreter(const char* commandLine);

// True when fragdock-session started this process again after a game or SETUP it ran: the
// player is coming back, not starting afresh.
bool PlatformSessionReturn();

// ---------------------------------------------------------------- music driver

// The MIDPAK operations over FluidSynth. Each returns 1 on success, 0 on failure.
int MidpakLoadDriver(const char* driverFile, const char* deviceFile, const char* dataFile);
int MidpakInstallDriver();
int MidpakRegisterSong(const uint8_t* song, uint32_t size);  // the block stays the caller's
void MidpakSetRelativeVolume(int volume, int time);
void MidpakPlaySequence(int sequence);
int MidpakSequenceStatus();  // 2 when the sequence has finished playing
void MidpakStop();           // only when installed
void MidpakRemoveDriver();   // only when loaded; releases the images
bool MidpakIsInstalled();
bool MidpakIsLoaded();
