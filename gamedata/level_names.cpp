#include "gamedata/level_names.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/loaded_addons.h"
#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/settings.h"

namespace {

constexpr int32_t kMaxDirectoryRead = 65536;  // directory entries read at once (1 MB)
constexpr int kMaxNameLumps = 16;  // DEHACKED (and UMAPINFO) lumps of one WAD that are read
constexpr int kShownEpisodes = 4;  // DOOM's originals, the fourth episode's too
constexpr int kEpisodeLevels = 9;

constexpr int kMaxSkips = kMaxSkippedNameLumps;  // the first ones found are told

// A lump too large to read, and the WAD holding it.
struct SkippedLump {
    const char* lump;  // "DEHACKED" or "UMAPINFO"
    char wad[kPwadPathSize];
};

// The names of the game installed, as ReadLevelNames last read them.
struct LevelNamesState {
    LevelNameTable table;         // "" where no WAD names the level
    SkippedLump told[kMaxSkips];  // the lumps ReadLevelNames last found too large
    int toldCount;
};

LevelNamesState names = {};

// ASCII only: the lumps' keywords are, and the C library's locale lookup is slow.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameWord(const char* a, size_t aLength, const char* b) {
    size_t bLength = std::strlen(b);
    if (aLength != bLength) {
        return false;
    }
    for (size_t i = 0; i < aLength; ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The one or two digits of text as a number; -1 for anything else.
int SmallNumber(const char* text, size_t length) {
    // "07" gives 7, while "123", "+5" and empty text give -1.
    if (length == 0 || length > 2) {
        return -1;
    }
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The slot a BEX mnemonic names: HUSTR_1 .. HUSTR_32, HUSTR_E1M1 .. HUSTR_E4M9; -1 otherwise.
int MnemonicSlot(const char* key, size_t length) {
    constexpr size_t kPrefix = 6;  // "HUSTR_"
    if (length <= kPrefix || Upper(key[0]) != 'H' || !SameWord(key, kPrefix, "HUSTR_")) {
        return -1;
    }
    const char* rest = key + kPrefix;
    size_t restLength = length - kPrefix;
    int map = SmallNumber(rest, restLength);
    if (map >= 1 && map <= kMapSlots) {
        return map - 1;
    }
    // "E1M1" is too long for SmallNumber, so it is handled here. LevelNameSlot calls strlen and
    // therefore needs the terminated copy.
    if (restLength == 4) {
        char marker[5] = {rest[0], rest[1], rest[2], rest[3], '\0'};
        int slot = LevelNameSlot(marker);
        return slot >= kMapSlots ? slot : -1;
    }
    return -1;
}

// Text that cleans to nothing, or a slot out of range, leaves the earlier name in place, so a
// patch cannot blank a level's name.
void SetName(LevelNameTable& table, int slot, const char* text, size_t length) {
    char cleaned[kLevelNameSize];
    CleanLevelName(text, length, cleaned, sizeof cleaned);
    if (slot >= 0 && slot < kLevelNameSlots && cleaned[0] != '\0') {
        std::memcpy(table.names[slot], cleaned, sizeof cleaned);
    }
}

// One line of text from `at`: its bounds without the line end; at moves past the line end.
struct Line {
    size_t begin, end;
};

// Without a line feed the line runs to the end of the text and at becomes length, which ends the
// callers' loops.
Line NextLine(const char* text, size_t length, size_t& at) {
    Line line = {at, at};
    const void* end = at < length ? std::memchr(text + at, '\n', length - at) : nullptr;
    at = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : length;
    line.end = at;
    if (line.end > line.begin && text[line.end - 1] == '\r') {
        --line.end;
    }
    if (at < length) {
        ++at;
    }
    return line;
}

void Trim(const char* text, size_t& begin, size_t& end) {
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
}

// "Text OLD NEW" at the start of a line: the two lengths; false when the line is not one.
bool ClassicTextLine(const char* text, size_t begin, size_t end, long& oldLength, long& newLength) {
    if (end - begin < 5 || !SameWord(text + begin, 4, "Text") || !IsSpace(text[begin + 4])) {
        return false;
    }
    char numbers[32];
    // strtol needs a terminated string, so the part after the word is copied, cut to 31
    // characters. A missing second number leaves after equal to rest, so "Text 17" alone is not
    // taken for a header.
    size_t n = end - begin - 4 < sizeof numbers - 1 ? end - begin - 4 : sizeof numbers - 1;
    std::memcpy(numbers, text + begin + 4, n);
    numbers[n] = '\0';
    char* rest = nullptr;
    oldLength = std::strtol(numbers, &rest, 10);
    char* after = nullptr;
    newLength = std::strtol(rest, &after, 10);
    return after != rest && oldLength >= 0 && newLength >= 0;
}

// Takes count characters from at on, passing over carriage returns (patches written on DOS
// count a line end as one character); false when the lump ends first.
bool TakeText(const char* text, size_t length, size_t& at, long count, char* out, size_t capacity,
              size_t& taken) {
    taken = 0;
    for (long i = 0; i < count; ++i) {
        while (at < length && text[at] == '\r') {
            ++at;
        }
        if (at >= length) {
            return false;
        }
        // Characters beyond capacity are dropped but still passed over, so at ends behind the
        // whole block. taken then stays below count, which is how ApplyDehacked recognizes a text
        // that was cut.
        if (taken + 1 < capacity) {
            out[taken++] = text[at];
        }
        ++at;
    }
    out[taken < capacity ? taken : capacity - 1] = '\0';
    return true;
}

// ---------------------------------------------------------------- UMAPINFO tokens

enum TokenKind { kEnd, kWord, kString, kSymbol };

// Holds offsets into the scanned text, not a copy. A string's bounds leave out its quotes, and its
// escapes stay in place until Unescape.
struct Token {
    TokenKind kind;
    size_t begin, end;  // the word, the string's contents, or the symbol's one character
};

struct Scanner {
    const char* text;
    size_t length;
    size_t at;
};

// Skips blanks and both comment styles, then returns one token. A call either moves s.at forward
// or returns kEnd, and kEnd repeats once the text is used up; the loops in ApplyUmapinfo depend on
// this to finish.
Token NextToken(Scanner& s) {
    for (;;) {
        while (s.at < s.length && IsSpace(s.text[s.at])) {
            ++s.at;
        }
        if (s.at + 1 < s.length && s.text[s.at] == '/' && s.text[s.at + 1] == '/') {
            while (s.at < s.length && s.text[s.at] != '\n') {
                ++s.at;
            }
            continue;
        }
        if (s.at + 1 < s.length && s.text[s.at] == '/' && s.text[s.at + 1] == '*') {
            s.at += 2;
            while (s.at + 1 < s.length && !(s.text[s.at] == '*' && s.text[s.at + 1] == '/')) {
                ++s.at;
            }
            s.at = s.at + 2 < s.length ? s.at + 2 : s.length;
            continue;
        }
        break;
    }
    if (s.at >= s.length) {
        return {kEnd, s.at, s.at};
    }
    char c = s.text[s.at];
    if (c == '"') {
        size_t begin = ++s.at;
        while (s.at < s.length && s.text[s.at] != '"') {
            // A backslash and the character after it are passed together, so an escaped quote does
            // not end the string. A string that is not closed runs to the end of the text.
            s.at += (s.text[s.at] == '\\' && s.at + 1 < s.length) ? 2 : 1;
        }
        size_t end = s.at < s.length ? s.at : s.length;
        if (s.at < s.length) {
            ++s.at;
        }
        return {kString, begin, end};
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') {
        size_t begin = s.at;
        while (s.at < s.length &&
               (std::isalnum(static_cast<unsigned char>(s.text[s.at])) || s.text[s.at] == '_' ||
                s.text[s.at] == '-' || s.text[s.at] == '.')) {
            ++s.at;
        }
        return {kWord, begin, s.at};
    }
    ++s.at;
    return {kSymbol, s.at - 1, s.at};
}

bool IsSymbol(const Scanner& s, const Token& t, char c) {
    return t.kind == kSymbol && s.text[t.begin] == c;
}

// A string's contents with its escapes resolved.
void Unescape(const char* text, size_t begin, size_t end, char* out, size_t capacity,
              size_t& length) {
    length = 0;
    // The backslash drops out and the next character stands for itself: an escaped quote becomes a
    // quote, and \n the letter n.
    for (size_t i = begin; i < end && length + 1 < capacity; ++i) {
        if (text[i] == '\\' && i + 1 < end) {
            ++i;
        }
        out[length++] = text[i];
    }
    out[length] = '\0';
}

// Reads the lump of a directory entry whole; null when it is empty, too large (tooLarge then
// set) or unreadable.
char* ReadNameLump(const WadSource& src, const WadEntry& entry, size_t& length, bool& tooLarge) {
    if (entry.Size <= 0 || entry.Offset < 0) {
        return nullptr;
    }
    if (static_cast<size_t>(entry.Size) > kMaxNameLumpBytes) {
        tooLarge = true;
        return nullptr;
    }
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(entry.Size)));
    if (text == nullptr) {
        return nullptr;
    }
    length = ReadWadBytes(src, entry.Offset, reinterpret_cast<uint8_t*>(text),
                          static_cast<size_t>(entry.Size));
    return text;
}

// Appends an entry to a list of at most kMaxNameLumps, dropping the oldest when it is full:
// the last lumps are the ones whose names win.
void KeepLast(WadEntry* list, int& count, const uint8_t* raw) {
    // A 17th lump pushes out the first, and the remaining 16 stay in directory order.
    if (count == kMaxNameLumps) {
        std::memmove(list, list + 1, sizeof(WadEntry) * (kMaxNameLumps - 1));
        --count;
    }
    DecodeWadEntry(raw, list[count++]);
}

// Reads one WAD's names; its lumps too large to read are added to skips.
void ApplyWadFile(const char* path, const LevelNameTable& originals, LevelNameTable& table,
                  SkippedLump* skips, int& skipCount) {
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return;
    }
    WadSource src = {file, nullptr, 0};
    SkippedNameLumps skipped = {};
    ApplyWadLevelNames(src, originals, table, &skipped);
    std::fclose(file);
    const char* const lumps[2] = {skipped.dehacked ? "DEHACKED" : nullptr,
                                  skipped.umapinfo ? "UMAPINFO" : nullptr};
    for (const char* lump : lumps) {
        if (lump != nullptr && skipCount < kMaxSkips) {
            skips[skipCount].lump = lump;
            std::snprintf(skips[skipCount].wad, sizeof skips[skipCount].wad, "%s", path);
            ++skipCount;
        }
    }
}

