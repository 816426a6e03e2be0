#include "gamedata/demo_formats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"

namespace {

constexpr uint8_t kExtendedVersion = 255;  // DSDA-Doom's header comes first, then the real one
constexpr int kExtendedLastVersion = 2;
constexpr size_t kExtendedBytes = 17;  // 255, signature, version, end, tics, flags
constexpr size_t kExtendedV1Bytes = 16;
constexpr int kBoomOptionBytes = 64;
constexpr int kBoomPlayerSlots = 32;  // the Boom header keeps room for 32 players
constexpr int kMbf21FixedOptions = 21;
constexpr int kMbf21MaxComp = 64;  // compatibility switches a known header may list
constexpr int kMaxFooterLumps = 16;
constexpr size_t kMoreBytes = 14;  // " and NN more" after the last add-on that fits

const uint8_t kBoomSignature[6] = {0x1d, 'B', 'o', 'o', 'm', 0xe6};
const uint8_t kMbfSignature[6] = {0x1d, 'M', 'B', 'F', 0xe6, 0};
const uint8_t kDsdaSignature[6] = {0x1d, 'D', 'S', 'D', 'A', 0xe6};

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool IsFlag(uint8_t b) {
    return b == 0 || b == 1;
}

// The level numbers a header may hold: a DOOM II demo is always episode 1.
bool LevelInRange(int episode, int map) {
    return episode >= 1 && episode <= 4 && map >= 1 && map <= (episode > 1 ? 9 : 32);
}

// The complevel a Boom-family version is played with; -1 for one no port records.
int ComplevelOf(int version, bool compatibilityFlag) {
    switch (version) {
        case 200:
        case 201:
            return compatibilityFlag ? 7 : 8;
        case 202:
            return compatibilityFlag ? 7 : 9;
        case 203:
            return 11;
        case 210:
        case 211:
        case 212:
        case 213:
        case 214:
            return version - 197;
        case 221:
            return 21;
        default:
            return -1;
    }
}

const char* ComplevelName(int complevel) {
    switch (complevel) {
        case 7:
            return "Boom's vanilla emulation";
        case 8:
            return "Boom 2.01";
        case 9:
            return "Boom 2.02";
        case 11:
            return "MBF";
        case 13:
        case 14:
        case 15:
        case 16:
            return "PrBoom";
        case 17:
            return "PrBoom+";
        case 21:
            return "MBF21";
        default:
            return "";
    }
}

// Copies the last part of a path ("C:\DOOM\X.WAD", "/usr/x.wad") into `out`.
void CopyBaseName(const char* text, size_t length, char* out, size_t capacity) {
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '/' || text[i] == '\\') {
            start = i + 1;
        }
    }
    size_t n = length - start < capacity - 1 ? length - start : capacity - 1;
    std::memcpy(out, text + start, n);
    out[n] = '\0';
}

// The command line a footer keeps: words apart by blanks, "quoted" ones may hold blanks.
void ReadArguments(const char* text, size_t length, DemoFooter& footer) {
    enum { None, Iwad, Files, Complevel } taking = None;
    size_t at = 0;
    while (at < length) {
        while (at < length &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) {
            ++at;
        }
        if (at >= length) {
            break;
        }
        size_t start = at;
        size_t end;
        if (text[at] == '"') {
            start = ++at;
            while (at < length && text[at] != '"') {
                ++at;
            }
            end = at;
            at = at < length ? at + 1 : at;
        } else {
            while (at < length && text[at] != ' ' && text[at] != '\n' && text[at] != '\r' &&
                   text[at] != '\t') {
                ++at;
            }
            end = at;
        }
        const char* word = text + start;
        size_t n = end - start;
        bool quoted = start > 0 && text[start - 1] == '"';
        if (!quoted && n > 1 && word[0] == '-') {
            auto is = [&](const char* name) {
                return std::strlen(name) == n && std::strncmp(word, name, n) == 0;
            };
            taking = is("-iwad")                               ? Iwad
                     : is("-file") || is("-deh") || is("-bex") ? Files
                     : is("-complevel") || is("-cl")           ? Complevel
                                                               : None;
            continue;
        }
        if (taking == Iwad) {
            CopyBaseName(word, n, footer.iwad, sizeof footer.iwad);
            taking = None;
        } else if (taking == Complevel) {
            CopyBaseName(word, n, footer.complevel, sizeof footer.complevel);
            taking = None;
        } else if (taking == Files) {
            if (footer.files < kDemoFooterFiles) {
                CopyBaseName(word, n, footer.file[footer.files], kDemoFooterNameSize);
            }
            ++footer.files;
        }
    }
}

