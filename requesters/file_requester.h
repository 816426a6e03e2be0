// The file requester: drives, a scrolled list of sub-directories and matching files, and the
// Drawer, Pattern and File fields. Its state lives from one call to the next.
#pragma once

#include <cstddef>

#include "requesters/message.h"
#include "toolkit/layout.h"

constexpr int kDrawerSize = 128;    // Drawer field: 127 characters
constexpr int kPatternSize = 15;    // Pattern field: 14 characters
constexpr int kFileNameSize = 128;  // File field: a name, or a host path typed in
constexpr int kRequesterPathSize = kDrawerSize + kFileNameSize;  // Drawer, a backslash and File
constexpr int kRequesterRows = 10;
constexpr int kFileRequesterWidth = 302;
constexpr int kFileRequesterHeight = 340;
constexpr int kRequesterDrives = 6;  // C: to H:

// The requester's gadgets, as they are built and where a click finds them.
enum class FileRequesterPart {
    kDrive,   // the `index`th drive button, C: first
    kRow,     // the `index`th row of the list
    kAccept,  // the OK button (the caller's okText)
    kCancel,  // the caller's cancelText
    kUp,      // the list's arrows
    kDown,
    kDrawer,  // the three fields
    kPattern,
    kFile,
    kScroller,  // the list's scroll bar, a PropGadget
};

// The row that places `part`, from the requester's top-left corner; no record, and no label
// where the caller gives it.
LayoutRow FileRequesterLayout(FileRequesterPart part, int index = 0);

struct FileRequesterOptions {
    const char* title = nullptr;
    const char* okText = "OK";
    const char* cancelText = "Cancel";
    int x = kCentred;
    int y = kCentred;
    bool askBeforeOverwrite = false;  // a file that exists is taken only after a yes
};

// Lets the user pick a file; returns the requester's own path buffer (Drawer joined with
// File, valid until the next call), or null on cancel or when the area cannot be saved. A
// host path ("/..." or "~/...") typed in File or Drawer is taken as the DOS path it has.
const char* FileRequester(const FileRequesterOptions& options);

// FileRequester opened on `folder` ("" = the current directory) with `pattern`; the folder it
// showed last, whether a file was picked or not, is put back into `folder` for the next opening.
// A folder that cannot be read is said so and the requester opens on the current directory.
const char* FileRequesterIn(char (&folder)[kDrawerSize], const char* pattern, const char* title,
                            const char* okText, const char* cancelText);

// Copies each non-null argument that differs into Drawer, File or Pattern; a change makes
// the next opening rescan.
void FileRequesterPreset(const char* drawer, const char* file, const char* pattern);

// True when the file does not exist or the user agrees to overwrite it.
bool ConfirmOverwrite(const char* path, const char* title, const char* yesText, const char* noText);

// Pattern matching as the list does it: "!" negates the rest, "*" and "?" as usual,
// parentheses are ignored, other characters compare without regard to case. Time linear in
// the pattern for a given name; a name longer than kMaxMatchedName never matches (a search
// returns 8.3 names).
constexpr size_t kMaxMatchedName = 63;
int MatchPattern(const char* pattern, const char* name);

// dir, a backslash unless dir is empty or ends in ':', '\' or '/', then name. 0 (and out left
// unchanged) when the result does not fit in capacity bytes.
int JoinPath(char* out, size_t capacity, const char* dir, const char* name);

// One level up: C:\GAMES\DOOM -> C:\GAMES, C:\GAMES -> C:\, GAMES -> "", C: unchanged; a
// drawer ending in ".." gets one more (.. -> ..\..); "/" separates as "\" does. drawer holds
// kDrawerSize bytes.
void GoUpDrawer(char* drawer);
