// The WAD database in the real program: the RunInfo file across game starts, the record
// editor at the first run of a WAD, and the browser behind the main screen's "?" buttons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/host_shell.h"
#include "tests/support/main_layout.h"
#include "tests/support/waddb.h"
#include "waddb/record_file.h"
#include "waddb/wad_record.h"

namespace {

std::string ClickSingle() {
    return ClickMainButton("Start Single Player");
}
// The editor's buttons, held down a moment: a click that ends a text edit must still be down
// when the editor looks for the button.
// The "?" beside PWAD field k (the main screen's first "?" is the recording's).
std::string ClickDatabase(int k) {
    return ClickMainButton("?", 1 + k);
}
constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";

// A PWAD with the given lump names, each lump empty.
std::string Wad(const std::vector<std::string>& lumps) {
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return s;
    };
    std::string out = "PWAD" + le32(static_cast<uint32_t>(lumps.size())) + le32(12);
    for (const std::string& name : lumps) {
        std::string padded = name;
        padded.resize(8, '\0');
        out += le32(12) + le32(0) + padded;
    }
    return out;
}

int32_t StartTimeOf(const std::string& runInfo) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) {
        u = (u << 8) | static_cast<uint8_t>(runInfo[88 + i]);
    }
    return static_cast<int32_t>(u);
}

