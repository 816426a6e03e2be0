// fragdock-port DIR PORT: writes into the game directory DIR the programs a DOS install had
// (DOOM2.EXE or DOOM.EXE or HERETIC.EXE, SETUP.EXE, IPXSETUP.EXE, SERSETUP.EXE) as short
// scripts that start the source port PORT with the game directory's own files.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/port/network.h"

namespace fs = std::filesystem;

namespace {

struct Port {
    const char* name;   // as given on the command line and installed by Debian
    const char* setup;  // its set-up program
    bool heretic;       // plays Heretic, else DOOM and DOOM II
};

const Port kPorts[] = {
    {"chocolate-doom", "chocolate-doom-setup", false},
    {"crispy-doom", "crispy-doom-setup", false},
    {"chocolate-heretic", "chocolate-heretic-setup", true},
};

struct Game {
    const char* title;    // for the scripts' comments
    const char* program;  // the DOS program fragdock starts
    const char* wads[3];  // its main WADs, the usual first
    bool heretic;
};

// DOOM II before DOOM, as fragdock tells them apart.
const Game kGames[] = {
    {"DOOM II", "DOOM2.EXE", {"doom2.wad", "plutonia.wad", "tnt.wad"}, false},
    {"DOOM", "DOOM.EXE", {"doom.wad", "doom1.wad", nullptr}, false},
    {"Heretic", "HERETIC.EXE", {"heretic.wad", "heretic1.wad", nullptr}, true},
};

// Folders a port may be in: Debian puts games in /usr/games, which is not on root's PATH.
const char* const kGameFolders[] = {"/usr/games", "/usr/local/games"};

bool EqualNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool IsRunnable(const fs::path& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    return !error && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::others_exec) != fs::perms::none;
}

// The host path of a port's program: on the PATH, else in the games folders.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "";
    for (const char* folder : kGameFolders) {
        list += std::string(":") + folder;
    }
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = std::min(list.find(':', at), list.size());
        if (end > at && list[at] == '/' && IsRunnable(fs::path(list.substr(at, end - at)) / name)) {
            return (fs::path(list.substr(at, end - at)) / name).string();
        }
        at = end + 1;
    }
    return "";
}

// The directory's own spelling of a main WAD of `game`, "" when it has none.
std::string FindMainWad(const fs::path& dir, const Game& game) {
    std::error_code error;
    for (const char* wad : game.wads) {
        if (wad == nullptr) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir, error)) {
            if (EqualNoCase(entry.path().filename().string(), wad)) {
                return entry.path().filename().string();
            }
        }
    }
    return "";
}

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Replaces the program of that name in any case (a DOS directory holds one of each).
bool WriteScript(const fs::path& dir, const char* name, const std::string& body) {
    std::error_code error;
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::string existing = entry.path().filename().string();
        if (EqualNoCase(existing, name) && existing != name) {
            others.push_back(entry.path());
        }
    }
    for (const fs::path& other : others) {
        fs::remove(other, error);
    }
    fs::path path = dir / name;
    fs::path temp = dir / (std::string(".") + name + ".new");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "#!/bin/sh\n" << body;
        if (!out) {
            return false;
        }
    }
    fs::permissions(temp, fs::perms(0755), error);
    if (error) {
        return false;
    }
    fs::rename(temp, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: fragdock-port DIR PORT   (PORT: chocolate-doom, "
                     "crispy-doom or chocolate-heretic)\n");
        return 1;
    }
    fs::path dir = argv[1];
    const Port* port = nullptr;
    for (const Port& p : kPorts) {
        if (std::strcmp(argv[2], p.name) == 0) {
            port = &p;
        }
    }
    if (port == nullptr) {
        std::fprintf(stderr, "fragdock-port: unknown port %s\n", argv[2]);
        return 1;
    }
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "fragdock-port: %s is not a folder\n", argv[1]);
        return 1;
    }
    const Game* game = nullptr;
    std::string wad;
    for (const Game& g : kGames) {
        if (game == nullptr && g.heretic == port->heretic) {
            wad = FindMainWad(dir, g);
            game = wad.empty() ? nullptr : &g;
        }
    }
    if (game == nullptr) {
        std::fprintf(stderr, "fragdock-port: no main WAD for %s in %s\n", port->name, argv[1]);
        return 1;
    }
    std::string binary = FindProgram(port->name);
    std::string setup = FindProgram(port->setup);
    if (binary.empty()) {
        std::fprintf(stderr, "fragdock-port: %s is not installed\n", port->name);
        return 1;
    }

    // The game directory's own configuration (the chat-macro dialog edits default.cfg) and
    // savegames (the savegame list reads them), not the port's files under $HOME.
    std::string files = std::string(" -config default.cfg -extraconfig ") + port->name + ".cfg";
    std::string start = "exec " + Quote(binary) + " -iwad " + Quote(wad) + files + " -savedir .";
    std::string tag =
        std::string("# ") + game->title + " on " + port->name + ", written by fragdock-port.\n";

    bool ok = WriteScript(dir, game->program, tag + start + " \"$@\"\n");

    if (!setup.empty()) {
        ok =
            WriteScript(dir, "SETUP.EXE", tag + "exec " + Quote(setup) + files + " \"$@\"\n") && ok;
    } else {
        std::fprintf(stderr, "fragdock-port: %s is not installed; no SETUP.EXE\n", port->setup);
    }

    ok = WriteScript(dir, "IPXSETUP.EXE", tag + IpxSetupScript(port->name, start)) && ok;
    ok = WriteScript(dir, "SERSETUP.EXE", tag + SerSetupScript(port->name, start)) && ok;

    if (!ok) {
        std::fprintf(stderr, "fragdock-port: cannot write the programs into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
