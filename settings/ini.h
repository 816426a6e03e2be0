// Reading and writing key=value lines under [SECTION] headers of text files.
// Every call opens, works on and closes the file; nothing is cached. A reader of many keys
// loads the file once as an IniImage and asks it: the answers are the same as the file's.
#pragma once

#include <cstdint>

// The bytes of one INI file, read once; owns its heap copy until IniFreeImage.
// One line of an image: where its two forms are and what its key part is.
struct IniImageLine {
    long keyed;      // offset of the line with its key part upper-cased
    long upper;      // offset of the line wholly upper-cased
    int keyLength;   // characters before its first "=", -1 without one
    uint32_t hash;   // of those characters
};

struct IniImage {
    // The file's lines as a reader sees them (pieces of at most 255 characters, CR LF as LF,
    // cut at a NUL byte), each twice: key part upper-cased, then wholly upper-cased.
    char* lines = nullptr;
    long size = 0;                  // bytes in lines
    IniImageLine* index = nullptr;  // one entry a line, in file order
    int count = 0;                  // lines in index
    bool exists = false;            // the file could be opened and read
};

constexpr int kIniLineSize = 256;     // lines are seen in pieces of at most 255 characters
constexpr int kIniTempNameSize = 13;  // "tempfile.$NN" and its NUL

// Copies the value of `key` in `section` into out (at most size - 1 characters).
// No file: out = "" and -1. Section or key missing: out = default. Else the value's length.
int IniReadString(const char* section, const char* key, const char* defaultValue, char* out,
                  int size, const char* path);

// The value through EvaluateExpression, cut to 16 bits; default when no file or empty value.
int16_t IniReadInt(const char* section, const char* key, int16_t defaultValue, const char* path);

// Reads the whole file into image (exists = false when it cannot be opened or read).
void IniLoadImage(const char* path, IniImage* image);
// Releases the image's copy; the image is then an absent file.
void IniFreeImage(IniImage* image);
// IniReadString and IniReadInt answered from a loaded image, with the same results.
int IniReadStringIn(const IniImage& image, const char* section, const char* key,
                    const char* defaultValue, char* out, int size);
int16_t IniReadIntIn(const IniImage& image, const char* section, const char* key,
                     int16_t defaultValue);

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