// Text that may follow a marker as Woof's footer: printable lines, the last one ended.
bool IsFooterText(const uint8_t* p, size_t n) {
    if (n < 2 || p[n - 1] != '\n' || p[0] < 'A') {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if ((p[i] < 0x20 || p[i] > 0x7e) && p[i] != '\n' && p[i] != '\r' && p[i] != '\t') {
            return false;
        }
    }
    return true;
}

// DSDA-Doom's footer: a PWAD whose directory ends the file, right after the end marker.
bool ReadPwadFooter(const uint8_t* tail, size_t tailSize, DemoFooter& footer, size_t& start) {
    // Each marker byte that a PWAD header follows, found the library's fast way.
    const uint8_t* last = tailSize >= 17 ? tail + tailSize - 17 : nullptr;
    for (const uint8_t* m = last != nullptr ? static_cast<const uint8_t*>(
                                                  std::memchr(tail, kDemoEndMarker, tailSize - 16))
                                            : nullptr;
         m != nullptr && m <= last;
         m = m < last ? static_cast<const uint8_t*>(std::memchr(m + 1, kDemoEndMarker, last - m))
                      : nullptr) {
        size_t p = static_cast<size_t>(m - tail) + 1;
        if (std::memcmp(tail + p, "PWAD", 4) != 0) {
            continue;
        }
        uint32_t count = Le32(tail + p + 4);
        uint32_t directory = Le32(tail + p + 8);
        size_t wad = tailSize - p;
        if (count == 0 || count > kMaxFooterLumps || directory < 12 ||
            directory + count * 16ull != wad) {
            continue;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = tail + p + directory + i * 16;
            uint32_t at = Le32(entry);
            uint32_t size = Le32(entry + 4);
            if (at < 12 || at > directory || size > directory - at) {
                continue;
            }
            const char* text = reinterpret_cast<const char*>(tail + p + at);
            if (std::memcmp(entry + 8, "PORTNAME", 8) == 0) {
                size_t n = size < sizeof footer.port - 1 ? size : sizeof footer.port - 1;
                while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\0')) {
                    --n;
                }
                std::memcpy(footer.port, text, n);
                footer.port[n] = '\0';
            } else if (std::memcmp(entry + 8, "CMDLINE\0", 8) == 0) {
                ReadArguments(text, size, footer);
            }
        }
        footer.found = true;
        start = p;
        return true;
    }
    return false;
}

// Woof's footer: the port and its version on a line, then the command line.
bool ReadTextFooter(const uint8_t* tail, size_t tailSize, DemoFooter& footer, size_t& start) {
    size_t p = tailSize;
    while (p > 0 && tail[p - 1] != kDemoEndMarker) {
        --p;
    }
    if (p == 0 || !IsFooterText(tail + p, tailSize - p)) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(tail + p);
    size_t length = tailSize - p;
    size_t line = 0;
    while (line < length && text[line] != '\n') {
        ++line;
    }
    // The first line is a name and a version: "Woof 10.5.1".
    const void* space = std::memchr(text, ' ', line);
    size_t version = space != nullptr ? static_cast<const char*>(space) - text + 1 : line;
    if (version >= line || text[version] < '0' || text[version] > '9' || line + 1 >= length) {
        return false;
    }
    size_t n = line < sizeof footer.port - 1 ? line : sizeof footer.port - 1;
    std::memcpy(footer.port, text, n);
    footer.port[n] = '\0';
    ReadArguments(text + line, length - line, footer);
    footer.found = true;
    start = p;
    return true;
}

