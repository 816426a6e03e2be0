#include "gamedata/demo_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/level_names.h"
#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/settings.h"

namespace {

constexpr int kFirstVersion = 104;  // 1.4, the first header with a version byte
constexpr int kLastVersion = 111;   // 1.9 with long tics
constexpr int kLongTicsVersion = 111;
constexpr int kOldLastSkill = 4;       // an old header starts with its skill
constexpr int kMaxEpisode = 4;         // The Ultimate DOOM's; DOOM II stores 1
constexpr int kMaxEpisodeMap = 9;      // DOOM and Heretic: ExMy with y at most 9
constexpr int kMaxDoom2Map = 32;       // MAP01 .. MAP32
constexpr size_t kReadTics = 4096;     // tics read from the file at a time
constexpr size_t kWidestTicBytes = 6;  // Heretic's

bool IsFlag(uint8_t b) {
    return b == 0 || b == 1;
}

// Versions without a case of their own become minor numbers, so 109 gives "1.9". That text sits in
// a static buffer which the next such call overwrites.
const char* VersionText(int version) {
    switch (version) {
        case 0:
            return "before 1.4";
        case 106:
            return "1.666";
        case 110:
            return "1.10";
        case 111:
            return "1.9 (long tics)";
        default:
            break;
    }
    static char text[16];
    std::snprintf(text, sizeof text, "1.%d", version - 100);
    return text;
}

// Mode 0 does not tell solo play from co-op; the player count does.
const char* ModeText(const DemoInfo& info) {
    if (info.mode == 1) {
        return "deathmatch";
    }
    if (info.mode == 2) {
        return "alternate deathmatch";
    }
    return info.players == 1 ? "single player" : "co-op";
}

}  // namespace

namespace {

// The header: its length, and info filled but for the tics; 0 when it is none Fragdock knows.
size_t ReadHeader(const uint8_t* bytes, size_t size, bool heretic, DemoInfo& info) {
    info = {};
    if (size < 1) {
        return 0;
    }
    // A header without a version byte starts with the skill.
    bool old = heretic || bytes[0] <= kOldLastSkill;
    size_t headerBytes = old ? kOldHeaderBytes : kVanillaHeaderBytes;
    if (size < headerBytes) {
        return 0;
    }
    const uint8_t* p = bytes;
    if (!old) {
        info.version = *p++;
        if (info.version < kFirstVersion || info.version > kLastVersion) {
            return 0;
        }
    }
    info.skill = *p++;
    info.episode = *p++;
    info.map = *p++;
    if (!old) {
        info.mode = *p++;
        // The switches are stored as the games found them on the command line: 0, or the
        // position of the parameter.
        if (info.mode > 2 || p[3] >= kDemoMaxPlayers) {
            return 0;
        }
        info.respawn = *p++ != 0;
        info.fast = *p++ != 0;
        info.nomonsters = *p++ != 0;
        ++p;  // the recording player
    }
    for (int i = 0; i < kDemoMaxPlayers; ++i) {
        if (!IsFlag(*p)) {
            return 0;
        }
        info.playing[i] = *p++ == 1;
        info.players += info.playing[i] ? 1 : 0;
    }
    // Only DOOM II numbers its maps past 9.
    const int lastMap = IsDoom2 == 1 && !heretic ? kMaxDoom2Map : kMaxEpisodeMap;
    if (info.skill > 4 || info.episode < 1 || info.episode > kMaxEpisode || info.map < 1 ||
        info.map > lastMap || info.players == 0) {
        return 0;
    }
    info.ticBytes = heretic ? 6 : (info.version == kLongTicsVersion ? 5 : 4);
    return headerBytes;
}

// Commands counted on through a piece of the tics that starts where a command does; true
// when the piece holds the end: the marker, which stands where a command would, or a
// command cut short.
bool CountCommands(const uint8_t* bytes, size_t size, size_t ticBytes, int64_t* commands,
                   bool* ended) {
    size_t at = 0;
    while (at < size && bytes[at] != kDemoEndMarker && size - at >= ticBytes) {
        at += ticBytes;
        ++*commands;
    }
    *ended = at < size && bytes[at] == kDemoEndMarker;
    return at < size;
}

// A tic holds one command per player in the game: a recording that filled its buffer may
// end after only some players' commands.
void SetTics(int64_t commands, bool ended, DemoInfo& info) {
    info.tics = static_cast<int32_t>(commands / info.players);
    info.ended = ended;
}

}  // namespace

