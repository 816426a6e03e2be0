// The WAD database: the records of "fragdock.wdb", their keys, their value texts, the
// database file's opening and closing, and the record editor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "waddb/record_file.h"

constexpr const char* kWadDatabaseFile = "fragdock.wdb";
// Where a file of that name that is no WAD database of ours is kept before a new one is made;
// when it holds an earlier one, the first free of "fragdock.b01" to "fragdock.b99".
constexpr const char* kWadDatabaseBackup = "fragdock.bak";
constexpr int kWadKeyLength = 8;  // characters of a key, without the NUL
constexpr int kWadKeySize = kWadKeyLength + 1;
constexpr int kWadRecordSize = 176;  // data bytes of a record

constexpr int kRecordNameSize = 18;
constexpr int kRecordPathSize = 80;
constexpr int kRecordDescriptionSize = 50;
constexpr int kRecordReservedSize = 11;

// Flag bits.
constexpr uint8_t kWadExMyLevels = 1;  // levels named ExMy
constexpr uint8_t kWadMapLevels = 2;   // levels named MAPnn
constexpr uint8_t kWadSinglePlayer = 4;
constexpr uint8_t kWadCooperative = 8;
constexpr uint8_t kWadDeathmatch = 16;
constexpr uint8_t kWadMoreLevels = 32;  // more than one level

constexpr int8_t kWadNoLevel = -2;
constexpr int8_t kWadSeveralLevels = -1;

// The 176 data bytes of a record, decoded. Text fields keep every byte, also after the NUL.
struct WadRecord {
    char name[kRecordNameSize];                // offset 0: the key again, rest zero
    int16_t timesPlayed;                       // 18
    char path[kRecordPathSize];                // 20: as named in the launch settings
    int32_t fileSize;                          // 100: -1 when the file could not be opened
    char description[kRecordDescriptionSize];  // 104
    int32_t playingTime;                       // 154: seconds
    int8_t difficulty;                         // 158: 0..10
    int8_t rating;                             // 159: 0..10
    uint8_t flags;                             // 160
    uint8_t lastDay;                           // 161: 1..31; 0 never played
    uint8_t lastMonth;                         // 162: 1..12
    uint8_t lastYear;                          // 163: year - 1900, modulo 256
    int8_t level;                              // 164: LevelCode of the first level, or -1, -2
    uint8_t reserved[kRecordReservedSize];     // 165
};

// Reads the 176 bytes into r; a text field without its NUL is cut at its last byte.
void DecodeWadRecord(const uint8_t* bytes, WadRecord& r);
// Writes r as the 176 bytes of the layout.
void EncodeWadRecord(const WadRecord& r, uint8_t* bytes);

// The key of a path: the name after the last ':' or '\', cut at its first '.' and at 8
// characters. key holds kWadKeySize bytes; the caller upper-cases it.
void WadKeyFromPath(char* key, const char* path);

// The editor's value texts (out holds `capacity` bytes).
void FormatTimesPlayed(char* out, size_t capacity, int timesPlayed);
void FormatLastPlayed(char* out, size_t capacity, const WadRecord& r);
void FormatPlayingTime(char* out, size_t capacity, int32_t seconds);
void FormatLevel(char* out, size_t capacity, const WadRecord& r);

// The browser's row: name (shownName when given, else the stored one), rating, play kinds,
// difficulty, last played, time, runs, level and description, separated by tabs.
void BuildRowText(const WadRecord& r, char* out, size_t capacity, const char* shownName = nullptr);

// The number-field rule: evaluate, keep the low 8 bits signed, clamp to 0..10.
int8_t ClampRatingText(const char* text);
