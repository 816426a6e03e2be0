// What a demo recording holds, read from its header and the length of its tics.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kDemoTicsPerSecond = 35;
constexpr int kDemoMaxPlayers = 4;
constexpr int kVanillaHeaderBytes =
    13;  // version, skill, episode, map, mode, 3 switches, player, 4 in game
constexpr int kOldHeaderBytes = 7;  // before 1.4, and Heretic's: skill, episode, map, 4 in game
constexpr uint8_t kDemoEndMarker = 0x80;
constexpr int kDemoNoticeLineSize = 64;
constexpr int kDemoNoticeLines = 6;

struct DemoInfo {
    int version;  // 104 .. 111 as stored; 0 for a 7-byte header
    int skill;    // 0 .. 4
    int episode;  // 1 .. 4 (1 in DOOM II)
    int map;      // 1 .. 9, in DOOM II 1 .. 32
    int mode;     // 0 co-op (or single), 1 deathmatch, 2 alternate deathmatch
    bool respawn, fast, nomonsters;
    bool playing[kDemoMaxPlayers];
    int players;   // how many of playing[] are set
    int ticBytes;  // bytes a player's tic takes: 4, 5 with long tics, Heretic 6
    int32_t tics;  // whole tics before the end marker (or the end of the data)
    bool ended;    // the end marker was found
};

// Reads a demo's header and counts its tics: 1 and info filled, 0 when the bytes are not a
// header Fragdock knows (cut short, an unknown version, values outside their ranges: a map
// past 9 outside DOOM II, which IsDoom2 tells). `heretic`: the game's demos have the 7-byte
// header and 6-byte tics.
int ReadDemoInfo(const uint8_t* bytes, size_t size, bool heretic, DemoInfo& info);

// The notice's lines for a demo that was read: version, level with its name, skill, players
// and mode, switches, length in m:ss. `levelName` may be null.
void FormatDemoNotice(const DemoInfo& info, const char* marker, const char* levelName,
                      const char* skillName, char (*lines)[kDemoNoticeLineSize]);

// ReadDemoInfo on the file at path, read a piece at a time: 1 and info filled, 0 when its
// header is none Fragdock knows, -1 when it cannot be opened.
int ReadDemoFile(const char* path, DemoInfo& info);

// The demo's level: its marker into `marker`, and its name as the game data or the game gives it.
const char* DemoLevel(const DemoInfo& info, char* marker, size_t capacity);
