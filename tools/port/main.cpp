// fragdock-port DIR PORT: makes DIR a complete game directory for the source port PORT: the
// programs a DOS install had (DOOM2.EXE or DOOM.EXE or HERETIC.EXE, SETUP.EXE, IPXSETUP.EXE,
// SERSETUP.EXE) as short scripts that start the port with the game directory's own files, the
// files that ship with fragdock, a configuration in the port's format, and the main WAD.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/port/network.h"

namespace fs = std::filesystem;

namespace {

// ---- What fragdock-port knows of each port ----------------------------------------------------

// The chat macros a fresh game directory gets: the games' own defaults.
const char* const kChatMacros[10] = {
    "No",        "I'm ready to kick butt!", "I'm OK.",    "I'm not looking too good!", "Help!",
    "You suck!", "Next time, scumbag...",   "Come here!", "I'll take care of it.",     "Yes",
};

struct Port {
    const char* name;            // as given on the command line; its program in the games folders
    bool heretic;                // plays Heretic, else DOOM and DOOM II
    const char* setup;           // its set-up program; null: it has none
    const char* setupArguments;  // what the set-up program is given first (which game)
    const char* extraConfig;     // the port's second configuration file; null: one file only
    const char* saveOption;      // names the folder for savegames
    bool chatMacros;             // keeps chat macros in its configuration
    const char* quiet;           // configuration lines that keep the port from waiting at its end
    // Parameters fragdock can pass that the port does not accept (it would refuse to start or
    // ignore them), each with the most values it takes: "-maxdemo:1 -nomouse:0".
    const char* lacks;
    // Added when recording a demo without -complevel (the port refuses otherwise); null: none.
    const char* recordLevelDoom2;
    const char* recordLevelDoom;
};

// Learnt from each port's manual page and --help. The Chocolate and Crispy ports read the
// vanilla default.cfg plus an extra file of their own (where ENDOOM is switched off); Woof and
// DSDA read one file and stop on an option they do not know. DSDA has no chat, and keeps its
// settings in its own menu rather than a set-up program. What each port makes of the network
// starts is network.cpp's.
const Port kPorts[] = {
    {"chocolate-doom", false, "chocolate-doom-setup", "", "chocolate-doom.cfg", "-savedir", true,
     "show_endoom 0", "", nullptr, nullptr},
    {"crispy-doom", false, "crispy-setup", "-game doom", "crispy-doom.cfg", "-savedir", true,
     "show_endoom 0", "", nullptr, nullptr},
    {"chocolate-heretic", true, "chocolate-heretic-setup", "", "chocolate-heretic.cfg", "-savedir",
     true, "show_endoom 0", "-altdeath:0 -turbo:1 -fast:0 -devparm:0", nullptr, nullptr},
    {"crispy-heretic", true, "crispy-setup", "-game heretic", "crispy-heretic.cfg", "-savedir",
     true, "show_endoom 0", "-altdeath:0 -turbo:1 -devparm:0", nullptr, nullptr},
    {"woof", false, "woof-setup", "", nullptr, "-save", true, "show_endoom 0", "-nomouse:0",
     nullptr, nullptr},
    {"dsda-doom", false, nullptr, "", nullptr, "-save", false, "dsda_organized_saves 0",
     "-maxdemo:1 -loadgame:1", "2", "3"},
    {"dsda-heretic", true, nullptr, "", nullptr, "-save", false, "dsda_organized_saves 0",
     "-maxdemo:1 -loadgame:1", nullptr, nullptr},
};

struct Game {
    const char* title;     // for the scripts' comments
    const char* program;   // the DOS program fragdock starts
    const char* wads[3];   // its main WADs, the usual first
    const char* freedoom;  // the free stand-in's main WAD; null: none
    const char* viewName;  // the name fragdock's map viewer opens
    bool heretic;
    bool doom2;
};

// DOOM II before DOOM, as fragdock tells them apart.
const Game kGames[] = {
    {"DOOM II",
     "DOOM2.EXE",
     {"doom2.wad", "plutonia.wad", "tnt.wad"},
     "freedoom2.wad",
     "doom2.wad",
     false,
     true},
    {"DOOM",
     "DOOM.EXE",
     {"doom.wad", "doom1.wad", nullptr},
     "freedoom1.wad",
     "doom.wad",
     false,
     false},
    {"Heretic",
     "HERETIC.EXE",
     {"heretic.wad", "heretic1.wad", nullptr},
     nullptr,
     "heretic1.wad",
     true,
     false},
};

// Folders a port may be in when FRAGDOCK_PORT_PATH does not name them: the PATH, then these
// (Debian puts games in /usr/games, which is not on root's PATH).
const char* const kGameFolders = "/usr/games:/usr/local/games";

// Folders of main WADs when FRAGDOCK_WAD_PATH does not name them: DOOMWADDIR, then Debian's.
const char* const kWadFolders = "/usr/share/games/doom";

// What ships in a game directory, below the tool's folder once installed.
const char* const kInstalledAssets = "../share/fragdock";

// Shipped files the player's choices rewrite (the music set-up), so an existing one stays.
const char* const kKeptAssets[] = {"MIDPAK.ADV", "MIDPAK.COM"};

// The modem configuration the game's own set-up would have written, so "Setup modem" has
// something to edit.
const char* const kModemCfg = "ATZ\r\n+++ATH0\r\n14400\r\nHayes compatible\r\n\r\n";

// ---- Files and folders ------------------------------------------------------------------------

std::vector<std::string> SplitFolders(const std::string& list) {
    std::vector<std::string> folders;
    std::stringstream in(list);
    std::string folder;
    while (std::getline(in, folder, ':')) {
        if (!folder.empty()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

// The host path of a port's program along FRAGDOCK_PORT_PATH, else the PATH and the games'
// folders; "" when none of the folders has it. Absolute: the wrappers run in another folder.
std::string FindProgram(const std::string& name) {
    const char* chosen = std::getenv("FRAGDOCK_PORT_PATH");
    const std::string list =
        chosen != nullptr ? chosen : std::string(HostPathList()) + ":" + kGameFolders;
    char found[4096];
    if (!HostFindProgram(list.c_str(), name.c_str(), NameCase::Exact, found, sizeof found)) {
        return "";
    }
    std::error_code error;
    return fs::absolute(found, error).lexically_normal().string();
}

// The folder's own spelling of `name` in any case (a file that can be read), "" when none.
std::string FindNoCase(const fs::path& folder, const char* name) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string found = entry.path().filename().string();
        if (strcasecmp(found.c_str(), name) == 0 && fs::is_regular_file(entry.path(), error)) {
            return found;
        }
    }
    return "";
}

struct MainWad {
    const Game* game = nullptr;
    fs::path path;          // where it is; relative to DIR when it is in DIR
    bool gameName = false;  // found under one of the game's own names
};

// The main WAD for a port of this family: DIR under the games' names, then under Freedoom's,
// then the WAD folders under either.
MainWad FindMainWad(const fs::path& dir, bool heretic) {
    MainWad found;
    std::vector<std::string> folders = {dir.string()};
    // A WAD folder named from where this tool runs is linked from DIR by its full path.
    std::error_code error;
    auto add = [&folders, &error](const std::string& folder) {
        fs::path full = fs::absolute(folder, error);
        folders.push_back(error ? folder : full.string());
    };
    const char* chosen = std::getenv("FRAGDOCK_WAD_PATH");
    if (chosen != nullptr) {
        for (const std::string& folder : SplitFolders(chosen)) {
            add(folder);
        }
    } else {
        const char* wadDir = std::getenv("DOOMWADDIR");
        if (wadDir != nullptr && *wadDir != '\0') {
            add(wadDir);
        }
        folders.push_back(kWadFolders);
    }
    for (size_t f = 0; f < folders.size(); f++) {
        for (int freedoom = 0; freedoom < 2; freedoom++) {
            for (const Game& game : kGames) {
                if (game.heretic != heretic) {
                    continue;
                }
                std::vector<const char*> names;
                if (freedoom == 0) {
                    names.assign(std::begin(game.wads), std::end(game.wads));
                } else {
                    names.push_back(game.freedoom);
                }
                for (const char* name : names) {
                    std::string spelt = name != nullptr ? FindNoCase(folders[f], name) : "";
                    if (!spelt.empty()) {
                        found.game = &game;
                        found.gameName = freedoom == 0;
                        found.path = f == 0 ? fs::path(spelt) : fs::path(folders[f]) / spelt;
                        return found;
                    }
                }
            }
        }
    }
    return found;
}

// The shipped files: installed beside the tool, else in the source tree it was built from.
fs::path AssetFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path installed = self.parent_path() / kInstalledAssets;
        if (fs::is_directory(installed, error)) {
            return installed;
        }
    }
    return fs::path(FRAGDOCK_SOURCE_DIR) / "assets";
}

