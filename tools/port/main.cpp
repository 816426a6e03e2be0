// fragdock-port [--iwad FILE] DIR PORT: makes DIR a complete game directory for the source port
// PORT: the programs a DOS install had (DOOM2.EXE or DOOM.EXE or HERETIC.EXE, SETUP.EXE,
// IPXSETUP.EXE, SERSETUP.EXE) as short scripts that start the port with the game directory's own
// files, the files that ship with fragdock, a configuration in the port's format, and the main
// WAD, found where the port itself looks or named with --iwad. What it set up goes to standard
// output. With --plan it changes nothing and prints what it would set up, for fragdock to offer.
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

#include "platform/archive.h"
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

// Where a port looks for its main WAD after the current folder, learnt by running each with a
// WAD in every place. The Chocolate and Crispy ports take the first folder holding any main WAD
// ($DOOMWADDIR, $DOOMWADPATH, $XDG_DATA_HOME/games/doom, $XDG_DATA_DIRS/games/doom, then
// $XDG_DATA_DIRS/doom); Woof looks in the same folders but the first name anywhere wins (DOOM II
// over Freedoom); DSDA likewise by name, in folders of its own and no XDG ones.
enum class WadSearch { kChocolate, kWoof, kDsda };

struct Port {
    const char* name;            // as given on the command line; its program in the games folders
    bool heretic;                // plays Heretic, else DOOM and DOOM II
    const char* setup;           // its set-up program; null: it has none
    const char* setupArguments;  // what the set-up program is given first (which game)
    // What SETUP.EXE says when there is no set-up program for the settings a player expects.
    const char* setupNote;
    const char* extraConfig;  // the port's second configuration file; null: one file only
    const char* saveOption;   // names the folder for savegames
    bool chatMacros;          // keeps chat macros in its configuration
    const char* quiet;        // configuration lines that keep the port from waiting at its end
    // Parameters fragdock can pass that the port does not accept (it would refuse to start or
    // ignore them), each with the most values it takes: "-maxdemo:1 -nomouse:0".
    const char* lacks;
    // Added when recording a demo without -complevel (the port refuses otherwise); null: none.
    const char* recordLevelDoom2;
    const char* recordLevelDoom;
    WadSearch search;
    // Reads -warp while playing a demo as "skip to that map": a demo played with the main
    // screen's level ends at once.
    bool demoWarp;
    // Its per-level statistics switch, with the file it writes; null: it has none.
    const char* statsOption;
    // Records demos in several formats: -complevel's value for each of fragdock's words, one of
    // kDemoComplevels; null: one format only, and -complevel is dropped.
    const char* const* complevels;
    // Reads a pk3's entries as its lumps: fragdock passes it a port's pk3 whole. None does
    // today: woof 10.5.1 and dsda-doom 0.25.6, run with a pk3 in -file, take the whole file for
    // one lump (a DEHACKED inside is not applied, a lump inside is not found), so fragdock
    // refuses such a pk3 before it starts any of them.
    bool loadsPk3 = false;
};

