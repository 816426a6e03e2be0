#include "settings/ini.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "settings/expression.h"

namespace {

constexpr int kNameSize = 256;  // upper-cased copies of section and key
constexpr int kIntTextSize = 20;
constexpr int kMaxTempNumber = 99;

void CopyUpper(char* out, const char* in) {
    size_t i = 0;
    for (; in[i] != '\0' && i < kNameSize - 1; i++) {
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(in[i])));
    }
    out[i] = '\0';
}

void CopyCut(char* out, int size, const char* in) {
    if (size <= 0) {
        return;
    }
    size_t n = std::strlen(in);
    if (n > static_cast<size_t>(size - 1)) {
        n = static_cast<size_t>(size - 1);
    }
    std::memcpy(out, in, n);
    out[n] = '\0';
}

// Skips the UTF-8 byte-order mark some editors put before the first line; true when there
// was one.
bool SkipByteOrderMark(FILE* f) {
    char start[3];
    if (std::fread(start, 1, sizeof start, f) == sizeof start &&
        std::memcmp(start, "\xEF\xBB\xBF", sizeof start) == 0) {
        return true;
    }
    std::rewind(f);
    return false;
}

// One line the way a DOS text-mode stream gives it: CR LF seen as LF, at most
// kIniLineSize - 1 characters a piece. Its length (a NUL byte may be inside); 0 at the end.
int ReadLine(FILE* f, char* line) {
    int n = 0;
    while (n < kIniLineSize - 1) {
        int c = std::fgetc(f);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = std::fgetc(f);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, f);
            }
        }
        line[n++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    line[n] = '\0';
    return n;
}

// Writes bytes the way a DOS text-mode stream does: every LF goes to disk as CR LF.
void WriteBytes(FILE* f, const char* bytes, int n) {
    for (int i = 0; i < n; i++) {
        if (bytes[i] == '\n') {
            std::fputc('\r', f);
        }
        std::fputc(bytes[i], f);
    }
}

void WriteText(FILE* f, const char* text) {
    WriteBytes(f, text, static_cast<int>(std::strlen(text)));
}

void WriteKeyLine(FILE* f, const char* key, const char* value, const char* tail) {
    WriteText(f, key);
    WriteText(f, "=");
    WriteText(f, value);
    WriteText(f, tail);
}

// A header line "[NAME]..." naming `section` (already upper case), compared in upper case.
bool IsSectionHeader(const char* line, const char* section) {
    if (line[0] != '[') {
        return false;
    }
    char upper[kIniLineSize];
    CopyUpper(upper, line);
    size_t n = std::strlen(section);
    return std::strncmp(upper + 1, section, n) == 0 && upper[1 + n] == ']';
}

// A line whose key part (upper-cased by IniUpperKey) is `key` followed by "=".
bool IsKeyLine(const char* line, const char* key) {
    size_t n = std::strlen(key);
    return std::strncmp(line, key, n) == 0 && line[n] == '=';
}

bool EndsWithLineFeed(const char* line, int n) {
    return n > 0 && line[n - 1] == '\n';
}

}  // namespace

void IniUpperKey(char* line) {
    char* equals = std::strchr(line, '=');
    if (equals == nullptr) {
        return;
    }
    for (char* p = line; p < equals; p++) {
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
}

int IniTempName(char* out) {
    for (int n = 0; n <= kMaxTempNumber; n++) {
        std::snprintf(out, kIniTempNameSize, "tempfile.$%02d", n);
        FILE* f = DosOpen(out, "rb");
        if (f == nullptr) {
            return 1;
        }
        std::fclose(f);
    }
    out[0] = '\0';
    return 0;
}

namespace {

// The first key line of `key` after the header of `section`, copied into out; the default
// when there is none.
int FindValue(FILE* in, const char* section, const char* key, const char* defaultValue, char* out,
              int size) {
    char upperSection[kNameSize];
    char upperKey[kNameSize];
    CopyUpper(upperSection, section);
    CopyUpper(upperKey, key);

    char line[kIniLineSize];
    bool inSection = false;
    while (ReadLine(in, line) > 0) {
        if (!inSection) {
            inSection = IsSectionHeader(line, upperSection);
            continue;
        }
        // The reader never looks for a section's end: later sections are searched too.
        IniUpperKey(line);
        if (IsKeyLine(line, upperKey)) {
            size_t n = std::strlen(line);
            if (n > 0 && line[n - 1] == '\n') {
                line[n - 1] = '\0';
            }
            CopyCut(out, size, std::strchr(line, '=') + 1);
            return static_cast<int>(std::strlen(out));
        }
    }
    CopyCut(out, size, defaultValue);
    return static_cast<int>(std::strlen(out));
}

int16_t ToInt(int result, const char* value, int16_t defaultValue) {
    if (result == -1 || value[0] == '\0') {
        return defaultValue;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(EvaluateExpression(value) & 0xFFFF));
}

}  // namespace

int IniReadString(const char* section, const char* key, const char* defaultValue, char* out,
                  int size, const char* path) {
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        CopyCut(out, size, "");
        return -1;
    }
    SkipByteOrderMark(f);
    int result = FindValue(f, section, key, defaultValue, out, size);
    std::fclose(f);
    return result;
}

