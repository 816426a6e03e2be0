// WAD records: the byte layout, keys and value texts.
#include "waddb/wad_record.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/le_bytes.h"
#include "settings/expression.h"

namespace {

// Copies a text field whole; one without its NUL is cut so it can be shown and edited.
void GetText(char* field, const uint8_t* p, size_t size) {
    // The whole field is copied, bytes after the NUL included, so that encoding the record again
    // gives them back unchanged.
    std::memcpy(field, p, size);
    if (std::memchr(field, 0, size) == nullptr) {
        // Only a field with no NUL at all loses a byte: a name that fills all 18 keeps its first
        // 17.
        field[size - 1] = 0;
    }
}

// Appends printf text to out without passing its capacity.
__attribute__((format(printf, 3, 4))) void Append(char* out, size_t capacity, const char* format,
                                                  ...) {
    // The write position comes from the text already in out, so out must hold a terminated string
    // before the first call.
    size_t used = std::strlen(out);
    // Once only the NUL's place is left, further calls add nothing; a piece that fits in part is
    // cut and still terminated.
    if (used + 1 < capacity) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(out + used, capacity - used, format, args);
        va_end(args);
    }
}

}  // namespace

// Fields are read one by one at fixed offsets because the layout is packed: playingTime starts at
// 154, where a compiler would normally pad the struct, so a plain copy of the bytes into WadRecord
// would not match.
void DecodeWadRecord(const uint8_t* b, WadRecord& r) {
    GetText(r.name, b + 0, kRecordNameSize);
    r.timesPlayed = GetLeInt16(b + 18);
    GetText(r.path, b + 20, kRecordPathSize);
    r.fileSize = GetLeInt32(b + 100);
    GetText(r.description, b + 104, kRecordDescriptionSize);
    r.playingTime = GetLeInt32(b + 154);
    r.difficulty = static_cast<int8_t>(b[158]);
    r.rating = static_cast<int8_t>(b[159]);
    r.flags = b[160];
    r.lastDay = b[161];
    r.lastMonth = b[162];
    r.lastYear = b[163];
    // The sign matters here: a stored byte of 254 must come back as -2 to compare equal to
    // kWadNoLevel.
    r.level = static_cast<int8_t>(b[164]);
    std::memcpy(r.reserved, b + 165, kRecordReservedSize);
}

// Mirrors DecodeWadRecord offset for offset; a change to one needs the same change in the other,
// or stored records are misread.
void EncodeWadRecord(const WadRecord& r, uint8_t* b) {
    std::memcpy(b + 0, r.name, kRecordNameSize);
    PutLe16(b + 18, static_cast<uint16_t>(r.timesPlayed));
    std::memcpy(b + 20, r.path, kRecordPathSize);
    PutLe32(b + 100, static_cast<uint32_t>(r.fileSize));
    std::memcpy(b + 104, r.description, kRecordDescriptionSize);
    PutLe32(b + 154, static_cast<uint32_t>(r.playingTime));
    b[158] = static_cast<uint8_t>(r.difficulty);
    b[159] = static_cast<uint8_t>(r.rating);
    b[160] = r.flags;
    b[161] = r.lastDay;
    b[162] = r.lastMonth;
    b[163] = r.lastYear;
    b[164] = static_cast<uint8_t>(r.level);
    std::memcpy(b + 165, r.reserved, kRecordReservedSize);
}

// The last separator is found first, so a dot in a directory name does not cut the key:
// "C:\WADS.OLD\MYLEVELS2.WAD" gives "MYLEVELS". A path ending in a separator gives an empty key.
void WadKeyFromPath(char* key, const char* path) {
    const char* name = path;
    for (const char* p = path; *p != 0; ++p) {
        if (*p == ':' || *p == '\\') {
            name = p + 1;
        }
    }
    int n = 0;
    while (n < kWadKeyLength && name[n] != 0 && name[n] != '.') {
        key[n] = name[n];
        ++n;
    }
    key[n] = 0;
}

void FormatTimesPlayed(char* out, size_t capacity, int timesPlayed) {
    if (timesPlayed == 0) {
        std::snprintf(out, capacity, "NEVER");
    } else if (timesPlayed == 1) {
        std::snprintf(out, capacity, "1 time");
    } else {
        std::snprintf(out, capacity, "%d times", timesPlayed);
    }
}

