// The input script: scripted mouse and keyboard for headless runs and tests. A command
// takes effect at a poll once the program has observed the one before it, so a script
// replays the same way whatever the program's speed.
#include "platform/common/input_script.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kStallPolls = 1000000;  // polls without observing a command: the test is stuck

// A key's script name and its KeyCode. Names match without regard to case. WordForKeyCode later
// turns codes up to 255 into the same word and looks up higher ones as scan codes: Up is 266, scan
// 72, word 0x4800.
struct NamedKey {
    const char* name;
    int keyCode;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 13},          {"Esc", 27},   {"Tab", 9},        {"ShiftTab", 276}, {"Backspace", 8},
    {"CtrlBackspace", 127}, {"Space", 32}, {"Up", 266},       {"Down", 267},     {"Left", 268},
    {"Right", 269},         {"PgUp", 270}, {"PgDn", 271},     {"Home", 272},     {"End", 273},
    {"Ins", 274},           {"Del", 275},  {"CtrlHome", 313}, {"CtrlEnd", 314},  {"CtrlLeft", 315},
    {"CtrlRight", 316},
};

// Progress through the script. ScriptPoll takes commands[next], advances next and applies the
// command, which then stays in effect until Observed accepts it. While inEffect is set, next is
// therefore at least 1 and next - 1 is a valid index. The poll counters restart with each command.
struct ScriptState {
    std::vector<ScriptCommand> commands;  // the whole script
    bool loaded = false;                  // a script is running
    size_t next = 0;                      // the next command to take effect
    bool inEffect = false;                // commands[next - 1] waits to be observed
    int buttonPolls = 0;                  // button polls since it took effect
    int positionPolls = 0;                // position polls since it took effect
    long polls = 0;                       // all polls since it took effect
    uint64_t keyReadsNeeded = 0;          // key reads after which its key was read
    Clock::time_point waitUntil;          // end of a `wait`
};

ScriptState script;

// A number that fills the whole token.
bool ParseInt(const std::string& token, int* value) {
    // strtol would leave end on the terminator for an empty token and the test below would pass it
    // as 0.
    if (token.empty()) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    // The range also rejects strtol's overflow results and keeps the cast to int exact. On failure
    // *value is untouched.
    if (*end != '\0' || v < -1000000 || v > 1000000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Runs of spaces and tabs count as one separator, so no word is ever empty and blank input gives
// an empty list.
std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') {
            ++j;
        }
        if (j > i) {
            words.push_back(s.substr(i, j - i));
        }
        i = j;
    }
    return words;
}

// `type` text, UTF-8 in the file, as CP437 key words.
bool TextToWords(const std::string& text, std::vector<uint16_t>* words) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t cp = lead;
        int extra = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // For C3 A9, the lead leaves 3 with one byte to follow, and 3 << 6 | 0x29 makes 0xE9.
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0x80) {
            // A continuation byte cannot start a character.
            return false;
        }
        // The last continuation byte sits at i + extra, which must lie inside the text before the
        // loop reads it.
        if (extra > 0 && i + extra >= text.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t b = static_cast<uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = cp << 6 | (b & 0x3F);
        }
        i += 1 + extra;
        const int c = cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp437(cp);
        // ASCII passes through unchanged; a character for which the conversion gives no positive
        // code fails the whole text. Words already pushed stay in the list, and ParseScript drops
        // them.
        if (c <= 0) {
            return false;
        }
        words->push_back(static_cast<uint16_t>(c));
    }
    return true;
}

ScriptCommand Command(ScriptOp op, int line) {
    ScriptCommand c;
    c.op = op;
    c.line = line;
    return c;
}

