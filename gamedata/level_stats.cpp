// The ports' statistics texts. levelstat, one line per level finished:
//   MAP01 - 0:03.69 (0:03)  K: 0/0  I: 0/1  S: 0/0
// (an "s" after the name for a secret exit; the time in brackets is the game's so far).
// statdump, a section per level:
//   ===========================================
//   MAP01                      (or "E1M1", or "E1M1 / MAP01")
//   ===========================================
//
//   Time: 0:03 (par: 0:30)
//
//   Player 1 (Green):
//   <tab>Kills: 0              (a count alone when the level has none, else "3 / 10 (30%)")
//   <tab>Items: 0 / 1 (0%)
//   <tab>Secrets: 0
#include "gamedata/level_stats.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int64_t kMostCount = 1000000000;

// A cursor over one line.
struct Line {
    const char* p;
    const char* end;
};

void SkipSpaces(Line& l) {
    while (l.p < l.end && (*l.p == ' ' || *l.p == '\t' || *l.p == '\r')) {
        ++l.p;
    }
}

bool Take(Line& l, char c) {
    if (l.p < l.end && std::toupper(static_cast<unsigned char>(*l.p)) == c) {
        ++l.p;
        return true;
    }
    return false;
}

bool TakeWord(Line& l, const char* word) {
    Line at = l;
    for (const char* w = word; *w != 0; ++w) {
        if (!Take(at, *w)) {
            return false;
        }
    }
    l = at;
    return true;
}

// Decimal digits, at most `most`; false when there are none or the value passes kMostCount.
bool Number(Line& l, int64_t* value, int most = 10) {
    int64_t v = 0;
    int digits = 0;
    while (l.p < l.end && std::isdigit(static_cast<unsigned char>(*l.p)) && digits < most) {
        v = v * 10 + (*l.p - '0');
        ++l.p;
        ++digits;
    }
    if (digits == 0 || v > kMostCount) {
        return false;
    }
    *value = v;
    return true;
}

struct LevelName {
    bool map;     // MAPnn, else ExMy
    int episode;  // ExMy's x
    int number;   // nn or y
};

bool ReadLevelName(Line& l, LevelName* name) {
    int64_t a = 0, b = 0;
    Line at = l;
    if (TakeWord(at, "MAP")) {
        if (!Number(at, &a, 2) || a < 1) {
            return false;
        }
        *name = {true, 0, static_cast<int>(a)};
    } else if (Take(at, 'E') && Number(at, &a, 1) && Take(at, 'M') && Number(at, &b, 1) && a >= 1 &&
               b >= 1) {
        *name = {false, static_cast<int>(a), static_cast<int>(b)};
    } else {
        return false;
    }
    // "MAP011" or "E1M10" is no name of ours.
    if (at.p < at.end && std::isdigit(static_cast<unsigned char>(*at.p))) {
        return false;
    }
    l = at;
    return true;
}

void WriteLevelName(const LevelName& name, char* out) {
    if (name.map) {
        std::snprintf(out, kLevelNameSize, "MAP%02d", name.number);
    } else {
        std::snprintf(out, kLevelNameSize, "E%dM%d", name.episode, name.number);
    }
}

// [H:]M:SS[.CC] into hundredths.
bool ReadTime(Line& l, int32_t* cs) {
    int64_t parts[3] = {};
    int count = 0;
    do {
        if (count == 3 || !Number(l, &parts[count], 7)) {
            return false;
        }
        ++count;
    } while (Take(l, ':'));
    if (count < 2) {
        return false;
    }
    int64_t seconds = parts[count - 1];
    int64_t minutes = parts[count - 2];
    int64_t hours = count == 3 ? parts[0] : 0;
    int64_t hundredths = 0;
    if (Take(l, '.')) {
        int64_t fraction = 0;
        Line digits = l;
        if (!Number(l, &fraction, 2)) {
            return false;
        }
        hundredths = l.p - digits.p == 1 ? fraction * 10 : fraction;
        while (l.p < l.end && std::isdigit(static_cast<unsigned char>(*l.p))) {
            ++l.p;
        }
    }
    int64_t total = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    if (total > kMostCount) {
        return false;
    }
    *cs = static_cast<int32_t>(total);
    return true;
}

// "a/b" or "a / b": spaces allowed around the slash.
bool ReadPair(Line& l, int32_t* count, int32_t* total) {
    int64_t a = 0, b = 0;
    SkipSpaces(l);
    if (!Number(l, &a)) {
        return false;
    }
    SkipSpaces(l);
    if (!Take(l, '/')) {
        return false;
    }
    SkipSpaces(l);
    if (!Number(l, &b)) {
        return false;
    }
    *count = static_cast<int32_t>(a);
    *total = static_cast<int32_t>(b);
    return true;
}

// Moves past the first `label` ("K:") in the line.
bool FindLabel(Line& l, const char* label) {
    size_t n = std::strlen(label);
    for (const char* p = l.p; p + n <= l.end; ++p) {
        if (std::memcmp(p, label, n) == 0) {
            l.p = p + n;
            return true;
        }
    }
    return false;
}

