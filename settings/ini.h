// Reading and writing key=value lines under [SECTION] headers of text files.
// Every call opens, works on and closes the file; nothing is cached.
#pragma once

#include <cstdint>

constexpr int kIniLineSize = 256;     // lines are seen in pieces of at most 255 characters
constexpr int kIniTempNameSize = 13;  // "tempfile.$NN" and its NUL

// Copies the value of `key` in `section` into out (at most size - 1 characters).
// No file: out = "" and -1. Section or key missing: out = default. Else the value's length.
int IniReadString(const char* section, const char* key, const char* defaultValue, char* out,
                  int size, const char* path);

// The value through EvaluateExpression, cut to 16 bits; default when no file or empty value.
int16_t IniReadInt(const char* section, const char* key, int16_t defaultValue, const char* path);

// Replaces or adds the key line (section and key in upper case) through a temporary file.
// 1 when written, 0 when a file could not be opened, created or written whole (the old file
// then stays as it was).
int IniWriteString(const char* section, const char* key, const char* value, const char* path);
int IniWriteInt(const char* section, const char* key, int value, const char* path);

// Upper-cases everything before the first "=" in place; a line without "=" stays.
void IniUpperKey(char* line);

// First "tempfile.$00" .. "tempfile.$99" that cannot be opened; 1, or 0 with out = "" when
// every one exists.
int IniTempName(char* out);
