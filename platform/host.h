// Host services for the programs beside fragdock (the command interpreter, the port tool):
// the drives of the DOS view and starting host programs. fragdock itself uses the PATH search,
// to find its command interpreter, and runs the port tool beside it.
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

// Whether a search matches a file's name letter for letter or without regard to case (a DOS
// name such as COMMAND.COM, whatever case its file is spelled in).
enum class NameCase { Exact, Any };

// $PATH, or the system's default list where it is unset, as execvp takes it.
const char* HostPathList();

// The first host program `name` along `list` (folders separated by ':'), by execvp's rule: the
// folders in order, an empty entry meaning the current directory and a relative one taken
// from the current directory. A match is a file HostIsExecutable accepts: these programs run
// what they find without a shell to fall back on, so anything else is passed by and the search
// goes on. The match is the folder joined to the file's own name ("./x" for an empty entry);
// false when none or when it does not fit `capacity`.
bool HostFindProgram(const char* list, const char* name, NameCase nameCase, char* hostPath,
                     size_t capacity);

// HostFindProgram along HostPathList(), with the exact name.
bool HostFindOnPath(const char* name, char* hostPath, size_t capacity);

// The program `name` installed with this one: beside this program's binary, else along the
// PATH; false when neither has it or it does not fit `capacity`.
bool HostFindCompanion(const char* name, char* hostPath, size_t capacity);

// Runs `hostPath` with `argv` (null-terminated, argv[0] included) and the current environment,
// no shell in between, standard input from /dev/null, and waits for it to end. Its standard
// output and error go to `output` (null-terminated; what does not fit `capacity` is dropped).
// Returns its exit status, 128 + N when signal N killed it, -1 when it could not start.
int HostRun(const char* hostPath, const char* const* argv, char* output, size_t capacity);

// A fresh private folder for temporary files (under $TMPDIR or /tmp); false when none.
bool HostMakeTempFolder(char* hostPath, size_t capacity);