// The players present, four flags and none other set; false when damaged.
bool ReadPlayers(const uint8_t* p, int slots, DemoInfo& info) {
    for (int i = 0; i < slots; ++i) {
        if (i < kDemoMaxPlayers) {
            if (!IsFlag(p[i])) {
                return false;
            }
            info.playing[i] = p[i] == 1;
            info.players += info.playing[i] ? 1 : 0;
        } else if (p[i] != 0) {
            return false;
        }
    }
    return info.players > 0;
}

// A Boom-family header at `p` (its version byte); the bytes it takes, 0 when damaged or cut.
size_t ReadBoomHeader(const uint8_t* p, size_t size, DemoInfo& info, PortDemo& port) {
    info.version = p[0];
    bool mbf21 = info.version == 221;
    const uint8_t* signature = info.version >= 203 ? kMbfSignature : kBoomSignature;
    size_t fixed = mbf21 ? 12 : 13;  // MBF21 has no compatibility flag
    if (size < fixed + kMbf21FixedOptions || std::memcmp(p + 1, signature, 6) != 0) {
        return 0;
    }
    const uint8_t* q = p + 7;
    bool compatibilityFlag = false;
    if (!mbf21) {
        if (!IsFlag(*q)) {
            return 0;
        }
        compatibilityFlag = *q++ == 1;
    }
    port.complevel = ComplevelOf(info.version, compatibilityFlag);
    if (port.complevel < 0) {
        return 0;  // a version between those that no port records
    }
    port.format = mbf21                 ? DemoFormat::Mbf21
                  : info.version >= 210 ? DemoFormat::PrBoom
                  : info.version == 203 ? DemoFormat::Mbf
                                        : DemoFormat::Boom;
    port.longTics = info.version == 214 || mbf21;
    info.skill = *q++;
    info.episode = *q++;
    info.map = *q++;
    info.mode = *q++;
    if (info.skill > 4 || info.mode > 2 || *q++ >= kDemoMaxPlayers ||
        !LevelInRange(info.episode, info.map)) {
        return 0;
    }
    // The switches: MBF21 keeps them first but for three, Boom after five others.
    const uint8_t* options = q;
    const uint8_t* switches = mbf21 ? options + 3 : options + 6;
    info.respawn = switches[0] != 0;
    info.fast = switches[1] != 0;
    info.nomonsters = switches[2] != 0;
    size_t optionBytes = kBoomOptionBytes;
    if (mbf21) {
        int comp = options[kMbf21FixedOptions - 1];
        if (comp > kMbf21MaxComp) {
            return 0;
        }
        optionBytes = kMbf21FixedOptions + comp;
    }
    size_t used = fixed + optionBytes + kBoomPlayerSlots;
    if (size < used || !ReadPlayers(options + optionBytes, kBoomPlayerSlots, info)) {
        return 0;
    }
    return used;
}

// The vanilla header at `p`: its 13 bytes, 0 when it is no header of the DOS games.
size_t ReadVanillaHeader(const uint8_t* p, size_t size, DemoInfo& info) {
    size_t n = size < kVanillaHeaderBytes + 1 ? size : kVanillaHeaderBytes + 1;
    if (n < kVanillaHeaderBytes || p[0] <= 4 || ReadDemoInfo(p, n, false, info) != 1 ||
        !LevelInRange(info.episode, info.map)) {
        return 0;
    }
    return kVanillaHeaderBytes;
}

}  // namespace

void ReadDemoFooter(const uint8_t* tail, size_t tailSize, DemoFooter& footer, size_t& footerStart) {
    footer = {};
    footerStart = tailSize;
    if (!ReadPwadFooter(tail, tailSize, footer, footerStart)) {
        footer = {};
        if (!ReadTextFooter(tail, tailSize, footer, footerStart)) {
            footer = {};
            footerStart = tailSize;
        }
    }
}

