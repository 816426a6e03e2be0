// The launch settings across runs: "fragdock.ini", one [GADGETS] section of 66 keys.
#pragma once

constexpr const char* kSettingsFileName = "fragdock.ini";

// Writes every setting in the fixed order; silently nothing when the file cannot be created.
void SaveSettings(const char* path);
// Reads every setting (defaults for what is missing); changes data only, draws nothing. With no
// file, the first level, the middle skill and no demo are on as well.
void LoadSettings(const char* path);

// True when `text` holds a control character (below 32, or DEL): written into the settings or
// the response file it would end a line and add parameters of its own.
bool HasControlCharacter(const char* text);