// Returns false so that a parser can report and leave in one statement.
bool Fail(std::string* error, int line, const std::string& why) {
    *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Tells whether the program has had its chance to see the command in effect. ScriptPoll asks
// before it counts the current poll, so the counters cover earlier polls only.
bool Observed(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::kMove:
            // Either kind of mouse poll counts towards a move, but a button change needs two
            // button polls.
            return script.buttonPolls + script.positionPolls >= 2;
        case ScriptOp::kDown:
        case ScriptOp::kUp:
        case ScriptOp::kRightDown:
        case ScriptOp::kRightUp:
            return script.buttonPolls >= 2;
        case ScriptOp::kKey:
            return KeyBufferReads() >= script.keyReadsNeeded;
        case ScriptOp::kWait:
            return Clock::now() >= script.waitUntil;
        case ScriptOp::kInterrupt:
            // ServiceInterrupt clears the flag at the end of a poll, so normally the next poll
            // finds the command taken.
            return !InterruptPending();
        case ScriptOp::kShot:
            return true;
    }
    return true;
}

// Carries out one command on the shared mouse, keyboard or interrupt state. ScriptPoll resets the
// counters beforehand; the targets of key and wait are set here.
void Apply(const ScriptCommand& c) {
    MouseState& m = Mouse();
    switch (c.op) {
        case ScriptOp::kMove:
            MouseMoveTo(c.x, c.y);
            break;
        case ScriptOp::kDown:
            // Bit 0 is the left button and bit 1 the right. Changing one bit leaves the other
            // button held, so drags with both work.
            m.buttons |= 1;
            break;
        case ScriptOp::kUp:
            m.buttons &= ~1;
            break;
        case ScriptOp::kRightDown:
            m.buttons |= 2;
            break;
        case ScriptOp::kRightUp:
            m.buttons &= ~2;
            break;
        case ScriptOp::kKey:
            KeyBufferPush(c.word);
            // Words already waiting are read first, so they count too. With 7 reads so far and 2
            // words waiting, the push makes 3 and the key is taken once the total reaches 10.
            script.keyReadsNeeded = KeyBufferReads() + KeyBufferCount();
            break;
        case ScriptOp::kShot:
            // A failed screenshot is reported but does not stop the script.
            if (!PlatformWriteScreenshot(c.path.c_str())) {
                std::fprintf(stderr, "input script line %d: cannot write %s\n", c.line,
                             c.path.c_str());
            }
            break;
        case ScriptOp::kWait:
            script.waitUntil = Clock::now() + std::chrono::milliseconds(c.ms);
            break;
        case ScriptOp::kInterrupt:
            RaiseInterrupt();
            break;
    }
}

int LastLine() {
    return script.commands.empty() ? 0 : script.commands.back().line;
}

}  // namespace

// Tries the fixed names, then function keys, Alt-letters and finally plain numbers. A number is a
// KeyCode, not the character typed: "5" is code 5, while the digit 5 is "53".
int KeyCodeForName(const std::string& name) {
    for (const NamedKey& k : kNamedKeys) {
        if (strcasecmp(name.c_str(), k.name) == 0) {
            return k.keyCode;
        }
    }
    // F1..F10 with an optional Shift or Alt, Alt-letters, and plain numbers.
    struct Family {
        const char* prefix;
        int first;
    };
    static const Family kFunctionKeys[] = {{"F", 256}, {"ShiftF", 303}, {"AltF", 317}};
    for (const Family& f : kFunctionKeys) {
        const size_t n = std::char_traits<char>::length(f.prefix);
        int number = 0;
        // The name must be longer than the prefix, so "AltF" falls through to the Alt-letters as
        // 282 while "AltF1" gives 317. ParseInt accepts a sign, hence the tests that refuse "F+3".
        if (name.size() > n && strncasecmp(name.c_str(), f.prefix, n) == 0 &&
            ParseInt(name.substr(n), &number) && number >= 1 && number <= 10 && name[n] != '+' &&
            name[n] != '-') {
            return f.first + number - 1;
        }
    }
    if (name.size() == 4 && strncasecmp(name.c_str(), "Alt", 3) == 0) {
        // Setting bit 0x20 lowers an ASCII capital, so "AltU" and "altu" both give 277 + 20 = 297.
        const char letter = static_cast<char>(name[3] | 0x20);
        if (letter >= 'a' && letter <= 'z') {
            return 277 + (letter - 'a');
        }
    }
    int number = 0;
    uint16_t word = 0;
    if (ParseInt(name, &number) && WordForKeyCode(number, &word)) {
        return number;
    }
    return -2;
}