// -complevel's values for fragdock's words (kDemoFormatWords: vanilla, boom, mbf, mbf21),
// DOOM II's vanilla before DOOM's; null: the word itself. Learnt by recording with each: Woof
// takes the words, DSDA only numbers.
const char* const kWordsAsTheyAre[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const char* const kDsdaComplevels[5] = {"2", "3", "9", "11", "21"};
const char* const kDemoFormatWords[] = {"vanilla", "boom", "mbf", "mbf21"};

// Learnt from each port's manual page and --help, and by running it. The Chocolate and Crispy
// ports read the vanilla default.cfg plus an extra file of their own (where ENDOOM is switched
// off); Woof and DSDA read one file and stop on an option they do not know. DSDA has no chat,
// and keeps its settings in its own menu rather than a set-up program; woof-setup only starts
// network games, which IPXSETUP.EXE and SERSETUP.EXE do here. What each port makes of the
// network starts is network.cpp's. A PWAD's DEHACKED lump: chocolate-doom applies it only with
// -dehlump, crispy-doom by itself, Woof and DSDA by themselves and refuse -dehlump. Crispy Heretic
// is not known to skip in demos (Debian has no Heretic data to try it with); DSDA Heretic is DSDA's
// own program.
const Port kPorts[] = {
    {"chocolate-doom", false, "chocolate-doom-setup", "", nullptr, "chocolate-doom.cfg", "-savedir",
     true, "show_endoom 0", "", nullptr, nullptr, WadSearch::kChocolate, false,
     "-statdump statdump.txt", nullptr},
    {"crispy-doom", false, "crispy-setup", "-game doom", nullptr, "crispy-doom.cfg", "-savedir",
     true, "show_endoom 0", "", nullptr, nullptr, WadSearch::kChocolate, true, "-levelstat",
     nullptr},
    {"chocolate-heretic", true, "chocolate-heretic-setup", "", nullptr, "chocolate-heretic.cfg",
     "-savedir", true, "show_endoom 0", "-altdeath:0 -turbo:1 -fast:0 -devparm:0", nullptr, nullptr,
     WadSearch::kChocolate, false, nullptr, nullptr},
    {"crispy-heretic", true, "crispy-setup", "-game heretic", nullptr, "crispy-heretic.cfg",
     "-savedir", true, "show_endoom 0", "-altdeath:0 -turbo:1 -devparm:0", nullptr, nullptr,
     WadSearch::kChocolate, false, "-levelstat", nullptr},
    {"woof", false, nullptr, "",
     "woof has no set-up program for its settings (woof-setup only starts network games): they "
     "are in the game's own menu, kept in default.cfg here.",
     nullptr, "-save", true, "show_endoom 0", "-nomouse:0 -dehlump:0", nullptr, nullptr,
     WadSearch::kWoof, true, "-levelstat", kWordsAsTheyAre},
    {"dsda-doom", false, nullptr, "",
     "dsda-doom has no set-up program: its settings are in the game's own menu.\n"
     "It has no chat: chat macros are not used.",
     nullptr, "-save", false, "dsda_organized_saves 0", "-maxdemo:1 -loadgame:1 -dehlump:0", "2",
     "3", WadSearch::kDsda, true, "-levelstat", kDsdaComplevels},
    {"dsda-heretic", true, nullptr, "",
     "dsda-heretic has no set-up program: its settings are in the game's own menu.\n"
     "It has no chat: chat macros are not used.",
     nullptr, "-save", false, "dsda_organized_saves 0", "-maxdemo:1 -loadgame:1", nullptr, nullptr,
     WadSearch::kDsda, true, "-levelstat", nullptr},
};

struct Game {
    const char* title;     // for the scripts' comments
    const char* program;   // the DOS program fragdock starts
    const char* wads[3];   // its main WADs, the usual first
    const char* freedoom;  // the free stand-in's main WAD; null: none
    const char* named;     // a main WAD of the game taken only when named (--iwad); null: none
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
     "freedm.wad",
     "doom2.wad",
     false,
     true},
    {"DOOM",
     "DOOM.EXE",
     {"doom.wad", "doom1.wad", nullptr},
     "freedoom1.wad",
     nullptr,
     "doom.wad",
     false,
     false},
    {"Heretic",
     "HERETIC.EXE",
     {"heretic.wad", "heretic1.wad", nullptr},
     nullptr,
     nullptr,
     "heretic1.wad",
     true,
     false},
};

// Folders a port may be in when FRAGDOCK_PORT_PATH does not name them: the PATH, then these
// (Debian puts games in /usr/games, which is not on root's PATH).
const char* const kGameFolders = "/usr/games:/usr/local/games";

// The XDG base folders when $XDG_DATA_DIRS does not name them.
const char* const kXdgDataDirs = "/usr/local/share:/usr/share";

// DSDA's folders after $DOOMWADDIR (its own build's, the home folder's, the usual), in its order;
// "~" is $HOME.
const char* const kDsdaFolders[] = {
    "/usr/share/games/doom", "~/doom",          "~", "/usr/local/share/games/doom",
    "/usr/local/share/doom", "/usr/share/doom",
};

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

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A place a port looks for main WADs: a folder, or in $DOOMWADPATH also one file.
struct WadPlace {
    fs::path path;     // absolute
    std::string from;  // what named it, for the report
};

// Adds `path` unless it is empty or already there. A relative one is taken from where this tool
// runs, and linked from DIR by its full path.
void AddPlace(std::vector<WadPlace>* places, const std::string& path, const std::string& from) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    fs::path full = fs::absolute(path, error).lexically_normal();
    if (error) {
        return;
    }
    for (const WadPlace& place : *places) {
        if (place.path == full) {
            return;
        }
    }
    places->push_back({full, from});
}