bool WriteWhole(const fs::path& path, const std::string& text, fs::perms perms) {
    std::error_code error;
    fs::path temp = path.parent_path() / ("." + path.filename().string() + ".new");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            return false;
        }
    }
    fs::permissions(temp, perms, error);
    if (error) {
        return false;
    }
    fs::rename(temp, path, error);
    return !error;
}

// Writes the file `name` unless DIR holds it in any case (the player's copy stays).
bool WriteUnlessPresent(const fs::path& dir, const char* name, const std::string& text) {
    if (!FindNoCase(dir, name).empty()) {
        return true;
    }
    return WriteWhole(dir / name, text, fs::perms(0644));
}

// Replaces the program of that name in any case (a DOS directory holds one of each).
bool WriteScript(const fs::path& dir, const char* name, const std::string& body) {
    std::error_code error;
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::string existing = entry.path().filename().string();
        if (strcasecmp(existing.c_str(), name) == 0 && existing != name) {
            others.push_back(entry.path());
        }
    }
    for (const fs::path& other : others) {
        fs::remove(other, error);
    }
    return WriteWhole(dir / name, "#!/bin/sh\n" + body, fs::perms(0755));
}

// Removes the programs of the other games that fragdock-port wrote (a folder ported again for
// another game would otherwise still be taken for the old one); a real DOS program stays.
void RemoveOtherWrappers(const fs::path& dir, const Game& game) {
    std::error_code error;
    for (const Game& other : kGames) {
        std::string name = FindNoCase(dir, other.program);
        if (&other == &game || name.empty()) {
            continue;
        }
        std::ifstream in(dir / name, std::ios::binary);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        if (first == "#!/bin/sh" &&
            second.find(", written by fragdock-port.") != std::string::npos) {
            in.close();
            fs::remove(dir / name, error);
        }
    }
}

