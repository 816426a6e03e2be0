// The launch settings across runs: "fragdock.ini", one [GADGETS] section of 66 keys.
#pragma once

constexpr const char* kSettingsFileName = "fragdock.ini";

// Writes every setting in the fixed order; silently nothing when the file cannot be created.
void SaveSettings(const char* path);
// Reads every setting (defaults for what is missing); changes data only, draws nothing.
void LoadSettings(const char* path);