// Where the port looks after the current folder, in its order; FRAGDOCK_WAD_PATH's folders
// instead when it is set. DSDA gets the XDG folders last: it plays a WAD found there too.
std::vector<WadPlace> WadPlaces(WadSearch search) {
    std::vector<WadPlace> places;
    const char* chosen = std::getenv("FRAGDOCK_WAD_PATH");
    if (chosen != nullptr) {
        for (const std::string& folder : SplitFolders(chosen)) {
            AddPlace(&places, folder, "FRAGDOCK_WAD_PATH");
        }
        return places;
    }
    const std::string home = Environment("HOME");
    std::string dataHome = Environment("XDG_DATA_HOME");
    if (dataHome.empty() && !home.empty()) {
        dataHome = home + "/.local/share";
    }
    std::string dataDirs = Environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = kXdgDataDirs;
    }
    auto wadPath = [&places] {
        for (const std::string& entry : SplitFolders(Environment("DOOMWADPATH"))) {
            AddPlace(&places, entry, "$DOOMWADPATH");
        }
    };
    auto xdg = [&places, &dataHome, &dataDirs] {
        if (!dataHome.empty()) {
            AddPlace(&places, dataHome + "/games/doom", "$XDG_DATA_HOME/games/doom");
        }
        for (const std::string& base : SplitFolders(dataDirs)) {
            AddPlace(&places, base + "/games/doom", "$XDG_DATA_DIRS/games/doom");
        }
    };
    if (search == WadSearch::kDsda) {
        if (!home.empty()) {
            AddPlace(&places, home + "/.dsda-doom", "~/.dsda-doom");
        }
        AddPlace(&places, Environment("DOOMWADDIR"), "$DOOMWADDIR");
        for (const char* folder : kDsdaFolders) {
            if (folder[0] != '~') {
                AddPlace(&places, folder, "the port's own folders");
            } else if (!home.empty()) {
                AddPlace(&places, home + (folder + 1), "the port's own folders");
            }
        }
        wadPath();
        xdg();
        return places;
    }
    AddPlace(&places, Environment("DOOMWADDIR"), "$DOOMWADDIR");
    wadPath();
    xdg();
    if (search == WadSearch::kChocolate) {
        for (const std::string& base : SplitFolders(dataDirs)) {
            AddPlace(&places, base + "/doom", "$XDG_DATA_DIRS/doom");
        }
    }
    return places;
}

// The file `name` (any case) a place holds: in the folder, or the place itself when it is that
// file. "" when none.
fs::path FindInPlace(const fs::path& place, const char* name) {
    std::error_code error;
    if (fs::is_directory(place, error)) {
        std::string spelt = FindNoCase(place, name);
        return spelt.empty() ? fs::path() : place / spelt;
    }
    if (strcasecmp(place.filename().c_str(), name) == 0 && fs::is_regular_file(place, error)) {
        return place;
    }
    return fs::path();
}

struct MainWad {
    const Game* game = nullptr;
    fs::path path;         // where it is: its name when it is in DIR, else absolute
    bool ownName = false;  // given to the port under its own name, else the game's
    std::string from;      // what named the place it was found in
};

// A main WAD of the game under `name`.
struct Candidate {
    const Game* game;
    const char* name;
    bool ownName;
};