int ReadDemoInfo(const uint8_t* bytes, size_t size, bool heretic, DemoInfo& info) {
    const size_t headerBytes = ReadHeader(bytes, size, heretic, info);
    if (headerBytes == 0) {
        return 0;
    }
    int64_t commands = 0;
    bool ended = false;
    CountCommands(bytes + headerBytes, size - headerBytes, static_cast<size_t>(info.ticBytes),
                  &commands, &ended);
    SetTics(commands, ended, info);
    return 1;
}

void FormatDemoNotice(const DemoInfo& info, const char* marker, const char* levelName,
                      const char* skillName, char (*lines)[kDemoNoticeLineSize]) {
    std::snprintf(lines[0], kDemoNoticeLineSize, "Recorded with version %s",
                  VersionText(info.version));
    if (levelName != nullptr) {
        std::snprintf(lines[1], kDemoNoticeLineSize, "Level: %s %s", marker, levelName);
    } else {
        std::snprintf(lines[1], kDemoNoticeLineSize, "Level: %s", marker);
    }
    std::snprintf(lines[2], kDemoNoticeLineSize, "Skill: %s", skillName);
    std::snprintf(lines[3], kDemoNoticeLineSize, "Players: %d, %s", info.players, ModeText(info));
    char switches[48] = "";
    const char* names[3] = {"respawn", "fast monsters", "no monsters"};
    bool on[3] = {info.respawn, info.fast, info.nomonsters};
    for (int i = 0; i < 3; ++i) {
        if (on[i]) {
            // All three switches together take 35 characters, so they fit.
            size_t n = std::strlen(switches);
            std::snprintf(switches + n, sizeof switches - n, "%s%s", n > 0 ? ", " : "", names[i]);
        }
    }
    std::snprintf(lines[4], kDemoNoticeLineSize, "Switches: %s",
                  switches[0] != '\0' ? switches : "none");
    // 4410 tics are 126 seconds, shown as 2:06.
    int32_t seconds = info.tics / kDemoTicsPerSecond;
    std::snprintf(lines[5], kDemoNoticeLineSize, "Length: %d:%02d%s", seconds / 60, seconds % 60,
                  info.ended ? "" : " (cut short)");
}

namespace {

// The header from the file's start, then the tics a piece at a time up to the end, however
// long the recording; 0 when the header is none Fragdock knows.
int ReadDemoStream(FILE* file, DemoInfo& info) {
    uint8_t header[kVanillaHeaderBytes];
    const size_t size = std::fread(header, 1, sizeof header, file);
    const size_t headerBytes = ReadHeader(header, size, IsHeretic != 0, info);
    if (headerBytes == 0 || std::fseek(file, static_cast<long>(headerBytes), SEEK_SET) != 0) {
        return 0;
    }
    const size_t ticBytes = static_cast<size_t>(info.ticBytes);
    uint8_t piece[kReadTics * kWidestTicBytes];
    int64_t commands = 0;
    bool ended = false;
    size_t got;
    do {
        got = std::fread(piece, 1, kReadTics * ticBytes, file);
    } while (!CountCommands(piece, got, ticBytes, &commands, &ended) && got > 0);
    SetTics(commands, ended, info);
    return 1;
}

}  // namespace

int ReadDemoFile(const char* path, DemoInfo& info) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    const int ok = ReadDemoStream(file, info);
    std::fclose(file);
    return ok;
}

const char* DemoLevel(const DemoInfo& info, char* marker, size_t capacity) {
    int episodeIndex, levelIndex;
    if (IsDoom2) {
        std::snprintf(marker, capacity, "MAP%02d", info.map);
        episodeIndex = (info.map - 1) / LevelCount();
        levelIndex = (info.map - 1) % LevelCount();
    } else {
        std::snprintf(marker, capacity, "E%dM%d", info.episode, info.map);
        episodeIndex = info.episode - 1;
        levelIndex = info.map - 1;
    }
    const char* name = WadLevelName(marker);
    return name != nullptr ? name : LevelName(episodeIndex, levelIndex);
}