// Copies what ships into DIR, each under its shipped name, the player's music set-up kept.
bool CopyAssets(const fs::path& dir, const fs::path& assets) {
    std::error_code error;
    bool ok = fs::is_directory(assets, error);
    for (const auto& entry : fs::directory_iterator(assets, error)) {
        std::string name = entry.path().filename().string();
        bool kept = false;
        for (const char* keep : kKeptAssets) {
            kept = kept || (strcasecmp(name.c_str(), keep) == 0 && !FindNoCase(dir, keep).empty());
        }
        if (kept || !fs::is_regular_file(entry.path(), error)) {
            continue;
        }
        std::string existing = FindNoCase(dir, name.c_str());
        if (!existing.empty() && existing != name) {
            fs::remove(dir / existing, error);
        }
        fs::copy_file(entry.path(), dir / name, fs::copy_options::overwrite_existing, error);
        ok = ok && !error;
    }
    return ok;
}

// Makes the main WAD available in DIR under the name the map viewer opens; `iwad` receives
// the name the port is given: the file itself when DIR has it under one of the game's names.
bool LinkMainWad(const fs::path& dir, const MainWad& wad, std::string* iwad) {
    std::error_code error;
    *iwad = wad.gameName && wad.path.is_relative() ? wad.path.string() : wad.game->viewName;
    if (!FindNoCase(dir, wad.game->viewName).empty()) {
        return true;
    }
    // A link left dangling by a WAD that moved is replaced.
    fs::remove(dir / wad.game->viewName, error);
    fs::create_symlink(wad.path, dir / wad.game->viewName, error);
    return !error;
}

// ---- The scripts ------------------------------------------------------------------------------

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A shell function start_port that drops the parameters the port lacks, one line on standard
// error each, and then becomes the port with the game directory's files and what is left.
std::string StartFunction(const Port& port, const Game& game, const std::string& binary,
                          const std::string& iwad) {
    std::string files = " -config default.cfg";
    if (port.extraConfig != nullptr) {
        files += std::string(" -extraconfig ") + port.extraConfig;
    }
    files += std::string(" ") + port.saveOption + " .";

    std::string arms;
    std::stringstream lacks(port.lacks);
    std::string item;
    while (lacks >> item) {
        size_t colon = item.find(':');
        std::string option = item.substr(0, colon);
        std::string values = colon == std::string::npos ? "0" : item.substr(colon + 1);
        arms += "        " + option + ") drop " + values + " \"$@\" ;;\n";
    }
    const char* level = game.doom2 ? port.recordLevelDoom2 : port.recordLevelDoom;

    std::string text =
        "# " + std::string(port.name) +
        " would refuse or ignore what it lacks: dropped, with a line on standard error.\n"
        "start_port() {\n"
        "    n=$#\n"
        "    record=\n"
        "    level=\n"
        "    drop() {\n"
        "        # drop COUNT ARGS: the option in $a and up to COUNT values after it\n"
        "        d=$a c=$1; shift\n"
        "        while [ \"$c\" -gt 0 ] && [ \"$n\" -gt 0 ] && [ \"${1#-}\" = \"$1\" ]; do\n"
        "            d=\"$d $1\"; skip=$((skip + 1)); shift; n=$((n - 1)); c=$((c - 1))\n"
        "        done\n"
        "        echo \"${0##*/}: " +
        port.name +
        " has no $d; dropped\" >&2\n"
        "    }\n"
        "    while [ \"$n\" -gt 0 ]; do\n"
        "        a=$1; shift; n=$((n - 1)); skip=0\n"
        "        case \"$a\" in\n" +
        arms +
        "        -record) record=1; set -- \"$@\" \"$a\" ;;\n"
        "        -complevel) level=1; set -- \"$@\" \"$a\" ;;\n"
        "        *) set -- \"$@\" \"$a\" ;;\n"
        "        esac\n"
        "        while [ \"$skip\" -gt 0 ]; do shift; skip=$((skip - 1)); done\n"
        "    done\n";
    if (level != nullptr) {
        text +=
            std::string("    # It records demos only for a chosen compatibility: the game's.\n") +
            "    if [ -n \"$record\" ] && [ -z \"$level\" ]; then set -- \"$@\" -complevel " +
            level + "; fi\n";
    }
    text += "    exec " + Quote(binary) + " -iwad " + Quote(iwad) + files + " \"$@\"\n}\n";
    return text;
}