// Works line by line and clears the list first. On failure the commands of earlier lines remain in
// it, so the result must be used only when this returns true.
bool ParseScript(const char* text, std::vector<ScriptCommand>* commands, std::string* error) {
    commands->clear();
    const std::string all = text;
    size_t start = 0;
    int line = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        std::string raw = all.substr(start, end - start);
        start = end + 1;
        ++line;
        // Scripts with CR LF line ends parse the same way.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') {
            if (end == all.size()) {
                break;
            }
            continue;
        }
        raw = raw.substr(first);
        // `type` takes the rest of the line as it stands, '#' included.
        if (raw.compare(0, 4, "type") == 0 &&
            (raw.size() == 4 || raw[4] == ' ' || raw[4] == '\t')) {
            std::vector<uint16_t> words;
            // Just one separator is dropped after the word, so further leading blanks and trailing
            // ones are typed as well.
            const std::string typed = raw.size() > 5 ? raw.substr(5) : std::string();
            if (typed.empty() || !TextToWords(typed, &words)) {
                return Fail(error, line, "type needs text in code page 437");
            }
            for (uint16_t w : words) {
                ScriptCommand c = Command(ScriptOp::kKey, line);
                c.word = w;
                commands->push_back(c);
            }
            if (end == all.size()) {
                break;
            }
            continue;
        }
        const size_t hash = raw.find('#');
        // The line has a first character that is neither blank nor '#', so at least one word
        // exists and w[0] is valid. A '#' anywhere later starts a comment, even inside a file
        // name.
        const std::vector<std::string> w = SplitWords(raw.substr(0, hash));
        const std::string& op = w[0];
        ScriptCommand c = Command(ScriptOp::kMove, line);
        if (op == "move" || op == "click") {
            if (w.size() != 3 || !ParseInt(w[1], &c.x) || !ParseInt(w[2], &c.y)) {
                return Fail(error, line, op + " needs X Y");
            }
            commands->push_back(c);
            if (op == "click") {
                // The three parts are separate commands, so the program must observe the position
                // before the press, and the press before the release.
                commands->push_back(Command(ScriptOp::kDown, line));
                commands->push_back(Command(ScriptOp::kUp, line));
            }
        } else if (op == "down" || op == "up" || op == "rdown" || op == "rup" ||
                   op == "interrupt") {
            if (w.size() != 1) {
                return Fail(error, line, op + " takes nothing after it");
            }
            c.op = op == "down"    ? ScriptOp::kDown
                   : op == "up"    ? ScriptOp::kUp
                   : op == "rdown" ? ScriptOp::kRightDown
                   : op == "rup"   ? ScriptOp::kRightUp
                                   : ScriptOp::kInterrupt;
            commands->push_back(c);
        } else if (op == "key") {
            // A missing or surplus word takes the same error path as an unknown name.
            const int keyCode = w.size() == 2 ? KeyCodeForName(w[1]) : -2;
            if (keyCode == -2 || !WordForKeyCode(keyCode, &c.word)) {
                return Fail(error, line,
                            "unknown key \"" + (w.size() > 1 ? w[1] : std::string()) + "\"");
            }
            c.op = ScriptOp::kKey;
            commands->push_back(c);
        } else if (op == "shot") {
            if (w.size() != 2) {
                return Fail(error, line, "shot needs one file name");
            }
            c.op = ScriptOp::kShot;
            c.path = w[1];
            commands->push_back(c);
        } else if (op == "wait") {
            // ParseInt lets negative numbers through, so they are refused here.
            if (w.size() != 2 || !ParseInt(w[1], &c.ms) || c.ms < 0) {
                return Fail(error, line, "wait needs milliseconds");
            }
            c.op = ScriptOp::kWait;
            commands->push_back(c);
        } else {
            return Fail(error, line, "unknown command \"" + op + "\"");
        }
        if (end == all.size()) {
            break;
        }
    }
    return true;
}

