// Host shell runs for the tests of the programs beside fragdock: files written with their run
// bit, and a command line run in a folder with its output and status captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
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

// A test of a program beside fragdock in a fresh folder under /tmp, removed afterwards:
// root_, the game directory game_ and the folder of stand-in host programs bin_ below it.
class HostFolderTest : public ::testing::Test {
protected:
    // Makes root_ as /tmp/PREFIX-XXXXXX and names game_ (`gameName`) and bin_ below it.
    void MakeRoot(const char* prefix, const char* gameName = "game") {
        std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
        root_ = std::filesystem::canonical(mkdtemp(&templ[0]));
        game_ = root_ / gameName;
        bin_ = root_ / "bin";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    std::filesystem::path game_;
    std::filesystem::path bin_;
};