int16_t IniReadInt(const char* section, const char* key, int16_t defaultValue, const char* path) {
    char value[kIniLineSize];
    int result = IniReadString(section, key, "", value, sizeof value, path);
    return ToInt(result, value, defaultValue);
}

namespace {

// Appends text and its NUL to a growing heap buffer; false when memory runs out.
bool Append(char** buffer, long* size, long* capacity, const char* text) {
    const long n = static_cast<long>(std::strlen(text)) + 1;
    if (*size + n > *capacity) {
        long bigger = *capacity * 2 > *size + n ? *capacity * 2 : *size + n;
        char* grown = static_cast<char*>(std::realloc(*buffer, static_cast<size_t>(bigger)));
        if (grown == nullptr) {
            return false;
        }
        *buffer = grown;
        *capacity = bigger;
    }
    std::memcpy(*buffer + *size, text, static_cast<size_t>(n));
    *size += n;
    return true;
}

}  // namespace

namespace {

uint32_t KeyHash(const char* key, int length) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < length; i++) {
        hash = (hash ^ static_cast<unsigned char>(key[i])) * 16777619u;
    }
    return hash;
}

}  // namespace

void IniLoadImage(const char* path, IniImage* image) {
    IniFreeImage(image);
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        return;
    }
    // Each line is read as IniReadString reads it and kept in the two forms it compares.
    SkipByteOrderMark(f);
    char* lines = nullptr;
    long size = 0;
    long capacity = 0;
    IniImageLine* index = nullptr;
    int count = 0;
    int slots = 0;
    bool ok = true;
    char line[kIniLineSize];
    char upper[kIniLineSize];
    while (ok && ReadLine(f, line) > 0) {
        CopyUpper(upper, line);
        IniUpperKey(line);
        if (count == slots) {
            const int more = slots == 0 ? 64 : 2 * slots;
            auto* grown = static_cast<IniImageLine*>(
                std::realloc(index, static_cast<size_t>(more) * sizeof *index));
            if (grown == nullptr) {
                ok = false;
                break;
            }
            index = grown;
            slots = more;
        }
        const char* equals = std::strchr(line, '=');
        IniImageLine& entry = index[count++];
        entry.keyLength = equals != nullptr ? static_cast<int>(equals - line) : -1;
        entry.hash = KeyHash(line, entry.keyLength > 0 ? entry.keyLength : 0);
        entry.keyed = size;
        ok = Append(&lines, &size, &capacity, line);
        entry.upper = size;
        ok = ok && Append(&lines, &size, &capacity, upper);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        std::free(lines);
        std::free(index);
        return;
    }
    image->lines = lines;
    image->size = size;
    image->index = index;
    image->count = count;
    image->exists = true;
}

void IniFreeImage(IniImage* image) {
    std::free(image->lines);
    std::free(image->index);
    *image = IniImage();
}

int IniReadStringIn(const IniImage& image, const char* section, const char* key,
                    const char* defaultValue, char* out, int size) {
    if (!image.exists) {
        CopyCut(out, size, "");
        return -1;
    }
    char upperSection[kNameSize];
    char upperKey[kNameSize];
    CopyUpper(upperSection, section);
    CopyUpper(upperKey, key);
    const size_t sectionLength = std::strlen(upperSection);
    // A key without "=" matches exactly the lines whose part before the first "=" it is.
    const bool plainKey = std::strchr(upperKey, '=') == nullptr;
    const int keyLength = static_cast<int>(std::strlen(upperKey));
    const uint32_t hash = KeyHash(upperKey, keyLength);
    bool inSection = false;
    for (int i = 0; i < image.count; i++) {
        const IniImageLine& line = image.index[i];
        const char* keyed = image.lines + line.keyed;
        if (!inSection) {
            // As IsSectionHeader, on the line upper-cased once at loading.
            const char* upper = image.lines + line.upper;
            inSection = keyed[0] == '[' &&
                        std::strncmp(upper + 1, upperSection, sectionLength) == 0 &&
                        upper[1 + sectionLength] == ']';
            continue;
        }
        const bool match = plainKey ? line.keyLength == keyLength && line.hash == hash &&
                                          std::memcmp(keyed, upperKey, keyLength) == 0
                                    : IsKeyLine(keyed, upperKey);
        if (match) {
            const char* value = std::strchr(keyed, '=') + 1;
            size_t n = std::strlen(value);
            if (n > 0 && value[n - 1] == '\n') {
                n--;
            }
            char text[kIniLineSize];
            std::memcpy(text, value, n);
            text[n] = '\0';
            CopyCut(out, size, text);
            return static_cast<int>(std::strlen(out));
        }
    }
    CopyCut(out, size, defaultValue);
    return static_cast<int>(std::strlen(out));
}

