// Host services for the programs beside fragdock (the command interpreter, the port tool):
// the drives of the DOS view and starting host programs. fragdock itself does not use them.
#pragma once

#include <cstddef>

// ---------------------------------------------------------------- drives of the DOS view

// The host folder of drive `letter` ('A'..'Z', any case): FRAGDOCK_DRIVE_<letter>, else "/"
// for C: and $HOME for D:. An empty value or a folder that does not exist is a drive without
// a disk: false.
bool DosDriveRoot(char letter, char* hostPath, size_t capacity);

// The drive that holds the game directory (the current directory): the one whose folder is
// the longest prefix of it, the lowest letter on a tie; 0 when no drive holds it.
char DosCurrentDrive();

// The game directory as a DOS path ("D:\DEMO"): the current drive and the DOS names of the
// folders below its root; false when no drive holds it or the buffer is too small.
bool DosCurrentDirectory(char* dosPath, size_t capacity);

// True when `name` is a valid DOS 8.3 name, letters in any case ("doom2.wad", not
// "freedoom2.wad", "a.b.c" or "my wad").
bool DosIsShortName(const char* name);

// ---------------------------------------------------------------- host programs

// True for a regular file with its run bit that is an ELF binary or a "#!" script.
bool HostIsExecutable(const char* hostPath);

// Replaces the process by `hostPath` with `argv` (null-terminated, argv[0] included) and the
// current environment; no shell in between. Returns only on failure, with its errno.
int HostExec(const char* hostPath, const char* const* argv);

// Runs `hostPath` with `argv` as a child and waits for it: its exit status, 128 + the signal
// that ended it, or -1 when it could not be started.
int HostRun(const char* hostPath, const char* const* argv);

// A fresh private folder for temporary files (under $TMPDIR or /tmp); false when none.
bool HostMakeTempFolder(char* hostPath, size_t capacity);