// Reads a DEHACKED patch file's names, as the game reads a DEHACKED lump.
void ApplyPatchFile(const char* path, const LevelNameTable& originals, LevelNameTable& table,
                    SkippedLump* skips, int& skipCount) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return;
    }
    char* text = nullptr;
    size_t length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > static_cast<long>(kMaxNameLumpBytes)) {
            if (skipCount < kMaxSkips) {
                skips[skipCount].lump = "DEHACKED";
                std::snprintf(skips[skipCount].wad, sizeof skips[skipCount].wad, "%s", path);
                ++skipCount;
            }
        } else if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            text = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
            length = text != nullptr ? std::fread(text, 1, static_cast<size_t>(size), file) : 0;
        }
    }
    std::fclose(file);
    if (text != nullptr) {
        ApplyDehacked(text, length, originals, table);
        std::free(text);
    }
}

bool WasTold(const SkippedLump& skip) {
    for (int i = 0; i < names.toldCount; ++i) {
        if (names.told[i].lump == skip.lump && std::strcmp(names.told[i].wad, skip.wad) == 0) {
            return true;
        }
    }
    return false;
}

// Lines for the lumps too large to read that the last reading did not find, and remembers
// this reading's, so that rereading the same WADs finds nothing new.
int FreshSkippedLumps(const SkippedLump* skips, int count, char (*lines)[kSkippedLumpLineSize]) {
    int fresh = 0;
    for (int i = 0; i < count; ++i) {
        if (!WasTold(skips[i])) {
            std::snprintf(lines[fresh], sizeof lines[fresh], "%s of '%s'", skips[i].lump,
                          skips[i].wad);
            ++fresh;
        }
    }
    std::memcpy(names.told, skips, sizeof(SkippedLump) * size_t(count));
    names.toldCount = count;
    return fresh;
}

}  // namespace

