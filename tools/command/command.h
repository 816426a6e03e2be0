// fragdock-command: the command interpreter that fragdock's process becomes ("/C" and a
// command line). Host programs get their response files expanded and DOS paths made host
// paths; DOS programs run in DOSBox over the same drives.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// One argument of a command line or response file, and where it stands in the text.
struct Word {
    size_t start;      // offset of its first byte (an opening quote included)
    size_t end;        // offset just past its last byte
    std::string text;  // the argument, quotes dropped
};

// Splits text into arguments as the games read response files: blanks, tabs and line ends
// separate, a double-quoted stretch (quotes dropped) is part of one argument.
std::vector<Word> SplitWords(const std::string& text);
Arguments SplitArguments(const std::string& text);

// Reads the response file `dosPath` (a DOS path) whole; false when it cannot be read.
bool ReadResponseFile(const std::string& dosPath, std::string* text);

// Replaces each "@NAME" by the arguments of the response file NAME (a DOS path); one that
// cannot be read stays as it is, with a line on standard error.
Arguments ExpandResponseFiles(const Arguments& arguments);

// What an argument is to the game: the value of a path parameter, and of which kind.
enum class PathKind {
    None,        // no path value
    File,        // a file to read: the names after "-file"
    PlayDemo,    // a demo to play (NAME or NAME.LMP): "-playdemo", "-timedemo"
    RecordDemo,  // a demo to write (NAME.LMP is made): "-record"
    Folder,      // the savegames' folder: "-savedir"
};

// The kind of each argument, by its place after its parameter whatever its first character;
// the names after "-file" end at a parameter that names no file.
std::vector<PathKind> PathValues(const Arguments& arguments);

// Turns the DOS paths among the game parameters (PathValues) into host paths. A name that
// does not resolve stays as it is.
Arguments MapDosPaths(const Arguments& arguments);

// Runs a DOS program (`hostPath`, typed as `typedName`) in DOSBox with the drives of the DOS
// view, the same current folder and `tail` as its command tail. Returns the exit status.
int RunInDosBox(const std::string& hostPath, const std::string& typedName, const std::string& tail);

// SIGTERM, SIGHUP and SIGINT held back (their arrival noted; one ignored from the start stays
// ignored) until ReleaseSignals, so that files made for a run are removed before the end.
void HoldSignals();

// Runs `hostPath` with `argv` (null-terminated, argv[0] included) as a child, with the
// signals as they were before the hold; each held signal that arrives meanwhile is passed on
// to it, and a child that has not ended 2 s after the first is killed. Waits for it: its exit
// status, 128 + the signal that ended it, or -1 when it could not be started.
int RunChild(const char* hostPath, const char* const* argv);

// Ends the hold. A held signal that arrived now ends the process as it would have at once.
void ReleaseSignals();

// Says why the program was not started: `line1` (and `line2`) on standard error, and as an
// "Error" in the game directory's fragdock.msg, which Fragdock shows in its window when it
// comes back. Returns 1, the status of a start that did not happen.
int RefuseStart(const std::string& line1, const std::string& line2 = "");