int ReadPortDemo(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize,
                 uint64_t fileSize, DemoInfo& info, PortDemo& port) {
    info = {};
    port = {};
    port.complevel = -1;
    if (headSize == 0 || tailSize > fileSize || headSize > fileSize) {
        return 0;
    }
    size_t at = 0;
    int32_t headerTics = -1;
    uint32_t endMarker = 0;
    if (head[0] == kExtendedVersion) {
        if (headSize < kExtendedV1Bytes || std::memcmp(head + 1, kDsdaSignature, 6) != 0 ||
            head[7] == 0 || head[7] > kExtendedLastVersion) {
            return 0;
        }
        port.extended = true;
        endMarker = Be32(head + 8);
        headerTics = static_cast<int32_t>(Be32(head + 12));
        at = head[7] >= 2 ? kExtendedBytes : kExtendedV1Bytes;
        if (headSize <= at || headerTics < 0) {
            return 0;
        }
    }
    size_t header;
    bool vanilla = head[at] >= 104 && head[at] <= 111;
    if (vanilla) {
        header = ReadVanillaHeader(head + at, headSize - at, info);
        port.format = DemoFormat::Vanilla;
        port.longTics = info.version == 111;
    } else if (head[at] >= 200 && head[at] <= 221) {
        header = ReadBoomHeader(head + at, headSize - at, info, port);
    } else {
        return port.extended ? 0 : 2;
    }
    if (header == 0) {
        return vanilla && !port.extended ? 2 : 0;
    }
    header += at;
    port.version = info.version;
    info.ticBytes = (port.longTics ? 5 : 4) + (port.extended ? 1 : 0);

    size_t footerStart;
    ReadDemoFooter(tail, tailSize, port.footer, footerStart);
    if (vanilla && !port.extended && !port.footer.found) {
        return 2;
    }
    // Where the tics end: the marker right before the footer (or the file's end).
    uint64_t tailAt = fileSize - tailSize;
    uint64_t end = tailAt + footerStart;
    info.ended = footerStart > 0 && tail[footerStart - 1] == kDemoEndMarker;
    if (port.extended) {
        info.ended = info.ended && static_cast<uint64_t>(endMarker) + 1 == end;
    }
    uint64_t dataEnd = info.ended ? end - 1 : end;
    uint64_t data = dataEnd > header ? dataEnd - header : 0;
    uint64_t whole = data / static_cast<uint64_t>(info.ticBytes) / info.players;
    int32_t tics = whole < INT32_MAX ? static_cast<int32_t>(whole) : INT32_MAX;
    if (port.extended && (info.ended || headerTics < tics)) {
        tics = headerTics;
    }
    info.tics = tics;
    return 1;
}

const char* PortsThatPlay(const PortDemo& port) {
    if (port.extended) {
        return "dsda-doom";
    }
    switch (port.format) {
        case DemoFormat::Vanilla:
            // The Chocolate family plays other versions only as the game they emulate.
            return port.version == 109 || port.version == 111
                       ? "chocolate-doom crispy-doom woof dsda-doom"
                       : "woof dsda-doom";
        case DemoFormat::PrBoom:
            return "dsda-doom";
        default:
            return "woof dsda-doom";
    }
}