// Moves the start time of a RunInfo file by `seconds`.
void ShiftStartTime(const std::string& path, int32_t seconds) {
    std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 92u);
    uint32_t u = static_cast<uint32_t>(StartTimeOf(bytes) + seconds);
    for (int i = 0; i < 4; ++i) {
        bytes[88 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    WriteFile(path, bytes);
}

std::string RunInfoBytes(const std::string& path, int32_t start) {
    std::string bytes = "FRAGINFO" + path;
    bytes.resize(88, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((static_cast<uint32_t>(start) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

struct Stored {
    std::string key;
    WadRecord record;
};

std::vector<Stored> ReadDatabase(const std::string& dir) {
    std::vector<Stored> out;
    RecordFile* f =
        RecordFile::Open((dir + "/fragdock.wdb").c_str(), kWadKeyLength, kWadRecordSize);
    if (f == nullptr) {
        return out;
    }
    char key[kWadKeySize];
    uint8_t data[kWadRecordSize];
    while (RecordFile::ReadNext(f, key, data)) {
        Stored s{key, {}};
        DecodeWadRecord(data, s.record);
        out.push_back(s);
    }
    RecordFile::Close(f);
    return out;
}

void WriteDatabase(const std::string& dir, const std::vector<WadRecord>& records) {
    WriteWadDatabase(dir + "/fragdock.wdb", records);
}

WadRecord Record(const char* name, int8_t level, uint8_t flags) {
    WadRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.path, sizeof r.path, "C:\\WADS\\%s.WAD", name);
    std::snprintf(r.description, sizeof r.description, "About %s", name);
    r.level = level;
    r.flags = flags;
    return r;
}

bool IsToday(const WadRecord& r) {
    std::time_t now = std::time(nullptr);
    std::tm* t = std::localtime(&now);
    return r.lastDay == t->tm_mday && r.lastMonth == t->tm_mon + 1 &&
           r.lastYear == (t->tm_year & 0xFF);
}

bool HasLine(const std::string& ini, const std::string& line) {
    return ini.find("\n" + line + "\r\n") != std::string::npos;
}

// A start writes the RunInfo file; the next start makes a record through the editor; a run
// of 30 minutes then adds 1800 seconds and a run; C:\WADS\MAPS.WAD and maps.wad are one WAD.
TEST(WaddbPlayTimeE2E, RunsAreAccountedToTheRecordOfTheWad) {
    const std::string dir = MakeGameDir("waddb-runs", nullptr, "pwad=C:\\WADS\\MAPS.WAD\n");
    const std::string drive = MakeScratchDir("waddb-runs-drive-c");
    std::filesystem::create_directories(drive + "/WADS");
    const std::string wad = Wad({"E1M1", "THINGS", "E1M2", "THINGS"});
    WriteFile(drive + "/WADS/MAPS.WAD", wad);
    const std::vector<std::string> env = {"FRAGDOCK_DRIVE_C=" + drive};
    const std::string runInfo = dir + "/fragdock.___";

    // The start: "FRAGINFO", the path in 80 bytes, the time.
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    RunResult r = RunFragdock(dir, Script(ClickSingle() + "wait 5000\n"), {}, env);
    const int32_t after = static_cast<int32_t>(std::time(nullptr));
    ASSERT_EQ(r.status, 42) << r.err;
    std::string bytes = ReadFile(runInfo);
    ASSERT_EQ(bytes.size(), 92u);
    std::string expected = RunInfoBytes("C:\\WADS\\MAPS.WAD", 0);
    EXPECT_EQ(bytes.substr(0, 88), expected.substr(0, 88));
    EXPECT_GE(StartTimeOf(bytes), before);
    EXPECT_LE(StartTimeOf(bytes), after);

    // The first run of the WAD: the editor offers a record and says what it is for. A start
    // time ahead of the clock
    // counts as no time at all, which keeps the picture the same from run to run.
    ShiftStartTime(runInfo, 1000);
    const std::string shot = dir + "/../waddb-runs-editor.png";
    r = RunFragdock(dir,
                    "wait 300\nshot " + shot + "\nwait 30\n" +
                        ClickRecordEditor(RecordEditorPart::kAccept) + "wait 30\n" + ClickSingle() +
                        "wait 5000\n",
                    {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    // The date of the run is today's: the golden picture leaves it out.
    ASSERT_TRUE(BlankRect(shot, 216, 274, 530, 293));
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-e2e-first-run-new-record", shot));
    std::vector<Stored> db = ReadDatabase(dir);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].key, "MAPS");
    EXPECT_STREQ(db[0].record.name, "MAPS");
    EXPECT_STREQ(db[0].record.path, "C:\\WADS\\MAPS.WAD");
    EXPECT_STREQ(db[0].record.description, "<no description>");
    EXPECT_EQ(db[0].record.timesPlayed, 1);
    EXPECT_EQ(db[0].record.playingTime, 0);
    EXPECT_EQ(db[0].record.fileSize, static_cast<int32_t>(wad.size()));
    EXPECT_EQ(db[0].record.level, 0);
    EXPECT_EQ(db[0].record.flags, kWadExMyLevels | kWadMoreLevels);
    EXPECT_TRUE(IsToday(db[0].record));
    ASSERT_EQ(ReadFile(runInfo).size(), 92u);  // written anew by the second start

    // 30 minutes of play: 1800 seconds (and the moments the test itself takes) and one run.
    ShiftStartTime(runInfo, -1800);
    r = RunFragdock(dir, kQuit, {}, env);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_FALSE(FileExists(runInfo));
    db = ReadDatabase(dir);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].record.timesPlayed, 2);
    EXPECT_GE(db[0].record.playingTime, 1800);
    EXPECT_LE(db[0].record.playingTime, 1810);
    EXPECT_TRUE(IsToday(db[0].record));
    const int32_t played = db[0].record.playingTime;

    // The same WAD named without drive and directory, in lower case.
    std::string ini = ReadFile(dir + "/fragdock.ini");
    const std::string old = "pwad=C:\\WADS\\MAPS.WAD\r\n";
    ASSERT_NE(ini.find(old), std::string::npos);
    ini.replace(ini.find(old), old.size(), "pwad=maps.wad\r\n");
    WriteFile(dir + "/fragdock.ini", ini);
    r = RunFragdock(dir, Script(ClickSingle() + "wait 5000\n"), {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(runInfo).substr(0, 88), RunInfoBytes("maps.wad", 0).substr(0, 88));
    ShiftStartTime(runInfo, -60);
    r = RunFragdock(dir, kQuit, {}, env);
    EXPECT_EQ(r.status, 123) << r.err;
    db = ReadDatabase(dir);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].record.timesPlayed, 3);
    EXPECT_GE(db[0].record.playingTime, played + 60);
    EXPECT_LE(db[0].record.playingTime, played + 70);
    EXPECT_STREQ(db[0].record.path, "C:\\WADS\\MAPS.WAD");  // the record's own path stays
}

// "Forget it" records nothing, yet the run is over: the file is gone.
TEST(WaddbPlayTimeE2E, ForgetItAddsNothing) {
    const std::string dir = MakeGameDir("waddb-forget", nullptr, "");
    WriteFile(dir + "/NEW.WAD", Wad({"MAP01"}));
    WriteFile(dir + "/fragdock.___",
              RunInfoBytes("NEW.WAD", static_cast<int32_t>(std::time(nullptr))));
    // The dismiss button of the editor, then quit.
    RunResult r = RunFragdock(
        dir, "wait 300\n" + ClickRecordEditor(RecordEditorPart::kDismiss) + "wait 30\n" + kQuit);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(ReadDatabase(dir).empty());
    EXPECT_EQ(ReadFile(dir + "/fragdock.wdb").size(), 16u);
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
}

// Five hours after the start: the question; Cancel records nothing and discards the file, so
// the next start asks nothing.
TEST(WaddbPlayTimeE2E, FourHourQuestionCancelledDiscardsTheFile) {
    const std::string dir = MakeGameDir("waddb-four-hours", nullptr, "");
    WriteFile(dir + "/fragdock.___",
              RunInfoBytes("MAPS.WAD", static_cast<int32_t>(std::time(nullptr)) - 5 * 3600));
    const std::string shot = dir + "/../waddb-four-hours.png";
    RunResult r = RunFragdock(dir, "wait 300\nshot " + shot + "\nkey Esc\nwait 30\n" + kQuit);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-e2e-four-hour-question", shot));
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
    EXPECT_FALSE(FileExists(dir + "/fragdock.wdb"));
}

// A message at start-up (here: no music driver) waits for its answer after the game has
// ended: those seconds are no play.
TEST(WaddbPlayTimeE2E, AStartUpMessageIsNoPlayingTime) {
    const std::string dir = MakeGameDir("waddb-start-up-message", nullptr, "");
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=1\r\n");
    WriteDatabase(dir, {Record("MAPS", 0, kWadExMyLevels)});
    WriteFile(dir + "/fragdock.___",
              RunInfoBytes("C:\\WADS\\MAPS.WAD", static_cast<int32_t>(std::time(nullptr)) - 60));
    const std::string shot = dir + "/../waddb-start-up-message.png";
    RunResult r =
        RunFragdock(dir, "wait 30\nshot " + shot + "\nwait 5000\nkey Enter\nwait 30\n" + kQuit);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-e2e-start-up-message", shot));
    std::vector<Stored> db = ReadDatabase(dir);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].record.timesPlayed, 1);
    EXPECT_GE(db[0].record.playingTime, 60);
    EXPECT_LE(db[0].record.playingTime, 63);
}

