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

// Where lines come from: an open stream, or the bytes of a loaded image.
struct LineSource {
    FILE* file = nullptr;        // read with fgetc when set
    const char* data = nullptr;  // else these bytes
    long size = 0;
    long at = 0;  // next byte of data
};

int GetByte(LineSource& in) {
    if (in.file != nullptr) {
        return std::fgetc(in.file);
    }
    return in.at < in.size ? static_cast<unsigned char>(in.data[in.at++]) : EOF;
}

// Gives back the byte just read.
void UngetByte(LineSource& in, int c) {
    if (in.file != nullptr) {
        std::ungetc(c, in.file);
    } else {
        in.at--;
    }
}

// One line the way a DOS text-mode stream gives it: CR LF seen as LF, at most
// kIniLineSize - 1 characters a piece. Its length (a NUL byte may be inside); 0 at the end.
int ReadLine(LineSource& in, char* line) {
    int n = 0;
    while (n < kIniLineSize - 1) {
        int c = GetByte(in);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = GetByte(in);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                UngetByte(in, next);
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

int ReadLine(FILE* f, char* line) {
    LineSource in;
    in.file = f;
    return ReadLine(in, line);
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
int FindValue(LineSource& in, const char* section, const char* key, const char* defaultValue,
              char* out, int size) {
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
    LineSource in;
    in.file = f;
    int result = FindValue(in, section, key, defaultValue, out, size);
    std::fclose(f);
    return result;
}

int16_t IniReadInt(const char* section, const char* key, int16_t defaultValue, const char* path) {
    char value[kIniLineSize];
    int result = IniReadString(section, key, "", value, sizeof value, path);
    return ToInt(result, value, defaultValue);
}

void IniLoadImage(const char* path, IniImage* image) {
    IniFreeImage(image);
    FILE* f = DosOpen(path, "rb");
    if (f == nullptr) {
        return;
    }
    // Read in growing pieces until the end: no size is taken from a seek.
    long capacity = 4096;
    char* data = static_cast<char*>(std::malloc(capacity));
    long size = 0;
    bool ok = data != nullptr;
    while (ok) {
        if (size == capacity) {
            char* bigger = static_cast<char*>(std::realloc(data, capacity * 2));
            if (bigger == nullptr) {
                ok = false;
                break;
            }
            data = bigger;
            capacity *= 2;
        }
        size_t got = std::fread(data + size, 1, static_cast<size_t>(capacity - size), f);
        size += static_cast<long>(got);
        if (got == 0) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) {
        std::free(data);
        return;
    }
    image->data = data;
    image->size = size;
    image->exists = true;
}

void IniFreeImage(IniImage* image) {
    std::free(image->data);
    *image = IniImage();
}

int IniReadStringIn(const IniImage& image, const char* section, const char* key,
                    const char* defaultValue, char* out, int size) {
    if (!image.exists) {
        CopyCut(out, size, "");
        return -1;
    }
    LineSource in;
    in.data = image.data;
    in.size = image.size;
    return FindValue(in, section, key, defaultValue, out, size);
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
        // A new file: one section with one key.
        FILE* out = DosOpen(path, "wb");
        if (out == nullptr) {
            return 0;
        }
        WriteText(out, "[");
        WriteText(out, upperSection);
        WriteText(out, "]\n");
        WriteKeyLine(out, upperKey, value, "\n");
        std::fclose(out);
        return 1;
    }
    FILE* out = haveTempName ? DosOpen(tempName, "wb") : nullptr;
    if (out == nullptr) {
        std::fclose(in);
        return 0;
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
    std::fclose(in);
    std::fclose(out);
    // The platform's rename replaces the old file in one step, so a failure keeps it whole.
    if (DosRename(tempName, path) != 0) {
        DosRemove(tempName);
    }
    return 1;
}

int IniWriteInt(const char* section, const char* key, int value, const char* path) {
    char text[kIntTextSize];
    std::snprintf(text, sizeof text, "%d", value);
    return IniWriteString(section, key, text, path);
}