bool ReadLevelstatLine(Line l, LevelStat* s) {
    SkipSpaces(l);
    LevelName name{};
    if (!ReadLevelName(l, &name)) {
        return false;
    }
    Take(l, 'S');  // a secret exit
    SkipSpaces(l);
    if (!Take(l, '-')) {
        return false;
    }
    SkipSpaces(l);
    *s = {};
    WriteLevelName(name, s->level);
    return ReadTime(l, &s->timeCs) && FindLabel(l, "K:") &&
           ReadPair(l, &s->kills, &s->totalKills) && FindLabel(l, "I:") &&
           ReadPair(l, &s->items, &s->totalItems) && FindLabel(l, "S:") &&
           ReadPair(l, &s->secrets, &s->totalSecrets);
}

// statdump's "3 / 10 (30%)" or "3" (the level has none to count).
bool ReadCount(Line l, int32_t* count, int32_t* total) {
    Line pair = l;
    if (ReadPair(pair, count, total)) {
        return true;
    }
    SkipSpaces(l);
    int64_t a = 0;
    if (!Number(l, &a)) {
        return false;
    }
    SkipSpaces(l);
    if (l.p != l.end) {
        return false;
    }
    *count = static_cast<int32_t>(a);
    *total = 0;
    return true;
}

// A statdump section as far as it has been read.
struct Section {
    bool afterRule;   // the last non-empty line was a rule of '='
    bool named;       // a level header was read
    bool inPlayer;    // within the first player's lines
    bool playerSeen;  // a player's lines began
    bool haveTime, haveKills, haveItems;
    LevelStat stat;
};

bool IsRule(Line l) {
    SkipSpaces(l);
    int n = 0;
    while (l.p < l.end && *l.p == '=') {
        ++l.p;
        ++n;
    }
    SkipSpaces(l);
    return n >= 3 && l.p == l.end;
}

// A header of one or two names, "E1M1 / MAP01".
bool ReadHeader(Line l, bool doom2, char* level) {
    SkipSpaces(l);
    LevelName first{}, second{};
    if (!ReadLevelName(l, &first)) {
        return false;
    }
    SkipSpaces(l);
    const LevelName* chosen = &first;
    if (Take(l, '/')) {
        SkipSpaces(l);
        if (!ReadLevelName(l, &second) || first.map == second.map) {
            return false;
        }
        SkipSpaces(l);
        chosen = second.map == doom2 ? &second : &first;
    }
    if (l.p != l.end) {
        return false;
    }
    WriteLevelName(*chosen, level);
    return true;
}

// Takes one statdump line; true when it completed a level into `done`.
bool ReadStatdumpLine(Line l, bool doom2, Section& s, LevelStat* done) {
    Line body = l;
    SkipSpaces(body);
    if (body.p == body.end) {
        return false;
    }
    if (IsRule(l)) {
        s.afterRule = true;
        return false;
    }
    if (s.afterRule) {
        s.afterRule = false;
        char level[kLevelNameSize];
        if (ReadHeader(l, doom2, level)) {
            s = {};
            s.named = true;
            std::memcpy(s.stat.level, level, sizeof level);
            return false;
        }
    }
    if (!s.named) {
        return false;
    }
    if (TakeWord(body, "TIME:")) {
        SkipSpaces(body);
        s.haveTime = ReadTime(body, &s.stat.timeCs);
        return false;
    }
    if (TakeWord(body, "PLAYER ")) {
        s.inPlayer = !s.playerSeen;
        s.playerSeen = true;
        return false;
    }
    if (!s.inPlayer) {
        return false;
    }
    LevelStat& t = s.stat;
    if (TakeWord(body, "KILLS:")) {
        s.haveKills = ReadCount(body, &t.kills, &t.totalKills);
    } else if (TakeWord(body, "ITEMS:")) {
        s.haveItems = ReadCount(body, &t.items, &t.totalItems);
    } else if (TakeWord(body, "SECRETS:")) {
        bool ok = ReadCount(body, &t.secrets, &t.totalSecrets) && s.haveTime && s.haveKills &&
                  s.haveItems;
        s.named = false;  // one level from each section
        if (ok) {
            *done = t;
            return true;
        }
    }
    return false;
}

}  // namespace

int ReadLevelStats(const char* text, size_t size, bool doom2, LevelStat* out, int capacity) {
    int count = 0;
    Section section{};
    const char* end = text + size;
    for (const char* p = text; p < end && count < capacity;) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = eol != nullptr ? eol : end;
        Line line{p, lineEnd};
        while (line.end > line.p && (line.end[-1] == '\r' || line.end[-1] == ' ')) {
            --line.end;
        }
        LevelStat stat{};
        if (ReadLevelstatLine(line, &stat) || ReadStatdumpLine(line, doom2, section, &stat)) {
            out[count++] = stat;
        }
        p = eol != nullptr ? eol + 1 : end;
    }
    return count;
}