// A start that the command interpreter refused is no play, though Fragdock wrote the play-time
// file before it: the return says why and records nothing.
TEST(WaddbPlayTimeE2E, ARefusedStartIsNoPlay) {
    struct Case {
        const char* name;
        const char* program;  // DOOM.EXE in the game directory, or none
    };
    const Case cases[] = {
        {"no program", nullptr},
        {"a DOS program without DOSBox", "MZ"},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeGameDir("waddb-refused", nullptr, "pwad=MAPS.WAD\n");
        WriteFile(dir + "/MAPS.WAD", Wad({"E1M1", "THINGS"}));
        if (c.program != nullptr) {
            WriteFile(dir + "/DOOM.EXE", c.program);
        }
        // No DOSBox on the way, whatever the machine has.
        const std::string empty = MakeScratchDir("waddb-refused-path");
        const std::vector<std::string> env = {"COMSPEC=" FRAGDOCK_BINARY_DIR "/fragdock-command",
                                              "PATH=" + empty};
        RunResult start = RunFragdock(dir, Script(ClickSingle() + "wait 5000\n"), {}, env);
        EXPECT_EQ(start.status, 1) << c.name << "\n" << start.err;
        ASSERT_EQ(ReadFile(dir + "/fragdock.msg").rfind("Error\r\n", 0), 0u) << c.name;

        // The message, then the main screen: no editor for a new record comes up, and Esc
        // asks to quit.
        RunResult back = RunFragdock(dir, "wait 30\nkey Enter\nwait 30\n" + std::string(kQuit));
        EXPECT_EQ(back.status, 123) << c.name << "\n" << back.err;
        EXPECT_FALSE(FileExists(dir + "/fragdock.___")) << c.name;
        EXPECT_FALSE(FileExists(dir + "/fragdock.wdb")) << c.name;
    }
}

