// WAD records: the byte layout, keys and value texts.
#include "waddb/wad_record.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "settings/expression.h"

namespace {

void Put16(uint8_t* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void Put32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
    }
}

int16_t Get16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t Get32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) {
        u = (u << 8) | p[i];
    }
    return static_cast<int32_t>(u);
}

// Copies a text field whole; one without its NUL is cut so it can be shown and edited.
void GetText(char* field, const uint8_t* p, size_t size) {
    std::memcpy(field, p, size);
    if (std::memchr(field, 0, size) == nullptr) {
        field[size - 1] = 0;
    }
}

// Appends printf text to out without passing its capacity.
template <typename... Args>
void Append(char* out, size_t capacity, const char* format, Args... args) {
    size_t used = std::strlen(out);
    if (used + 1 < capacity) {
        std::snprintf(out + used, capacity - used, format, args...);
    }
}

}  // namespace

void DecodeWadRecord(const uint8_t* b, WadRecord& r) {
    GetText(r.name, b + 0, kRecordNameSize);
    r.timesPlayed = Get16(b + 18);
    GetText(r.path, b + 20, kRecordPathSize);
    r.fileSize = Get32(b + 100);
    GetText(r.description, b + 104, kRecordDescriptionSize);
    r.playingTime = Get32(b + 154);
    r.difficulty = static_cast<int8_t>(b[158]);
    r.rating = static_cast<int8_t>(b[159]);
    r.flags = b[160];
    r.lastDay = b[161];
    r.lastMonth = b[162];
    r.lastYear = b[163];
    r.level = static_cast<int8_t>(b[164]);
    std::memcpy(r.reserved, b + 165, kRecordReservedSize);
}

void EncodeWadRecord(const WadRecord& r, uint8_t* b) {
    std::memcpy(b + 0, r.name, kRecordNameSize);
    Put16(b + 18, r.timesPlayed);
    std::memcpy(b + 20, r.path, kRecordPathSize);
    Put32(b + 100, r.fileSize);
    std::memcpy(b + 104, r.description, kRecordDescriptionSize);
    Put32(b + 154, r.playingTime);
    b[158] = static_cast<uint8_t>(r.difficulty);
    b[159] = static_cast<uint8_t>(r.rating);
    b[160] = r.flags;
    b[161] = r.lastDay;
    b[162] = r.lastMonth;
    b[163] = r.lastYear;
    b[164] = static_cast<uint8_t>(r.level);
    std::memcpy(b + 165, r.reserved, kRecordReservedSize);
}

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
    if (r.flags & kWadMapLevels) {
        std::snprintf(out, capacity, "Map %d", r.level + 1);
    } else if (r.flags & kWadExMyLevels) {
        std::snprintf(out, capacity, "Episode %d level %d", r.level / 10 + 1, r.level % 10 + 1);
    } else if (capacity > 0) {
        out[0] = 0;
    }
    if (r.flags & kWadMoreLevels) {
        size_t used = std::strlen(out);
        std::snprintf(out + used, capacity - used, " (and up)");
    }
}

int8_t ClampRatingText(const char* text) {
    int v = static_cast<int8_t>(EvaluateExpression(text) & 0xFF);
    if (v < 0) {
        v = 0;
    }
    if (v > 10) {
        v = 10;
    }
    return static_cast<int8_t>(v);
}

void BuildRowText(const WadRecord& r, char* out, size_t capacity) {
    if (capacity == 0) {
        return;
    }
    out[0] = 0;
    Append(out, capacity, "%s\tr%d\t", r.name, r.rating);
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
