/*
 * Writes files for tests and runs command lines through the system shell. A run sends its output,
 * its errors and its exit status to three separate files, reads them back into a RunResult and
 * then deletes them.
 */
#include "tests/support/host_shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void WriteHostFile(const std::string& path, const std::string& text, bool executable) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable) {
        fs::permissions(path, fs::perms(0755));
    }
}

std::string ShellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Single quotes cannot contain one, so each closes the string, adds an escaped quote and
        // reopens it: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

RunResult RunShell(const std::string& scratch, const std::string& cwd, const std::string& line) {
    // Named after this process and run: tests in other processes share scratch folders.
    static int runs = 0;
    const std::string tag = "." + std::to_string(getpid()) + "." + std::to_string(runs++);
    const fs::path dir(scratch);
    const std::string out = (dir / ("out" + tag)).string();
    const std::string err = (dir / ("err" + tag)).string();
    const std::string status = (dir / ("status" + tag)).string();
    // The echo follows a semicolon, so a status is recorded even when the cd or the command fails.
    std::string full = "cd " + ShellQuoted(cwd) + " && " + line + " >" + ShellQuoted(out) + " 2>" +
                       ShellQuoted(err) + "; echo $? >" + ShellQuoted(status);
    std::system(full.c_str());
    RunResult result{std::atoi(ReadFile(status).c_str()), ReadFile(out), ReadFile(err)};
    for (const std::string& file : {out, err, status}) {
        std::remove(file.c_str());
    }
    return result;
}