// A port without network play refuses the IPX start in the game directory fragdock-port made:
// the return says why and records nothing.
TEST(WaddbPlayTimeE2E, AStartThePortRefusedIsNoPlay) {
    const std::string bin = MakeScratchDir("waddb-port-refused-bin");
    const std::string dir = MakeScratchDir("waddb-port-refused");
    WriteHostFile(bin + "/dsda-doom", "#!/bin/sh\necho ran >ran.txt\n", true);
    WriteFile(dir + "/doom2.wad", "");
    RunResult r =
        RunShell(bin, bin,
                 "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin) +
                     " " FRAGDOCK_BINARY_DIR "/fragdock-port " + ShellQuoted(dir) + " dsda-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=0\r\n");
    WriteFile(dir + "/fragdock.ini", Crlf("[GADGETS]\npwad=MAPS.WAD\n"));
    WriteFile(dir + "/MAPS.WAD", Wad({}));  // no level, so no check of its starts

    r = RunFragdock(dir, Script("key ShiftF2\nwait 5000\n"), {},
                    {"COMSPEC=" FRAGDOCK_BINARY_DIR "/fragdock-command"});
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_TRUE(FileExists(dir + "/fragdock.___"));  // written before the start

    const std::string shot = dir + "/../waddb-port-refused.png";
    r = RunFragdock(dir, "wait 30\nshot " + shot + "\nkey Enter\nwait 30\n" + kQuit);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-e2e-port-refused", shot));
    EXPECT_FALSE(FileExists(dir + "/fragdock.___"));
    EXPECT_FALSE(FileExists(dir + "/fragdock.wdb"));
    EXPECT_FALSE(FileExists(dir + "/ran.txt"));
}

struct BrowserCase {
    const char* name;
    std::vector<WadRecord> records;
    std::string actions;             // on the main screen, after the splash
    std::vector<std::string> lines;  // in the settings file written at the start
    int remaining;                   // records left in the database
};

std::vector<WadRecord> Numbered(int n) {
    std::vector<WadRecord> records;
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "WAD%02d", i);
        records.push_back(Record(name, -2, 0));
    }
    return records;
}