bool ReadScriptFile(const char* path, std::string* text, std::string* error) {
    // Opened without waiting, so that a FIFO is refused rather than waited on.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = std::string("cannot read input script ") + path;
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    if (ok && !S_ISREG(st.st_mode)) {
        *error = std::string("input script ") + path + " is not a regular file";
        close(fd);
        return false;
    }
    if (ok && st.st_size > kMaxScriptBytes) {
        *error = std::string("input script ") + path + " is larger than " +
                 std::to_string(kMaxScriptBytes >> 20) + " MB";
        close(fd);
        return false;
    }
    // Read to its end but never past the bound, should it grow meanwhile.
    text->clear();
    char chunk[4096];
    while (ok) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text->append(chunk, static_cast<size_t>(got));
        if (static_cast<long>(text->size()) > kMaxScriptBytes) {
            *error = std::string("input script ") + path + " is larger than " +
                     std::to_string(kMaxScriptBytes >> 20) + " MB";
            close(fd);
            return false;
        }
    }
    close(fd);
    if (!ok) {
        *error = std::string("cannot read input script ") + path;
    }
    return ok;
}

// Parses into a local list first and exits with status 2 on an error, naming origin before the
// line message.
void ScriptLoad(const char* text, const char* origin) {
    std::string error;
    std::vector<ScriptCommand> commands;
    if (!ParseScript(text, &commands, &error)) {
        std::fprintf(stderr, "%s: %s\n", origin, error.c_str());
        PlatformExit(2);
    }
    // A fresh state drops the position and counters of any earlier script.
    script = ScriptState();
    script.commands = std::move(commands);
    script.loaded = true;
    // Keys and buttons left from before would otherwise mix with the scripted ones. The pointer
    // stays where it was.
    KeyBufferClear();
    Mouse().buttons = 0;
}

void ScriptClear() {
    script = ScriptState();
}

// True while a wait still has time to run. Once the time is up this turns false, even before a
// poll moves on to the next command.
bool ScriptWaiting() {
    return script.loaded && script.inEffect &&
           script.commands[script.next - 1].op == ScriptOp::kWait &&
           Clock::now() < script.waitUntil;
}

bool ScriptBusy() {
    return script.loaded && !ScriptWaiting();
}

// Advances the script by at most one lasting command a poll. InputPoll calls this before it
// services the interrupt, so a scripted interrupt can be handled in the same poll.
void ScriptPoll(PollKind kind) {
    if (!script.loaded) {
        return;
    }
    if (script.inEffect) {
        // Observed by the polls before this one: the next command shows from this poll on,
        // so the poll that observed a press still saw it down.
        const ScriptCommand& current = script.commands[script.next - 1];
        // For a press applied at poll 0, button polls 1 and 2 are counted and still see it down;
        // poll 3 finds the count at 2 and applies the next command.
        if (!Observed(current)) {
            script.buttonPolls += kind == PollKind::kButtons;
            script.positionPolls += kind == PollKind::kPosition;
            // A wait ends by the clock however many polls pass, so it never counts as a stall.
            if (current.op != ScriptOp::kWait && ++script.polls >= kStallPolls) {
                std::fprintf(stderr,
                             "input script stalled at line %d: the program polled a million "
                             "times without taking it\n",
                             current.line);
                PlatformExit(4);
            }
            return;
        }
        script.inEffect = false;
    }
    // Goes round again only after a shot, which needs no observing.
    while (!script.inEffect) {
        if (script.next >= script.commands.size()) {
            // Without a window nobody can supply further input, so the run ends with status 3.
            if (CurrentVideoKind() == VideoKind::kHeadless) {
                std::fprintf(stderr, "input script ended at line %d\n", LastLine());
                PlatformExit(3);
            }
            // In a window the user carries on from here.
            script.loaded = false;
            return;
        }
        const ScriptCommand& c = script.commands[script.next++];
        script.inEffect = true;
        // The poll at which a command takes effect shows it, but only the polls after it
        // count as observing it: a press that lands on a right-button poll is still seen
        // by the next two left-button polls, as with a real hand.
        script.buttonPolls = 0;
        script.positionPolls = 0;
        script.polls = 0;
        Apply(c);
        if (c.op == ScriptOp::kShot) {
            // The picture is taken before the next command, which takes effect within this same
            // poll.
            script.inEffect = false;
        }
    }
}