// The configuration a fresh directory gets, in the port's own "name value" format.
std::string DefaultConfig(const Port& port) {
    std::string text;
    if (port.extraConfig == nullptr && port.quiet[0] != '\0') {
        text += std::string(port.quiet) + "\n";
    }
    if (port.chatMacros) {
        for (int i = 0; i < 10; i++) {
            text += "chatmacro" + std::to_string(i) + "                    \"" + kChatMacros[i] +
                    "\"\n";
        }
    }
    return text;
}

void PrintUsage() {
    std::string names;
    for (const Port& p : kPorts) {
        names += std::string(names.empty() ? "" : ", ") + p.name;
    }
    std::fprintf(stderr, "usage: fragdock-port DIR PORT   (PORT: %s)\n", names.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        PrintUsage();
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
        PrintUsage();
        return 1;
    }
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "fragdock-port: %s is not a folder\n", argv[1]);
        return 1;
    }
    MainWad wad = FindMainWad(dir, port->heretic);
    if (wad.game == nullptr) {
        std::fprintf(stderr, "fragdock-port: no main WAD for %s in %s or the WAD folders\n",
                     port->name, argv[1]);
        return 1;
    }
    std::string binary = FindProgram(port->name);
    if (binary.empty()) {
        std::fprintf(stderr, "fragdock-port: %s is not installed\n", port->name);
        return 1;
    }
    const Game& game = *wad.game;
    std::string iwad;
    bool ok = LinkMainWad(dir, wad, &iwad);

    std::string tag =
        std::string("# ") + game.title + " on " + port->name + ", written by fragdock-port.\n";
    std::string head = tag + StartFunction(*port, game, binary, iwad);
    ok = WriteScript(dir, game.program, head + "start_port \"$@\"\n") && ok;
    RemoveOtherWrappers(dir, game);

    // The game directory's own configuration (the chat-macro dialog edits default.cfg) and
    // savegames (the savegame list reads them), not the port's files under $HOME.
    std::string setupBody;
    if (port->setup == nullptr) {
        setupBody = std::string("echo \"") + port->name +
                    " has no set-up program: its settings are in the game's own menu.\"\n"
                    "exit 0\n";
    } else {
        std::string setup = FindProgram(port->setup);
        if (setup.empty()) {
            std::fprintf(stderr, "fragdock-port: %s is not installed; SETUP.EXE says so\n",
                         port->setup);
            setupBody = std::string("echo \"SETUP: ") + port->setup + " is not installed\" >&2\n" +
                        "exit 1\n";
        } else {
            std::string files = " -config default.cfg";
            if (port->extraConfig != nullptr) {
                files += std::string(" -extraconfig ") + port->extraConfig;
            }
            std::string first = port->setupArguments[0] != '\0'
                                    ? std::string(" ") + port->setupArguments
                                    : std::string();
            setupBody = "exec " + Quote(setup) + first + files + " \"$@\"\n";
        }
    }
    ok = WriteScript(dir, "SETUP.EXE", tag + setupBody) && ok;
    ok = WriteScript(dir, "IPXSETUP.EXE",
                     head + IpxSetupScript(port->name, game.title, "start_port", FindProgram)) &&
         ok;
    ok = WriteScript(dir, "SERSETUP.EXE",
                     head + SerSetupScript(port->name, game.title, "start_port", FindProgram)) &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "fragdock-port: cannot write the programs into %s\n", argv[1]);
        return 1;
    }

    // The rest of a game directory; what the player has changed stays.
    ok = WriteUnlessPresent(dir, "default.cfg", DefaultConfig(*port));
    if (port->extraConfig != nullptr) {
        ok = WriteUnlessPresent(dir, port->extraConfig, std::string(port->quiet) + "\n") && ok;
    }
    ok = WriteUnlessPresent(dir, "modem.cfg", kModemCfg) && ok;
    fs::path assets = AssetFolder();
    if (!CopyAssets(dir, assets)) {
        std::fprintf(stderr, "fragdock-port: cannot copy the shipped files from %s into %s\n",
                     assets.c_str(), argv[1]);
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "fragdock-port: cannot write the configuration into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
