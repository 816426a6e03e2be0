// fragdock-command /C PROGRAM ARGUMENTS...: runs PROGRAM from the game directory the way
// the DOS command interpreter did. Its exit status is the program's.
//
// FRAGDOCK_STUFFED_KEY (words scan code << 8 | character, separated by commas), set by
// fragdock when the terminal did not take its keystrokes, is typed into the keyboard buffer
// before a DOS program starts; host programs (source ports) find it in their environment and
// need no keystroke.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "tools/command/command.h"

namespace {

constexpr size_t kMaxHostPath = 4096;

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

bool IsFile(const std::string& dosPath, std::string* host) {
    char buffer[kMaxHostPath];
    if (!DosToHostPath(dosPath.c_str(), buffer, sizeof buffer)) {
        return false;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(buffer, error)) {
        return false;
    }
    *host = buffer;
    return true;
}

// Finds PROGRAM as DOS did: with its own extension when it has one of the three, else as
// PROGRAM.COM, .EXE, .BAT; a host executable also under its bare name (a port's wrapper).
bool FindProgram(const std::string& name, std::string* host) {
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string extension = Upper(name.substr(dot));
        bool known = extension == ".COM" || extension == ".EXE" || extension == ".BAT";
        return known && IsFile(name, host);
    }
    if (IsFile(name, host) && HostIsExecutable(host->c_str())) {
        return true;
    }
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
        if (IsFile(name + extension, host)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "/C") != 0 && std::strcmp(argv[1], "/c") != 0)) {
        std::fprintf(stderr, "usage: fragdock-command /C PROGRAM [ARGUMENTS]\n");
        return 1;
    }
    // The command line may come as one argument or as several: DOS saw one line.
    std::string line = argv[2];
    for (int i = 3; i < argc; i++) {
        line += std::string(" ") + argv[i];
    }
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return 0;  // an empty command does nothing, as in DOS
    }
    size_t end = line.find_first_of(" \t", start);
    std::string name = line.substr(start, end == std::string::npos ? end : end - start);
    size_t tailStart = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    std::string tail = tailStart == std::string::npos ? "" : line.substr(tailStart);

    std::string host;
    if (!FindProgram(name, &host)) {
        std::printf("Bad command or file name\n");
        return RefuseStart("The game directory has no program " + name + " to start.",
                           "fragdock-port DIR PORT sets a folder up for a source port.");
    }
    if (!HostIsExecutable(host.c_str())) {
        return RunInDosBox(host, name, tail);
    }

    Arguments args = MapDosPaths(ExpandResponseFiles(SplitArguments(tail)));
    std::vector<const char*> list = {host.c_str()};
    for (const std::string& a : args) {
        list.push_back(a.c_str());
    }
    list.push_back(nullptr);
    int error = HostExec(host.c_str(), list.data());
    return RefuseStart("fragdock-command: cannot run " + host + ": " + std::strerror(error));
}
