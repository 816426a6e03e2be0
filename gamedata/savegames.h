// The savegame choice's labels and the demo-recording picker of the main screen.
#pragma once

constexpr int kSavegameLabelCount = 7;  // "No savegame" and six slots
constexpr int kSavegameLabelSize = 24;  // the game's description field; 23 characters shown

// Labels of the main screen's "Savegame" choice, filled by BuildSavegameList.
extern char SavegameTexts[kSavegameLabelCount][kSavegameLabelSize];
extern const char* SavegameLabels[kSavegameLabelCount];

// Reads the six savegame descriptions of the installed game (once per run).
void BuildSavegameList();

// Bytes below 32 or above 127 become '?'.
void SanitizeText(char* text);

// Lets the user pick a .LMP in the current directory and makes it the demo to play.
void SelectRecording();
