#include "tests/support/host_shell.h"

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
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

RunResult RunShell(const std::string& scratch, const std::string& cwd, const std::string& line) {
    const fs::path dir(scratch);
    std::string full = "cd " + ShellQuoted(cwd) + " && " + line + " >" +
                       ShellQuoted((dir / "out").string()) + " 2>" +
                       ShellQuoted((dir / "err").string()) + "; echo $? >" +
                       ShellQuoted((dir / "status").string());
    std::system(full.c_str());
    return {std::atoi(ReadFile((dir / "status").string()).c_str()),
            ReadFile((dir / "out").string()), ReadFile((dir / "err").string())};
}
