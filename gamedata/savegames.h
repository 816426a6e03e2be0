// The savegame choice's labels: the descriptions of the installed game's savegames.
#pragma once

#include <cstddef>

// "No savegame" and the slots: the six of the DOS games, and the two more of the first save page
// of Crispy and Woof (DSDA's has seven).
constexpr int kSavegameLabelCount = 9;
constexpr int kSavegameLabelSize = 24;  // the game's description field; 23 characters shown

// Labels of the main screen's "Savegame" choice, filled by BuildSavegameList: row k is slot
// k - 1. SavegameLabelsShown of them are offered: seven, more only where a port saved past the
// sixth slot.
extern char SavegameTexts[kSavegameLabelCount][kSavegameLabelSize];
extern const char* SavegameLabels[kSavegameLabelCount];
extern int SavegameLabelsShown;

// Whose names a savegame file has: the DOS games' (which the Chocolate and Crispy ports keep),
// Woof's or DSDA-Doom's. Each port loads only its own; all keep the description in the first
// kSavegameLabelSize bytes.
enum class SaveNaming { Dos, Woof, Dsda };

// The name of savegame `slot` under `naming` for DOOM or Heretic; "" where the port plays no
// such game (Woof has no Heretic). `size` of at least 32 holds every name.
void SavegameFileName(SaveNaming naming, bool heretic, int slot, char* name, size_t size);

// The description at the start of the savegame file `name` into `text` (kSavegameLabelSize
// bytes): NUL-terminated, zero past what a short file holds, bytes outside ASCII as '?'.
// False, and `text` untouched, when the file cannot be opened.
bool ReadSavegameDescription(const char* name, char* text);

// Reads the savegame descriptions of the installed game (once per run): each slot's from the
// file of the first naming that has one, in the order of SaveNaming.
void BuildSavegameList();

// Bytes below 32 or above 127 become '?'.
void SanitizeText(char* text);
