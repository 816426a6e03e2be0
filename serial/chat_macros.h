// The game's ten chat macros in its configuration file, and their dialog.
#pragma once

constexpr int kChatMacroCount = 10;
constexpr int kChatMacroSize = 60;  // 59 characters and the NUL

// Program-wide, empty at start; reading overwrites only the macros a file names.
extern char ChatMacros[kChatMacroCount][kChatMacroSize];

// 1 read; 0 the file cannot be opened ("Could not find config file!").
int ReadChatMacros(const char* path);
// 1 written; 0 a file cannot be opened (message shown, the configuration unchanged).
int WriteChatMacros(const char* path);
// 0 when the file cannot be read; 1 after the dialog ran (it always saves).
int ChatMacroDialog(const char* path);