// The main WAD for a port: DIR under the games' names, then under Freedoom's; then the places
// the port looks, folder by folder or name by name as the port goes.
MainWad FindMainWad(const fs::path& dir, const Port& port) {
    std::vector<Candidate> candidates;
    for (int freedoom = 0; freedoom < 2; freedoom++) {
        for (const Game& game : kGames) {
            if (game.heretic != port.heretic) {
                continue;
            }
            if (freedoom == 0) {
                for (const char* name : game.wads) {
                    if (name != nullptr) {
                        candidates.push_back({&game, name, true});
                    }
                }
            } else if (game.freedoom != nullptr) {
                candidates.push_back({&game, game.freedoom, false});
            }
        }
    }
    MainWad found;
    std::error_code error;
    for (const Candidate& c : candidates) {
        std::string spelt = FindNoCase(dir, c.name);
        if (spelt.empty()) {
            continue;
        }
        found.game = c.game;
        found.path = spelt;
        found.ownName = c.ownName;
        found.from = "the game directory";
        // The viewer's link of an earlier run (doom2.wad to tnt.wad) stands for the WAD it
        // leads to, so that the port is given that one's name again.
        fs::path target = fs::read_symlink(dir / spelt, error);
        if (target.is_relative() && target.has_parent_path()) {
            target = fs::absolute(dir / target, error).lexically_normal();
        }
        for (const Candidate& other : candidates) {
            if (!error && &other != &c && strcasecmp(target.filename().c_str(), other.name) == 0) {
                found.game = other.game;
                found.path = target;
                found.ownName = other.ownName;
            }
        }
        return found;
    }
    // FRAGDOCK_WAD_PATH's folders are taken one after another, whatever the port.
    std::vector<WadPlace> places = WadPlaces(port.search);
    bool byName =
        port.search != WadSearch::kChocolate && std::getenv("FRAGDOCK_WAD_PATH") == nullptr;
    size_t outer = byName ? candidates.size() : places.size();
    size_t inner = byName ? places.size() : candidates.size();
    for (size_t i = 0; i < outer; i++) {
        for (size_t j = 0; j < inner; j++) {
            const Candidate& c = candidates[byName ? i : j];
            const WadPlace& place = places[byName ? j : i];
            fs::path path = FindInPlace(place.path, c.name);
            if (!path.empty()) {
                found.game = c.game;
                found.path = path;
                found.ownName = c.ownName;
                found.from = place.from;
                return found;
            }
        }
    }
    return found;
}

// Which game a main WAD of another name holds, by its levels: DOOM II's MAP01, else an episode's
// E1M1 (DOOM, or Heretic for a Heretic port). Null when it is no WAD with levels.
const Game* GameOfLevels(const fs::path& path, bool heretic) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        (std::memcmp(header, "IWAD", 4) != 0 && std::memcmp(header, "PWAD", 4) != 0)) {
        return nullptr;
    }
    auto le32 = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    };
    uint32_t lumps = le32(header + 4);
    in.seekg(le32(header + 8));
    bool episodes = false;
    unsigned char entry[16];
    for (uint32_t i = 0; i < lumps && in.read(reinterpret_cast<char*>(entry), sizeof entry); i++) {
        std::string name(reinterpret_cast<char*>(entry + 8),
                         strnlen(reinterpret_cast<char*>(entry + 8), 8));
        if (strcasecmp(name.c_str(), "MAP01") == 0) {
            return &kGames[0];
        }
        episodes = episodes || strcasecmp(name.c_str(), "E1M1") == 0;
    }
    return episodes ? &kGames[heretic ? 2 : 1] : nullptr;
}