int LevelNameSlot(const char* marker) {
    size_t length = std::strlen(marker);
    auto up = Upper;
    if (length == 5 && up(marker[0]) == 'M' && up(marker[1]) == 'A' && up(marker[2]) == 'P') {
        int map = SmallNumber(marker + 3, 2);
        return map >= 1 && map <= kMapSlots ? map - 1 : -1;
    }
    if (length == 4 && up(marker[0]) == 'E' && up(marker[2]) == 'M' && marker[1] >= '1' &&
        marker[1] <= '4' && marker[3] >= '1' && marker[3] <= '9') {
        // The episode levels follow the MAP slots, nine to an episode: E2M3 gives kMapSlots + 9 +
        // 2.
        return kMapSlots + (marker[1] - '1') * 9 + (marker[3] - '1');
    }
    return -1;
}

// Cuts a leading tag and surrounding blanks, so "E1M1: Hangar" and "level 1: Hangar" both leave
// "Hangar". The terminator is written even for empty text, so capacity must be at least 1.
void CleanLevelName(const char* text, size_t length, char* out, size_t capacity) {
    size_t begin = 0, end = length;
    Trim(text, begin, end);
    // A tag is "level N:" or one word of letters and digits holding a digit, then a colon.
    size_t at = begin;
    if (end - begin > 6 && SameWord(text + begin, 6, "level ")) {
        at = begin + 6;
        while (at < end && std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        // Unless digits and then a colon follow, there is no tag and at goes back to begin: "level
        // 9 lab" stays whole.
        at = (at > begin + 6 && at < end && text[at] == ':') ? at : begin;
    } else {
        bool digit = false;
        while (at < end && at - begin < 8 && std::isalnum(static_cast<unsigned char>(text[at]))) {
            digit = digit || std::isdigit(static_cast<unsigned char>(text[at]));
            ++at;
        }
        // Requiring a digit keeps a title such as "Doom: Part" whole.
        at = (digit && at > begin && at < end && text[at] == ':') ? at : begin;
    }
    if (at != begin) {
        begin = at + 1;
        Trim(text, begin, end);
    }
    size_t n = 0;
    for (size_t i = begin; i < end && n + 1 < capacity; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out[n++] = (c < 32 || c > 126) ? '?' : static_cast<char>(c);
    }
    out[n] = '\0';
}

// Builds the texts that ApplyDehacked compares exactly with a patch's old text, so prefix and
// letter case matter here. A slot left empty, such as those of the fourth episode, cannot be
// renamed by a Text block.
void FillOriginalNames(LevelNameTable& originals) {
    std::memset(&originals, 0, sizeof originals);
    if (IsHeretic) {
        return;  // its patches quote other texts; the launcher reads none of them
    }
    // This local hides the file's names state. It is the launcher's own list, of which the DOOM II
    // branch reads kMapSlots entries.
    const char* const* names = LevelNames();
    if (IsDoom2) {
        for (int map = 0; map < kMapSlots; ++map) {
            char* out = originals.names[map];
            int n = std::snprintf(out, kLevelNameSize, "level %d: %s", map + 1, names[map]);
            // snprintf returns the length the whole text would have had, which can exceed the
            // buffer, so kLevelNameSize bounds the loop too.
            for (int i = 0; i < n && i < kLevelNameSize; ++i) {
                out[i] =
                    out[i] >= 'A' && out[i] <= 'Z' ? static_cast<char>(out[i] - 'A' + 'a') : out[i];
            }
        }
        return;
    }
    for (int e = 0; e < kShownEpisodes; ++e) {
        for (int m = 0; m < kEpisodeLevels; ++m) {
            std::snprintf(originals.names[kMapSlots + e * 9 + m], kLevelNameSize, "E%dM%d: %s",
                          e + 1, m + 1, names[e * kEpisodeLevels + m]);
        }
    }
}

// Walks the lump line by line and takes names from two forms: classic Text blocks, recognized by
// their old wording, and HUSTR_ keys in the [STRINGS] section. Names go into table as they are
// read, so a lump that breaks off keeps the ones before the break.
void ApplyDehacked(const char* text, size_t length, const LevelNameTable& originals,
                   LevelNameTable& table) {
    bool inStrings = false;
    size_t at = 0;
    while (at < length) {
        Line line = NextLine(text, length, at);
        size_t begin = line.begin, end = line.end;
        Trim(text, begin, end);
        if (begin == end || text[begin] == '#') {
            continue;
        }
        long oldLength = 0, newLength = 0;
        if (ClassicTextLine(text, begin, end, oldLength, newLength)) {
            inStrings = false;
            char before[kLevelNameSize * 2];
            char after[kLevelNameSize * 2];
            size_t beforeLength = 0, afterLength = 0;
            // at stands just past the header line, and the old and new texts follow back to back.
            // For "Text 17 9" the next 17 characters are the old text and the 9 after them the new
            // one. When the lump ends inside either, there is nothing left to parse.
            if (!TakeText(text, length, at, oldLength, before, sizeof before, beforeLength) ||
                !TakeText(text, length, at, newLength, after, sizeof after, afterLength)) {
                return;
            }
            for (int slot = 0; slot < kLevelNameSlots; ++slot) {
                // Empty originals are skipped because a block with old length 0 would match them
                // all. The length test refuses an old text that was cut to fit before.
                if (originals.names[slot][0] != '\0' &&
                    static_cast<long>(beforeLength) == oldLength &&
                    std::strcmp(originals.names[slot], before) == 0) {
                    SetName(table, slot, after, afterLength);
                }
            }
            continue;
        }
        if (text[begin] == '[') {
            // Another bracketed header ends the section, so keys elsewhere are not taken for
            // names.
            inStrings = end - begin >= 9 && SameWord(text + begin, 9, "[STRINGS]");
            continue;
        }
        if (!inStrings) {
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(text + begin, '=', end - begin));
        if (equals == nullptr) {
            continue;
        }
        size_t keyEnd = static_cast<size_t>(equals - text);
        size_t keyBegin = begin;
        Trim(text, keyBegin, keyEnd);
        int slot = MnemonicSlot(text + keyBegin, keyEnd - keyBegin);
        // A value ending in a backslash goes on in the next line.
        char value[kLevelNameSize * 2];
        size_t valueLength = 0;
        size_t valueBegin = static_cast<size_t>(equals - text) + 1;
        size_t valueEnd = end;
        // The value is collected even when slot is -1: its continuation lines must be consumed
        // here, or the outer loop would read them as lines of their own. Blanks before the
        // backslash are kept and those leading the next line trimmed, so "Dark \" followed by "
        // Halls" gives "Dark Halls".
        for (;;) {
            size_t b = valueBegin, e = valueEnd;
            Trim(text, b, e);
            bool goesOn = e > b && text[e - 1] == '\\';
            if (goesOn) {
                --e;
            }
            for (size_t i = b; i < e && valueLength + 1 < sizeof value; ++i) {
                value[valueLength++] = text[i];
            }
            if (!goesOn || at >= length) {
                break;
            }
            Line next = NextLine(text, length, at);
            valueBegin = next.begin;
            valueEnd = next.end;
        }
        if (slot >= 0) {
            SetName(table, slot, value, valueLength);
        }
    }
}

// Looks for blocks of the form map NAME { key = value } and takes the first value of levelname
// when it is a quoted string. Throughout, t is the token still to be examined.
void ApplyUmapinfo(const char* text, size_t length, LevelNameTable& table) {
    Scanner s = {text, length, 0};
    Token t = NextToken(s);
    while (t.kind != kEnd) {
        if (t.kind != kWord || !SameWord(text + t.begin, t.end - t.begin, "map")) {
            t = NextToken(s);
            continue;
        }
        Token name = NextToken(s);
        Token open = NextToken(s);
        if (name.kind != kWord || !IsSymbol(s, open, '{')) {
            // open may itself start a block, as in "map MAP01 map MAP02 {", so it is examined
            // again and not skipped.
            t = open;
            continue;
        }
        char marker[kWadNameSize] = {};
        size_t n = name.end - name.begin;
        std::memcpy(marker, text + name.begin, n < 8 ? n : 8);
        // A block whose marker has no slot is still walked to its brace, so its contents are not
        // taken for map headers.
        int slot = n <= 8 ? LevelNameSlot(marker) : -1;
        // key = value [, value ...] until the closing brace.
        t = NextToken(s);
        while (t.kind != kEnd && !IsSymbol(s, t, '}')) {
            Token key = t;
            t = NextToken(s);
            if (key.kind != kWord || !IsSymbol(s, t, '=')) {
                // t is kept, since it may be the closing brace or the next key.
                continue;
            }
            Token value = NextToken(s);
            if (value.kind == kString && slot >= 0 &&
                SameWord(text + key.begin, key.end - key.begin, "levelname")) {
                char raw[kLevelNameSize * 2];
                size_t rawLength = 0;
                Unescape(text, value.begin, value.end, raw, sizeof raw, rawLength);
                SetName(table, slot, raw, rawLength);
            }
            t = NextToken(s);
            while (IsSymbol(s, t, ',')) {
                // Passes over the value after the comma, which would otherwise be read as a key.
                NextToken(s);
                t = NextToken(s);
            }
        }
        t = NextToken(s);
    }
}

int ApplyWadLevelNames(const WadSource& src, const LevelNameTable& originals, LevelNameTable& table,
                       SkippedNameLumps* skipped) {
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        return 0;
    }
    // DEHACKED first, then UMAPINFO, whose names the ports put above a patch's.
    WadEntry dehacked[kMaxNameLumps];
    WadEntry umapinfo[kMaxNameLumps];
    int dehackedCount = 0, umapinfoCount = 0;
    // The directory in one read when memory allows (a main WAD has thousands of entries),
    // else in chunks; only the entries of the two names are decoded.
    int32_t chunk = header.EntryCount < kMaxDirectoryRead ? header.EntryCount : kMaxDirectoryRead;
    uint8_t* bytes =
        chunk > 0 ? static_cast<uint8_t*>(std::malloc(size_t(chunk) * kWadEntrySize)) : nullptr;
    for (int32_t first = 0; bytes != nullptr && first < header.EntryCount; first += chunk) {
        int32_t want = header.EntryCount - first < chunk ? header.EntryCount - first : chunk;
        int64_t at = int64_t(header.DirectoryOffset) + int64_t(first) * kWadEntrySize;
        size_t got = ReadWadBytes(src, at, bytes, size_t(want) * kWadEntrySize);
        int32_t whole = int32_t(got / kWadEntrySize);
        for (int32_t i = 0; i < whole; ++i) {
            // Both names are exactly 8 characters: no terminator to look for.
            const uint8_t* raw = bytes + i * kWadEntrySize;
            bool isDehacked = std::memcmp(raw + 8, "DEHACKED", 8) == 0;
            bool isUmapinfo = !isDehacked && std::memcmp(raw + 8, "UMAPINFO", 8) == 0;
            if (isDehacked) {
                KeepLast(dehacked, dehackedCount, raw);
            } else if (isUmapinfo) {
                KeepLast(umapinfo, umapinfoCount, raw);
            }
        }
        if (whole < want) {
            break;
        }
    }
    std::free(bytes);
    for (int i = 0; i < dehackedCount + umapinfoCount; ++i) {
        bool isDehacked = i < dehackedCount;
        const WadEntry& entry = isDehacked ? dehacked[i] : umapinfo[i - dehackedCount];
        size_t length = 0;
        bool tooLarge = false;
        char* text = ReadNameLump(src, entry, length, tooLarge);
        if (tooLarge && skipped != nullptr) {
            (isDehacked ? skipped->dehacked : skipped->umapinfo) = true;
        }
        if (text == nullptr) {
            continue;
        }
        if (isDehacked) {
            ApplyDehacked(text, length, originals, table);
        } else {
            ApplyUmapinfo(text, length, table);
        }
        std::free(text);
    }
    return 1;
}

