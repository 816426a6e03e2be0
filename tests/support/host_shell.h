// Host shell runs for the tests of the programs beside fragdock: files written with their run
// bit, and a command line run in a folder with its output and status captured.
#pragma once

#include <string>

#include "tests/support/e2e.h"

// A host program that prints "ran NAME" and then each of its arguments on a line of its own.
inline constexpr const char* kEchoScript =
    "#!/bin/sh\necho \"ran ${0##*/}\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n";

// Writes `text` to `path`, making its folders; runnable when `executable`.
void WriteHostFile(const std::string& path, const std::string& text, bool executable = false);

// `s` in single quotes for the shell, whatever it holds.
std::string ShellQuoted(const std::string& s);

// Runs the shell command `line` in `cwd`; its output goes through files in `scratch`.
RunResult RunShell(const std::string& scratch, const std::string& cwd, const std::string& line);
