// The per-game label tables of the episode, level and skill buttons.
#include "settings/labels.h"

#include "settings/game_mode.h"
#include "settings/settings.h"

namespace {

constexpr int kDoomEpisodes = 3;
constexpr int kUltimateEpisodes = 4;  // DOOM with a main WAD that holds E4M1
constexpr int kDoomLevels = 9;
constexpr int kDoom2Blocks = 4;
constexpr int kDoom2Levels = 8;

const char* const DoomEpisodeNames[kUltimateEpisodes] = {"Knee-deep", "The Shores of Hell",
                                                         "Inferno", "Thy Flesh Consumed"};
const char* const HereticEpisodeNames[kDoomEpisodes] = {"City of the Damned", "Hell's Maw",
                                                        "The Dome of D'Sparil"};
const char* const Doom2EpisodeNames[kDoom2Blocks] = {"Level 1-8", "Level 9-16", "Level 17-24",
                                                     "Level 25-32"};

const char* const DoomLevelNames[kUltimateEpisodes * kDoomLevels] = {
    "Hangar",
    "Nuclear Plant",
    "Toxic Refinery",
    "Command Control",
    "Phobos Lab",
    "Central Processing",
    "Computer Station",
    "Phobos Anomaly",
    "Military Base",
    "Deimos Anomaly",
    "Containment Area",
    "Refinery",
    "Deimos Lab",
    "Command Center",
    "Halls of the Damned",
    "Spawning Vats",
    "Tower of Babel",
    "Fortress of Mystery",
    "Hell Keep",
    "Slough of Despair",
    "Pandemonium",
    "House of Pain",
    "Unholy Cathedral",
    "Mt. Erebus",
    "Limbo",
    "Dis",
    "Warrens",
    "Hell Beneath",
    "Perfect Hatred",
    "Sever the Wicked",
    "Unruly Evil",
    "They Will Repent",
    "Against Thee Wickedly",
    "And Hell Followed",
    "Unto the Cruel",
    "Fear",
};

const char* const HereticLevelNames[kDoomEpisodes * kDoomLevels] = {
    "The Docks",
    "The Dungeons",
    "The Gatehouse",
    "The Guard Tower",
    "The Citadel",
    "The Cathedral",
    "The Crypts",
    "Hell's Maw",
    "The Graveyard",
    "The Crater",
    "The Lava Pits",
    "The River of Fire",
    "The Ice Grotto",
    "The Catacombs",
    "The Labyrinth",
    "The Great Halls",
    "The Potals of Chaos",
    "The Glacier",
    "The Storehouse",
    "The Cesspool",
    "The Confluence",
    "The Azure Fortress",
    "The Ophidian Lair",
    "Walls of Fear",
    "Chasm",
    "D'Sparil's Keep",
    "The Aquifer",
};

// The source shows four names a row, so two rows make one block of eight maps.
const char* const Doom2LevelNames[kDoom2Blocks * kDoom2Levels] = {
    "Entryway",          "Underhalls",          "The Gantlet",         "The Focus",
    "The Waste Tunnels", "The Crusher",         "Dead Simple",         "Tricks and Traps",
    "The Pit",           "Refueling Base",      "'O' of Destruction!", "The Factory",
    "Downtown",          "The Inmost Dens",     "Industrial Zone",     "Suburbs",
    "Tenements",         "The Courtyard",       "The Citadel",         "Gotcha!",
    "Nirvana",           "The Catacombs",       "Barrels o' fun",      "The Chasm",
    "Bloodfalls",        "The Abandoned Mines", "Monster Condo",       "The Spirit World",
    "The Living End",    "Icon of Sin",         "Wolfenstein",         "Grosse",
};

const char* const DoomSkillNames[kSkillRecords] = {"I'm too young to die.", "Hey, not too rough.",
                                                   "Hurt me plenty", "Ultra-violence",
                                                   "Nightmare!"};
const char* const HereticSkillNames[kSkillRecords] = {
    "Thou needeth a wet...", "Yellowbellies-r-us", "Bringest them oneth",
    "Thou art a smite-meister", "Black plague possesses..."};

}  // namespace

// With neither flag set the DOOM names are the fallback, so the result is never null.
const char* const* EpisodeNames() {
    if (IsDoom2) {
        return Doom2EpisodeNames;
    }
    return IsHeretic ? HereticEpisodeNames : DoomEpisodeNames;
}

// Must choose by the same flag as LevelCount(), since LevelName() uses that count as the row
// length of the table returned here.
const char* const* LevelNames() {
    if (IsDoom2) {
        return Doom2LevelNames;
    }
    return IsHeretic ? HereticLevelNames : DoomLevelNames;
}

// DOOM II has no skill names of its own and shares DOOM's, hence no test of IsDoom2.
const char* const* SkillNames() {
    return IsHeretic ? HereticSkillNames : DoomSkillNames;
}

int EpisodeCount() {
    if (IsDoom2) {
        return kDoom2Blocks;
    }
    return HasFourthEpisode && !IsHeretic ? kUltimateEpisodes : kDoomEpisodes;
}

int LevelCount() {
    return IsDoom2 ? kDoom2Levels : kDoomLevels;
}

int Doom2MapNumber(int episode, int level) {
    return episode * kDoom2Levels + level + 1;
}

// Both indexes start at 0. In DOOM, episode 1 and level 2 give 1 * 9 + 2 = 11, "Refinery"; in DOOM
// II, block 2 and level 3 give 2 * 8 + 3 = 19, "Gotcha!".
const char* LevelName(int episode, int level) {
    // Level needs its own check: in DOOM, episode 0 with level 9 would otherwise yield the first
    // name of episode 1. The ninth level record in DOOM II and the fourth episode record elsewhere
    // get null here, so callers must expect it.
    if (episode < 0 || episode >= EpisodeCount() || level < 0 || level >= LevelCount()) {
        return nullptr;
    }
    return LevelNames()[episode * LevelCount() + level];
}