int16_t IniReadIntIn(const IniImage& image, const char* section, const char* key,
                     int16_t defaultValue) {
    char value[kIniLineSize];
    int result = IniReadStringIn(image, section, key, "", value, sizeof value);
    return ToInt(result, value, defaultValue);
}

int IniWriteString(const char* section, const char* key, const char* value, const char* path) {
    char upperSection[kNameSize];
    char upperKey[kNameSize];
    CopyUpper(upperSection, section);
    CopyUpper(upperKey, key);
    char tempName[kIniTempNameSize];
    int haveTempName = IniTempName(tempName);

    FILE* in = DosOpen(path, "rb");
    if (in == nullptr) {
        // A new file: one section with one key, there whole or not at all.
        FILE* out = DosOpenReplace(path, "wb");
        if (out == nullptr) {
            return 0;
        }
        WriteText(out, "[");
        WriteText(out, upperSection);
        WriteText(out, "]\n");
        WriteKeyLine(out, upperKey, value, "\n");
        return DosClose(out) == 0 ? 1 : 0;
    }
    FILE* out = haveTempName ? DosOpen(tempName, "wb") : nullptr;
    if (out == nullptr) {
        std::fclose(in);
        return 0;
    }

    // The mark stays in the copy; the header after it is found as without it.
    if (SkipByteOrderMark(in)) {
        WriteText(out, "\xEF\xBB\xBF");
    }
    char line[kIniLineSize];
    // Copy phase: every line up to and including the section's header, unchanged.
    int n = 0;
    bool found = false;
    bool atLineStart = true;  // the last line copied ended with a line feed
    while (!found && (n = ReadLine(in, line)) > 0) {
        WriteBytes(out, line, n);
        atLineStart = EndsWithLineFeed(line, n);
        found = IsSectionHeader(line, upperSection);
    }
    if (!found) {
        // The line feed ends the last line when that had none; else it is an empty line.
        WriteText(out, "\n[");
        WriteText(out, upperSection);
        WriteText(out, "]\n");
        WriteKeyLine(out, upperKey, value, "\n");
    } else {
        // Section phase: key names upper-cased until the key's line or the empty line.
        bool written = false;
        while (!written && (n = ReadLine(in, line)) > 0) {
            IniUpperKey(line);
            if (n == 1 && line[0] == '\n') {
                WriteKeyLine(out, upperKey, value, "\n\n");
                written = true;
            } else if (IsKeyLine(line, upperKey)) {
                WriteKeyLine(out, upperKey, value, "\n");
                written = true;
            } else {
                WriteBytes(out, line, n);
                atLineStart = EndsWithLineFeed(line, n);
            }
        }
        if (!written) {
            // A last line without a line feed must not have the key glued onto its value.
            if (!atLineStart) {
                WriteText(out, "\n");
            }
            WriteKeyLine(out, upperKey, value, "\n");
        }
        // Rest phase: everything after the key, exactly.
        while ((n = ReadLine(in, line)) > 0) {
            WriteBytes(out, line, n);
        }
    }
    const bool copied = !std::ferror(in);
    std::fclose(in);
    // A copy cut short (a full disk) is dropped; the platform's rename replaces the old file
    // in one step, so every failure keeps it whole.
    if (DosClose(out) != 0 || !copied || DosRename(tempName, path) != 0) {
        DosRemove(tempName);
        return 0;
    }
    return 1;
}

int IniWriteInt(const char* section, const char* key, int value, const char* path) {
    char text[kIntTextSize];
    std::snprintf(text, sizeof text, "%d", value);
    return IniWriteString(section, key, text, path);
}