void FormatLastPlayed(char* out, size_t capacity, const WadRecord& r) {
    // Day 0 alone decides this; month and year are then ignored.
    if (r.lastDay == 0) {
        std::snprintf(out, capacity, "-");
    } else if (r.lastYear < 100) {
        std::snprintf(out, capacity, "%d-%d-%d", r.lastDay, r.lastMonth, r.lastYear);
    } else {
        // The byte counts years from 1900: from 2000 on only its last two digits are shown,
        // so 2026 reads 26 rather than 126 and the date keeps its width.
        std::snprintf(out, capacity, "%d-%d-%02d", r.lastDay, r.lastMonth, r.lastYear % 100);
    }
}

// Larger units appear only when they are not zero, but smaller ones stay: 3600 gives "1 hours, 0
// minutes and 0 seconds".
void FormatPlayingTime(char* out, size_t capacity, int32_t seconds) {
    long s = seconds;
    long h = s / 3600;
    long m = (s % 3600) / 60;
    if (h > 0) {
        std::snprintf(out, capacity, "%ld hours, %ld minutes and %ld seconds", h, m, s % 60);
    } else if (m > 0) {
        std::snprintf(out, capacity, "%ld minutes and %ld seconds", m, s % 60);
    } else {
        std::snprintf(out, capacity, "%ld seconds", s % 60);
    }
}

void FormatLevel(char* out, size_t capacity, const WadRecord& r) {
    if (r.level == kWadNoLevel) {
        std::snprintf(out, capacity, "None");
        return;
    }
    // Levels are stored from zero. A map level of 0 reads "Map 1"; for episodes the tens digit is
    // the episode, so 12 reads "Episode 2 level 3".
    if (r.flags & kWadMapLevels) {
        std::snprintf(out, capacity, "Map %d", r.level + 1);
    } else if (r.flags & kWadExMyLevels) {
        std::snprintf(out, capacity, "Episode %d level %d", r.level / 10 + 1, r.level % 10 + 1);
    } else if (capacity > 0) {
        // The text must be terminated even with neither naming flag set, since the suffix below is
        // placed by strlen.
        out[0] = 0;
    }
    if (r.flags & kWadMoreLevels) {
        size_t used = std::strlen(out);
        std::snprintf(out + used, capacity - used, " (and up)");
    }
}

int8_t ClampRatingText(const char* text) {
    // The wrap to a signed byte comes before the clamp, so 300 becomes 44 and then 10, while 200
    // becomes -56 and then 0.
    int v = static_cast<int8_t>(EvaluateExpression(text) & 0xFF);
    if (v < 0) {
        v = 0;
    }
    if (v > 10) {
        v = 10;
    }
    return static_cast<int8_t>(v);
}

void BuildRowText(const WadRecord& r, char* out, size_t capacity, const char* shownName) {
    if (capacity == 0) {
        return;
    }
    out[0] = 0;
    Append(out, capacity, "%s\tr%d\t", shownName != nullptr ? shownName : r.name, r.rating);
    Append(out, capacity, "%c%c%c", (r.flags & kWadSinglePlayer) ? 'S' : '.',
           (r.flags & kWadCooperative) ? 'C' : '.', (r.flags & kWadDeathmatch) ? 'D' : '.');
    Append(out, capacity, "\td%d\t", r.difficulty);
    char date[16];
    FormatLastPlayed(date, sizeof date, r);
    Append(out, capacity, "%s", date);
    long t = r.playingTime;
    Append(out, capacity, "\t%ldh%ldm\t%dx\t", t / 3600, (t % 3600) / 60, r.timesPlayed);
    if (r.level == kWadSeveralLevels) {
        Append(out, capacity, "Mult");
    } else if (r.level == kWadNoLevel) {
        Append(out, capacity, "-");
    } else if (r.flags & kWadMapLevels) {
        Append(out, capacity, "M%d", r.level + 1);
    } else if (r.flags & kWadExMyLevels) {
        Append(out, capacity, "E%dM%d", r.level / 10 + 1, r.level % 10 + 1);
    }
    if (r.flags & kWadMoreLevels) {
        Append(out, capacity, "+");
    }
    Append(out, capacity, "\t%s", r.description);
}