// The browser's examples through the main screen: what it chooses is in the settings file
// the next start writes. Each warning about the chosen WAD is dismissed with Esc: were it
// missing, Esc would open the quit question, the start key would not start, and the run fail.
TEST(WaddbWadBrowserE2E, ChoicesReachTheSettingsFile) {
    const std::string db1 = ClickDatabase(0), db2 = ClickDatabase(1);
    // A DOOM WAD starting at E2M3, among others; a DOOM II WAD.
    std::vector<WadRecord> mixed = Numbered(3);
    mixed.push_back(Record("EPISODE", 12, kWadExMyLevels));
    mixed.push_back(Record("MAPS", 6, kWadMapLevels | kWadMoreLevels));
    mixed.push_back(Record("MYMAPS", 0, kWadExMyLevels));
    const BrowserCase cases[] = {
        // Two PgDn from the start with 25 records: record 24; its file holds no level.
        {"page down",
         Numbered(25),
         db1 + "key PgDn\nkey PgDn\nkey Enter\nwait 30\nkey Esc\n",
         {"pwad=C:\\WADS\\WAD24.WAD", "pwad2="},
         25},
        // m jumps to the first name with M: a DOOM II WAD chosen for DOOM warns.
        {"jump",
         mixed,
         db2 + "type m\nwait 30\nkey Enter\nwait 30\nkey Esc\n",
         {"pwad=OLD.WAD", "pwad2=C:\\WADS\\MAPS.WAD"},
         6},
        // The level offered is taken into the level selection.
        {"select button and level",
         mixed,
         db1 + "type e\nwait 30\n" + ClickWadBrowser(WadBrowserPart::kSelect) +
             "wait 30\nkey Enter\n",
         {"pwad=C:\\WADS\\EPISODE.WAD", "episode1=1", "level2=1"},
         6},
        // A click on the selected row chooses it.
        {"click on the selected row",
         Numbered(3),
         db1 + "key Down\n" + ClickWadBrowser(WadBrowserPart::kRow, 1) + "wait 30\nkey Esc\n",
         {"pwad=C:\\WADS\\WAD01.WAD"},
         3},
        // Deleting the only record closes the browser and leaves the field alone.
        {"delete the only record",
         Numbered(1),
         db1 + "key Del\nwait 30\nkey Enter\n",
         {"pwad=OLD.WAD"},
         0},
        // Deleting the selected last record starts the list again at the first.
        {"delete the last record",
         Numbered(3),
         db1 + "key PgDn\nkey Del\nwait 30\nkey Enter\nwait 30\nkey Enter\nwait 30\nkey Esc\n",
         {"pwad=C:\\WADS\\WAD00.WAD"},
         2},
        // Esc chooses nothing.
        {"go back", Numbered(3), db2 + "key Down\nkey Esc\n", {"pwad=OLD.WAD", "pwad2="}, 3},
    };
    int n = 0;
    for (const BrowserCase& c : cases) {
        const std::string dir = MakeGameDir("waddb-browser-" + std::to_string(n++), nullptr,
                                            "pwad=OLD.WAD\nepisode0=1\nlevel0=1\n");
        WriteDatabase(dir, c.records);
        const std::size_t size = ReadFile(dir + "/fragdock.wdb").size();
        RunResult r = RunFragdock(dir, Script(c.actions + "wait 30\nkey ShiftF1\nwait 5000\n"));
        EXPECT_EQ(r.status, 42) << c.name << "\n" << r.err;
        const std::string ini = ReadFile(dir + "/fragdock.ini");
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(ini, line)) << c.name << ": " << line << "\n" << ini;
        }
        EXPECT_EQ(static_cast<int>(ReadDatabase(dir).size()), c.remaining) << c.name;
        EXPECT_EQ(ReadFile(dir + "/fragdock.wdb").size(), size) << c.name;  // never shrinks
    }
}

// A stored path with line ends would add game parameters: the record is damaged, choosing it
// says so, and its path reaches neither the response file nor the settings file.
TEST(WaddbWadBrowserE2E, ARecordWhosePathHasLineEndsIsNotChosen) {
    const std::string dir = MakeGameDir("waddb-browser-damaged", nullptr, "pwad=OLD.WAD\n");
    WadRecord damaged = Record("X", -2, 0);
    std::snprintf(damaged.path, sizeof damaged.path, "X.WAD\r\n-devparm\r\n-warp 31");
    WriteDatabase(dir, {damaged});
    // Enter chooses the record, the next Enter dismisses the "Error".
    RunResult r =
        RunFragdock(dir, Script(ClickDatabase(0) + "key Enter\nwait 30\nkey Enter\nwait 30\n" +
                                "key ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    const std::string rsp = ReadFile(dir + "/fragdock.rsp");
    EXPECT_NE(rsp.find("-file OLD.WAD\r\n"), std::string::npos) << rsp;
    EXPECT_EQ(rsp.find("-devparm"), std::string::npos) << rsp;
    EXPECT_EQ(rsp.find("-warp"), std::string::npos) << rsp;
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_TRUE(HasLine(ini, "pwad=OLD.WAD")) << ini;
    EXPECT_EQ(ini.find("-devparm"), std::string::npos) << ini;
}

}  // namespace