int ReadLevelNames(char (*skippedLines)[kSkippedLumpLineSize]) {
    static LevelNameTable originals;
    FillOriginalNames(originals);
    std::memset(&names.table, 0, sizeof names.table);
    SkippedLump skips[kMaxSkips];
    int skipCount = 0;
    ApplyWadFile(MainWadName(), originals, names.table, skips, skipCount);
    // The games apply the patches of the command line after the main WAD's DEHACKED and
    // before the add-on WADs' lumps.
    const LoadedAddOns addOns = TakeLoadedAddOns();
    for (int i = 0; i < addOns.patchCount; ++i) {
        ApplyPatchFile(addOns.patches[i], originals, names.table, skips, skipCount);
    }
    for (int i = 0; i < addOns.wadCount; ++i) {
        ApplyWadFile(addOns.wads[i], originals, names.table, skips, skipCount);
    }
    return FreshSkippedLumps(skips, skipCount, skippedLines);
}

// Null means that the marker is not a level's or that no WAD names it, and the caller falls back
// on its own name. The pointer leads into the shared table, so the next LoadLevelNames changes the
// text behind it.
const char* WadLevelName(const char* marker) {
    int slot = LevelNameSlot(marker);
    if (slot < 0 || names.table.names[slot][0] == '\0') {
        return nullptr;
    }
    return names.table.names[slot];
}

const char* MainWadName() {
    return IsDoom2 ? "DOOM2.WAD" : (IsHeretic ? "HERETIC1.WAD" : "DOOM.WAD");
}

void LevelMarker(int episode, int level, char* out, size_t capacity) {
    if (IsDoom2) {
        std::snprintf(out, capacity, "MAP%02d", Doom2MapNumber(episode, level));
    } else {
        std::snprintf(out, capacity, "E%dM%d", episode + 1, level + 1);
    }
}