// The main WAD named with --iwad: a file (a relative path from where this tool runs), else a
// name looked for as the port would. Its game is the one it is a main WAD of, by name or by its
// levels. `why` receives what is wrong when there is none.
MainWad NamedWad(const fs::path& dir, const Port& port, const std::string& named,
                 std::string* why) {
    MainWad found;
    std::error_code error;
    if (named.find('/') != std::string::npos || fs::exists(named, error)) {
        if (!fs::is_regular_file(named, error)) {
            *why = named + " is not a file";
            return found;
        }
        found.path = fs::absolute(named, error).lexically_normal();
        found.from = "--iwad";
        if (fs::equivalent(found.path.parent_path(), dir, error)) {
            found.path = found.path.filename();
        }
    } else {
        std::string spelt = FindNoCase(dir, named.c_str());
        if (!spelt.empty()) {
            found.path = spelt;
            found.from = "the game directory";
        }
        for (const WadPlace& place : WadPlaces(port.search)) {
            if (found.path.empty()) {
                found.path = FindInPlace(place.path, named.c_str());
                found.from = place.from;
            }
        }
        if (found.path.empty()) {
            *why = "no " + named + " in " + dir.string() + " or the WAD folders";
            return found;
        }
    }
    found.ownName = true;
    const std::string name = found.path.filename().string();
    const Game* game = nullptr;
    for (const Game& g : kGames) {
        for (const char* known : {g.wads[0], g.wads[1], g.wads[2], g.freedoom, g.named}) {
            if (game == nullptr && known != nullptr && strcasecmp(known, name.c_str()) == 0) {
                game = &g;
            }
        }
    }
    if (game == nullptr) {
        game = GameOfLevels(found.path.is_relative() ? dir / found.path : found.path, port.heretic);
    }
    if (game == nullptr) {
        *why = named + " is no main WAD of DOOM, DOOM II or Heretic";
    } else if (game->heretic != port.heretic) {
        *why = named + " is a " + game->title + " main WAD; " + port.name + " plays " +
               (port.heretic ? "Heretic" : "DOOM and DOOM II");
    } else {
        found.game = game;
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

// Writes the file `name` unless DIR holds it in any case (the player's copy stays); `made` and
// `kept` receive the name as it went.
bool WriteUnlessPresent(const fs::path& dir, const char* name, const std::string& text,
                        std::vector<std::string>* made, std::vector<std::string>* kept) {
    if (!FindNoCase(dir, name).empty()) {
        kept->push_back(name);
        return true;
    }
    made->push_back(name);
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

// Copies what ships into DIR, each under its shipped name, the player's music set-up kept;
// `copied` and `kept` receive the names.
bool CopyAssets(const fs::path& dir, const fs::path& assets, std::vector<std::string>* copied,
                std::vector<std::string>* kept) {
    std::error_code error;
    bool ok = fs::is_directory(assets, error);
    for (const auto& entry : fs::directory_iterator(assets, error)) {
        std::string name = entry.path().filename().string();
        bool keep = false;
        for (const char* asset : kKeptAssets) {
            keep =
                keep || (strcasecmp(name.c_str(), asset) == 0 && !FindNoCase(dir, asset).empty());
        }
        if (!fs::is_regular_file(entry.path(), error)) {
            continue;
        }
        (keep ? kept : copied)->push_back(name);
        if (keep) {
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

// Makes the main WAD available in DIR under the name the map viewer opens and, when the port is
// given it under its own name (the ports tell TNT, Plutonia and FreeDM from DOOM II by it), under
// that name too. `iwad` receives what the port is given, `viewed` whether the viewer's name
// leads to it (not when the player's own file is there), `made` the links made.
bool LinkMainWad(const fs::path& dir, const MainWad& wad, std::string* iwad, bool* viewed,
                 std::vector<std::string>* made) {
    std::error_code error;
    const bool inDir = wad.path.is_relative();
    const fs::path full = inDir ? dir / wad.path : wad.path;
    bool ok = true;
    // Whether DIR's `name` leads to the WAD, making it do so unless the player's own file is there.
    auto link = [&](const std::string& name) {
        std::string existing = FindNoCase(dir, name.c_str());
        if (!existing.empty()) {
            if (fs::equivalent(dir / existing, full, error)) {
                return true;
            }
            if (!fs::is_symlink(fs::symlink_status(dir / existing, error))) {
                return false;
            }
            fs::remove(dir / existing, error);
        }
        // A link left dangling by a WAD that moved, or leading to another WAD, is replaced.
        fs::remove(dir / name, error);
        fs::create_symlink(wad.path, dir / name, error);
        if (error) {
            ok = false;
            return false;
        }
        made->push_back(name + " -> " + wad.path.string());
        return true;
    };
    const std::string own = wad.path.filename().string();
    if (wad.ownName) {
        *iwad = inDir || link(own) ? own : full.string();
        *viewed = link(wad.game->viewName);
    } else {
        *viewed = link(wad.game->viewName);
        *iwad = *viewed ? wad.game->viewName : wad.path.string();
    }
    return ok;
}

// ---- The scripts ------------------------------------------------------------------------------

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The port's switch for writing the statistics of each level finished into the game directory
// when it ends (learnt by running the DOOM ports; the Heretic programs name the same switch):
// -levelstat writes levelstat.txt, -statdump the file it names. Chocolate Heretic has neither;
// Woof has both and gets the finer one (hundredths of a second).
// A shell function start_port that drops the parameters the port lacks and, for a port that
// skips in demos, the level and skill of a demo start, one line on standard error each, and then
// becomes the port with the game directory's files and what is left.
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
        arms += "        " + option + ") take " + values + " \"$@\"; lacks ;;\n";
    }
    std::string demo;
    if (port.demoWarp) {
        // DOOM's -warp takes an episode and a map, DOOM II's a map.
        const char* warpValues = game.doom2 ? "1" : "2";
        demo = std::string("    demo=\n") +
               "    for a in \"$@\"; do case $a in -playdemo|-timedemo) demo=1 ;; esac; done\n";
        arms += std::string("        -warp) if [ -n \"$demo\" ]; then take ") + warpValues +
                " \"$@\"; held; else set -- \"$@\" \"$a\"; fi ;;\n"
                "        -skill) if [ -n \"$demo\" ]; then take 1 \"$@\"; held; "
                "else set -- \"$@\" \"$a\"; fi ;;\n";
    }
    const char* level = game.doom2 ? port.recordLevelDoom2 : port.recordLevelDoom;
    // -complevel as the port takes it: fragdock's words become its own values.
    std::string complevel = "        -complevel) level=1; set -- \"$@\" \"$a\" ;;\n";
    std::string formats;
    if (port.complevels == nullptr) {
        complevel = std::string("        -complevel) take 1 \"$@\"; echo \"${0##*/}: ") +
                    port.name + " records demos in one format only; $d dropped\" >&2 ;;\n";
    } else {
        std::string values;
        for (int i = 0; i < 4; i++) {
            const char* value = port.complevels[i == 0 ? (game.doom2 ? 0 : 1) : i + 1];
            if (value != nullptr) {
                values += std::string(kDemoFormatWords[i]) + ") v=" + value + " ;; ";
            }
        }
        if (!values.empty()) {
            complevel =
                "        -complevel) level=1; take 1 \"$@\"; v=${d#-complevel}; v=${v# }\n"
                "            case $v in " +
                values +
                "esac\n"
                // A value taken stays one argument, an empty one too.
                "            if [ \"$skip\" -gt 0 ]; then set -- \"$@\" -complevel \"$v\"; "
                "else set -- \"$@\" -complevel; fi ;;\n";
        }
        // Read by fragdock, which offers these.
        formats = "# Demo formats:";
        for (const char* word : kDemoFormatWords) {
            formats += std::string(" ") + word;
        }
        formats += "\n";
    }
    const char* statsOption = port.statsOption;
    std::string stats;
    if (statsOption != nullptr) {
        stats = std::string("    played=1\n") +
                "    for a in \"$@\"; do case $a in -playdemo|-timedemo) played= ;; esac; done\n";
    }

    std::string text =
        formats + "# " + std::string(port.name) +
        " would refuse or ignore what it lacks: dropped, with a line on standard error.\n" +
        (port.demoWarp ? "# It reads -warp in a demo as a skip to that map: a demo is played from "
                         "its own level and skill.\n"
                       : "") +
        "start_port() {\n"
        "    n=$#\n"
        "    record=\n"
        "    level=\n" +
        demo + stats +
        "    take() {\n"
        "        # take COUNT ARGS: the option in $a and up to COUNT values after it, into $d\n"
        "        d=$a c=$1; shift\n"
        "        while [ \"$c\" -gt 0 ] && [ \"$n\" -gt 0 ] && [ \"${1#-}\" = \"$1\" ]; do\n"
        "            d=\"$d $1\"; skip=$((skip + 1)); shift; n=$((n - 1)); c=$((c - 1))\n"
        "        done\n"
        "    }\n"
        "    lacks() { echo \"${0##*/}: " +
        port.name + " has no $d; dropped\" >&2; }\n" +
        (port.demoWarp ? "    held() { echo \"${0##*/}: the demo holds its own level and skill; "
                         "$d dropped\" >&2; }\n"
                       : "") +
        "    while [ \"$n\" -gt 0 ]; do\n"
        "        a=$1; shift; n=$((n - 1)); skip=0\n"
        "        case \"$a\" in\n" +
        arms + "        -record) record=1; set -- \"$@\" \"$a\" ;;\n" + complevel +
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
    if (statsOption != nullptr) {
        // Beside the game directory's files, before what the player chose.
        text +=
            std::string("    # A game of one player, not a demo: the statistics of its levels.\n") +
            "    if [ -n \"$one_player\" ] && [ -n \"$played\" ]; then set -- " + statsOption +
            " \"$@\"; fi\n";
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

void PrintUsage(FILE* out) {
    std::string names;
    for (const Port& p : kPorts) {
        names += std::string(names.empty() ? "" : ", ") + p.name;
    }
    std::fprintf(
        out,
        "usage: fragdock-port [--iwad FILE] DIR PORT\n"
        "       fragdock-port --plan [--iwad FILE] DIR [PORT]\n"
        "Makes DIR a game directory for fragdock and the source port PORT, one of\n"
        "  %s.\n"
        "The main WAD is found in DIR, else where the port looks ($DOOMWADDIR,\n"
        "$DOOMWADPATH, $XDG_DATA_HOME/games/doom, $XDG_DATA_DIRS/games/doom, ...);\n"
        "--iwad FILE sets DIR up for that main WAD (a path, or a name looked for there).\n"
        "--plan changes nothing: it prints what it would set up, for PORT or the first\n"
        "installed port that has a main WAD, as lines \"game\", \"program\", \"wad\",\n"
        "\"from\", \"port\" and \"binary\", each a word, a space and its value; else\n"
        "\"missing port\" or \"missing wad\" (with \"ports\", those installed), status 1.\n",
        names.c_str());
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The main WAD for `port` in DIR, found or named with --iwad; `why` receives what is wrong when
// there is none.
MainWad ChooseMainWad(const fs::path& dir, const Port& port, const std::string& named,
                      std::string* why) {
    if (!named.empty()) {
        return NamedWad(dir, port, named, why);
    }
    MainWad wad = FindMainWad(dir, port);
    if (wad.game == nullptr) {
        *why = std::string("no main WAD for ") + port.name + " in " + dir.string() +
               " or the WAD folders";
    }
    return wad;
}

// --plan: what a run would set up, or what is missing, as "word value" lines that fragdock
// reads; nothing is written.
int PrintPlan(const fs::path& dir, const Port* chosen, const std::string& named) {
    std::string installed;
    for (const Port& p : kPorts) {
        if (chosen != nullptr && &p != chosen) {
            continue;
        }
        std::string binary = FindProgram(p.name);
        if (binary.empty()) {
            continue;
        }
        installed += std::string(installed.empty() ? "" : " ") + p.name;
        std::string why;
        MainWad wad = ChooseMainWad(dir, p, named, &why);
        if (wad.game == nullptr) {
            continue;
        }
        std::error_code error;
        fs::path full = fs::absolute(dir, error).lexically_normal();
        fs::path wadFull = wad.path.is_relative() ? full / wad.path : wad.path;
        std::printf("game %s\nprogram %s\nwad %s\nfrom %s\nport %s\nbinary %s\n", wad.game->title,
                    wad.game->program, wadFull.c_str(), wad.from.c_str(), p.name, binary.c_str());
        return 0;
    }
    if (installed.empty()) {
        std::printf("missing port\n");
    } else {
        std::printf("missing wad\nports %s\n", installed.c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operands;
    std::string named;
    bool wrong = false;
    bool plan = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (a == "--plan") {
            plan = true;
        } else if (a == "--iwad" && i + 1 < argc) {
            named = argv[++i];
        } else if (a.rfind("--iwad=", 0) == 0) {
            named = a.substr(7);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            wrong = true;
        } else {
            operands.push_back(a);
        }
    }
    if (wrong || (operands.size() != 2 && !(plan && operands.size() == 1))) {
        PrintUsage(stderr);
        return 1;
    }
    const char* dirName = operands[0].c_str();
    fs::path dir = operands[0];
    const Port* port = nullptr;
    for (const Port& p : kPorts) {
        if (operands.size() == 2 && operands[1] == p.name) {
            port = &p;
        }
    }
    if (port == nullptr && operands.size() == 2) {
        std::fprintf(stderr, "fragdock-port: unknown port %s\n", operands[1].c_str());
        PrintUsage(stderr);
        return 1;
    }
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        std::fprintf(stderr, "fragdock-port: %s is not a folder\n", dirName);
        return 1;
    }
    if (plan) {
        return PrintPlan(dir, port, named);
    }
    std::string why;
    MainWad wad = ChooseMainWad(dir, *port, named, &why);
    if (wad.game == nullptr) {
        std::fprintf(stderr, "fragdock-port: %s\n", why.c_str());
        return 1;
    }
    std::string binary = FindProgram(port->name);
    if (binary.empty()) {
        std::fprintf(stderr, "fragdock-port: %s is not installed\n", port->name);
        return 1;
    }
    const Game& game = *wad.game;
    std::string iwad;
    bool viewed = false;
    std::vector<std::string> made, kept;
    bool ok = LinkMainWad(dir, wad, &iwad, &viewed, &made);

    std::string tag =
        std::string("# ") + game.title + " on " + port->name + ", written by fragdock-port.\n";
    if (port->loadsPk3) {
        tag += std::string(kArchiveLoadsPk3Line) + "\n";
    }
    std::string head = tag + StartFunction(*port, game, binary, iwad);
    // The network starts keep no statistics: the first player's counts need not be this one's.
    ok = WriteScript(dir, game.program, head + "one_player=1\nstart_port \"$@\"\n") && ok;
    RemoveOtherWrappers(dir, game);

    // The game directory's own configuration (the chat-macro dialog edits default.cfg) and
    // savegames (the savegame list reads them), not the port's files under $HOME.
    std::string setupBody;
    if (port->setup == nullptr) {
        std::stringstream note(port->setupNote);
        std::string line;
        // Said on the terminal and, as a "Notice", in Fragdock's window when it comes back.
        std::string notice = "printf '%s\\r\\n' Notice";
        while (std::getline(note, line)) {
            setupBody += "echo " + Quote(line) + "\n";
            notice += " " + Quote(line);
        }
        setupBody += notice + " >fragdock.msg\nexit 0\n";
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
    // Not one player's, whatever the environment holds.
    const std::string network = head + "one_player=\n";
    ok = WriteScript(dir, "IPXSETUP.EXE",
                     network + IpxSetupScript(port->name, game.title, "start_port", FindProgram)) &&
         ok;
    ok = WriteScript(dir, "SERSETUP.EXE",
                     network + SerSetupScript(port->name, game.title, "start_port", FindProgram)) &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "fragdock-port: cannot write the programs into %s\n", dirName);
        return 1;
    }
    made.insert(made.begin(), {game.program, "SETUP.EXE", "IPXSETUP.EXE", "SERSETUP.EXE"});

    // The rest of a game directory; what the player has changed stays.
    ok = WriteUnlessPresent(dir, "default.cfg", DefaultConfig(*port), &made, &kept);
    if (port->extraConfig != nullptr) {
        ok = WriteUnlessPresent(dir, port->extraConfig, std::string(port->quiet) + "\n", &made,
                                &kept) &&
             ok;
    }
    ok = WriteUnlessPresent(dir, "modem.cfg", kModemCfg, &made, &kept) && ok;
    fs::path assets = AssetFolder();
    std::vector<std::string> shipped;
    if (!CopyAssets(dir, assets, &shipped, &kept)) {
        std::fprintf(stderr, "fragdock-port: cannot copy the shipped files from %s into %s\n",
                     assets.c_str(), dirName);
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "fragdock-port: cannot write the configuration into %s\n", dirName);
        return 1;
    }

    fs::path full = fs::absolute(dir, error).lexically_normal();
    if (!full.has_filename()) {
        full = full.parent_path();  // "." ends in a separator
    }
    fs::path wadFull = wad.path.is_relative() ? full / wad.path : wad.path;
    std::printf("fragdock-port: %s is set up for %s on %s.\n", full.c_str(), game.title,
                port->name);
    std::printf("Game:     %s (%s)\n", game.title, game.program);
    std::printf("Main WAD: %s, from %s; the port is given %s\n", wadFull.c_str(), wad.from.c_str(),
                iwad.c_str());
    if (!viewed) {
        std::printf("          (the map viewer opens this folder's own %s)\n", game.viewName);
    }
    std::printf("Port:     %s\n", binary.c_str());
    std::printf("Made:     %s\n", Joined(made).c_str());
    std::printf("Shipped:  %s\n", Joined(shipped).c_str());
    if (!kept.empty()) {
        std::printf("Kept:     %s\n", Joined(kept).c_str());
    }
    if (port->setup == nullptr) {
        std::stringstream note(port->setupNote);
        std::string line;
        for (const char* label = "SETUP:    "; std::getline(note, line); label = "          ") {
            std::printf("%s%s\n", label, line.c_str());
        }
    }
    return 0;
}
