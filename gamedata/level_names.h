// The levels' own names as the game data gives them: DEHACKED strings (BEX [STRINGS] and the
// classic text replacement) and UMAPINFO levelname, from the add-on WADs and the main WAD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedata/wad_file.h"
#include "settings/settings.h"

constexpr int kMapSlots = 32;         // MAP01 .. MAP32
constexpr int kEpisodeSlots = 4 * 9;  // E1M1 .. E4M9
constexpr int kLevelNameSlots = kMapSlots + kEpisodeSlots;
constexpr int kLevelNameSize = 64;                     // a name's bytes with the NUL
constexpr size_t kMaxNameLumpBytes = 4 * 1024 * 1024;  // larger DEHACKED/UMAPINFO lumps are skipped

// A name per level slot; "" = the game data names none.
struct LevelNameTable {
    char names[kLevelNameSlots][kLevelNameSize];
};

// The slot of a level marker (MAP01 .. MAP32 -> 0 .. 31, E1M1 .. E4M9 -> 32 .. 67), compared
// without regard to case; -1 for anything else.
int LevelNameSlot(const char* marker);

// The name with a leading level tag ("MAP01: ", "E1M1: ", "C1M1: ", "level 1: ") dropped and
// bytes outside 32..126 made '?', into out; "" when nothing is left.
void CleanLevelName(const char* text, size_t length, char* out, size_t capacity);

// The games' own texts of the level names that a classic text replacement quotes
// ("level 1: entryway" in DOOM II, "E1M1: Hangar" in DOOM), by slot, for the game installed.
void FillOriginalNames(LevelNameTable& originals);

// Folds a DEHACKED lump into the table: its BEX [STRINGS] HUSTR_ entries, and its classic
// "Text" replacements of an original in `originals`. Later entries win.
void ApplyDehacked(const char* text, size_t length, const LevelNameTable& originals,
                   LevelNameTable& table);

// Folds a UMAPINFO lump's levelname entries into the table.
void ApplyUmapinfo(const char* text, size_t length, LevelNameTable& table);

// The name lumps of one WAD passed over for being larger than kMaxNameLumpBytes.
struct SkippedNameLumps {
    bool dehacked;
    bool umapinfo;
};

// Folds every DEHACKED lump, then every UMAPINFO lump, of one WAD into the table, in
// directory order; 0 when the source is no WAD (nothing changes). Lumps too large to read
// are marked in *skipped when it is given.
int ApplyWadLevelNames(const WadSource& src, const LevelNameTable& originals, LevelNameTable& table,
                       SkippedNameLumps* skipped = nullptr);

constexpr int kMaxSkippedNameLumps = 6;  // the first lumps too large that are told of
constexpr int kSkippedLumpLineSize = kPwadPathSize + 16;  // "DEHACKED of '" + a path + "'"

// Reads the names of the game installed as the game applies them: the main WAD first, then
// every DEHACKED patch of the add-ons in load order, then every add-on WAD in load order, so
// that the last one naming a level wins. Files that are missing or no WADs add nothing. Returns how
// many lumps too large to read this reading found that the one before did not (none again while the
// same WADs stay chosen), each as "DEHACKED of 'path'" in skippedLines.
int ReadLevelNames(char (*skippedLines)[kSkippedLumpLineSize]);

// The game's main WAD in the current directory: DOOM2.WAD, HERETIC1.WAD or DOOM.WAD.
const char* MainWadName();

// The marker of level button `level` of `episode` for the game installed ("MAP%02d" in
// DOOM II, "E%dM%d" otherwise).
void LevelMarker(int episode, int level, char* out, size_t capacity);

// The name the game data gives this level marker; null when it names none.
const char* WadLevelName(const char* marker);