int FormatPortDemoNotice(const DemoInfo& info, const PortDemo& port, const char* marker,
                         const char* levelName, const char* skillName,
                         bool (*installed)(const char* port), char (*lines)[kDemoNoticeLineSize]) {
    FormatDemoNotice(info, marker, levelName, skillName, lines);
    const char* extended = port.extended ? ", extended" : "";
    if (port.format != DemoFormat::Vanilla) {
        std::snprintf(lines[0], kDemoNoticeLineSize, "Recorded with version %d (%s%s)",
                      info.version, ComplevelName(port.complevel), extended);
    } else if (port.extended) {
        size_t n = std::strlen(lines[0]);
        std::snprintf(lines[0] + n, kDemoNoticeLineSize - n, ", extended");
    }
    int count = kDemoNoticeLines;
    const DemoFooter& f = port.footer;
    if (port.complevel >= 0) {
        std::snprintf(lines[count++], kDemoNoticeLineSize, "Compatibility: -complevel %d",
                      port.complevel);
    } else if (f.complevel[0] != '\0') {
        std::snprintf(lines[count++], kDemoNoticeLineSize, "Compatibility: -complevel %s",
                      f.complevel);
    } else {
        std::snprintf(lines[count++], kDemoNoticeLineSize, "Compatibility: vanilla");
    }
    std::snprintf(lines[count++], kDemoNoticeLineSize, "Main WAD: %.53s",
                  f.iwad[0] != '\0' ? f.iwad : (f.found ? "not named" : "not recorded"));
    // The add-ons on as many lines as they take, up to three; the rest counted.
    const int lastAddOns = count + 2;
    size_t used = std::snprintf(lines[count], kDemoNoticeLineSize, "Add-ons:");
    for (int i = 0; i < f.files; ++i) {
        long room = static_cast<long>(kDemoNoticeLineSize - 1 - used) -
                    static_cast<long>(count == lastAddOns ? kMoreBytes : 1);
        const char* name = i < kDemoFooterFiles ? f.file[i] : "";
        if (i >= kDemoFooterFiles || static_cast<long>(std::strlen(name)) + 2 > room) {
            if (i >= kDemoFooterFiles || count == lastAddOns) {
                std::snprintf(lines[count] + used, kDemoNoticeLineSize - used, " and %d more",
                              f.files - i);
                break;
            }
            std::snprintf(lines[count] + used, kDemoNoticeLineSize - used, ",");
            lines[++count][0] = '\0';
            used = 0;
        }
        used += std::snprintf(lines[count] + used, kDemoNoticeLineSize - used, "%s%s",
                              used == 0 ? "" : (i == 0 ? " " : ", "), name);
    }
    if (f.files == 0) {
        std::snprintf(lines[count], kDemoNoticeLineSize, "Add-ons: %s",
                      f.found ? "none" : "not recorded");
    }
    ++count;
    if (f.port[0] != '\0') {
        std::snprintf(lines[count++], kDemoNoticeLineSize, "Recorded by %.51s", f.port);
    }
    // The ports that play it, those installed here; all of them when none is.
    char playing[kDemoNoticeLineSize] = "";
    char every[kDemoNoticeLineSize] = "";
    const char* all = PortsThatPlay(port);
    for (const char* p = all; *p != '\0';) {
        const char* space = std::strchr(p, ' ');
        size_t n = space != nullptr ? static_cast<size_t>(space - p) : std::strlen(p);
        char name[32];
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(n), p);
        for (char* list : {every, installed(name) ? playing : nullptr}) {
            if (list != nullptr) {
                size_t used = std::strlen(list);
                std::snprintf(list + used, kDemoNoticeLineSize - used, "%s%s", used > 0 ? ", " : "",
                              name);
            }
        }
        p += n;
        while (*p == ' ') {
            ++p;
        }
    }
    std::snprintf(lines[count++], kDemoNoticeLineSize, "Plays in: %.50s",
                  playing[0] != '\0' ? playing : every);
    if (playing[0] == '\0') {
        std::snprintf(lines[count++], kDemoNoticeLineSize,
                      std::strchr(all, ' ') != nullptr ? "(none of them is installed here)"
                                                       : "(not installed here)");
    }
    return count;
}

int ReadPortDemoFile(const char* path, DemoInfo& info, PortDemo& port) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return -1;
    }
    static uint8_t head[kDemoEndBytes];
    static uint8_t tail[kDemoEndBytes];
    // A file no longer than the head is its own tail; else the tail's place gives the size.
    size_t headSize = std::fread(head, 1, kDemoEndBytes, file);
    const uint8_t* last = head;
    size_t tailSize = headSize;
    long fileSize = static_cast<long>(headSize);
    if (headSize == kDemoEndBytes &&
        std::fseek(file, -static_cast<long>(kDemoEndBytes), SEEK_END) == 0) {
        fileSize = std::ftell(file) + static_cast<long>(kDemoEndBytes);
        tailSize = std::fread(tail, 1, kDemoEndBytes, file);
        last = tail;
    }
    std::fclose(file);
    if (fileSize <= 0 || tailSize != (headSize == kDemoEndBytes ? kDemoEndBytes : headSize)) {
        return 0;
    }
    return ReadPortDemo(head, headSize, last, tailSize, static_cast<uint64_t>(fileSize), info,
                        port);
}
