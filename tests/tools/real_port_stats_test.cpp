// The real Debian ports' per-level statistics, headless with SDL's dummy drivers, in game
// directories made by fragdock-port: what each writes is read as it writes it, and a game
// started from fragdock's main screen reaches the WAD's level results and its record editor.
// A port that is not installed is skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/level_stats.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/exit_map.h"
#include "tests/support/golden.h"
#include "tests/support/host_shell.h"
#include "tests/support/main_layout.h"
#include "tests/support/real_port.h"
#include "tests/support/waddb.h"
#include "waddb/record_file.h"
#include "waddb/wad_record.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kGames = "/usr/games";
constexpr const char* kQuit = "key Esc\nwait 30\nkey Enter\nwait 5000\n";

std::string Installed(const char* port) {
    return std::string(kGames) + "/" + port;
}

class ToolsRealPortStats : public testing::Test {
protected:
    void SetUp() override {
        root_ = MakeScratchDir(std::string("real-port-stats-") +
                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ + "/home");
    }

    // A game directory of Freedoom's DOOM II for `port`, with the add-on EXIT.WAD.
    std::string MakeDir(const std::string& port) {
        std::string dir = root_ + "/" + port;
        RunResult r = MakeRealPortDir(root_, dir, port);
        EXPECT_EQ(r.status, 0) << r.err;
        WriteFile(dir + "/EXIT.WAD", exit_map::Wad());
        WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        return dir;
    }

    std::string Env() const {
        return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + ShellQuoted(root_ + "/home");
    }

    std::string root_;
};

std::string Show(const LevelStat& s) {
    return std::string(s.level) + " " + std::to_string(s.timeCs) + " K" + std::to_string(s.kills) +
           "/" + std::to_string(s.totalKills) + " I" + std::to_string(s.items) + "/" +
           std::to_string(s.totalItems) + " S" + std::to_string(s.secrets) + "/" +
           std::to_string(s.totalSecrets);
}

// Each port plays a demo of standing in the exit room with its statistics switch, and ends
// with it: the file it wrote is read as the level it counted. statdump keeps whole seconds.
TEST_F(ToolsRealPortStats, WhatEachPortWritesIsReadAsTheLevelItCounted) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    struct Case {
        const char* port;
        const char* option;
        const char* file;
        const char* level;
    } cases[] = {
        {"chocolate-doom", "-statdump statdump.txt", "statdump.txt", "MAP01 300 K0/1 I0/1 S0/0"},
        {"crispy-doom", "-levelstat", "levelstat.txt", "MAP01 369 K0/1 I0/1 S0/0"},
        {"woof", "-levelstat", "levelstat.txt", "MAP01 369 K0/1 I0/1 S0/0"},
        {"dsda-doom", "-levelstat", "levelstat.txt", "MAP01 369 K0/1 I0/1 S0/0"},
    };
    for (const Case& c : cases) {
        if (RealPortMissing(c.port)) {
            continue;
        }
        std::string dir = MakeDir(c.port);
        WriteFile(dir + "/EXIT.LMP", exit_map::Demo());
        RunResult r = RunShell(root_, dir,
                               Env() +
                                   " timeout 60 ./DOOM2.EXE -nosound -file EXIT.WAD "
                                   "-playdemo EXIT.LMP " +
                                   c.option + " </dev/null");
        std::string text = ReadFile(dir + "/" + c.file);
        SCOPED_TRACE(std::string(c.port) + "\n" + r.out + r.err + "\n" + text);
        EXPECT_EQ(r.status, 0);
        LevelStat stats[4];
        int n = ReadLevelStats(text.data(), text.size(), true, stats, 4);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(Show(stats[0]), c.level);
    }
}

// A game started from the main screen, with EXIT.WAD, by the wrapper of a port that ends
// cleanly on an interrupt (the Chocolate and Crispy ports die of it without writing): the
// level finished reaches EXIT's level results at the next start, and the record editor's
// Levels button in the WAD database shows it.
TEST_F(ToolsRealPortStats, AGamesLevelsReachTheRecordAndItsEditor) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    for (const char* port : {"woof", "dsda-doom"}) {
        if (RealPortMissing(port)) {
            continue;
        }
        std::string dir = MakeDir(port);
        SCOPED_TRACE(port);
        WriteFile(dir + "/fragdock.ini",
                  "[GADGETS]\r\nskill2=1\r\nepisode0=1\r\nlevel0=1\r\n"
                  "nomouse=1\r\npwad=EXIT.WAD\r\n");
        {
            WadRecord r{};
            std::strcpy(r.name, "EXIT");
            std::strcpy(r.path, "EXIT.WAD");
            std::strcpy(r.description, "One room");
            r.level = 0;
            r.flags = kWadMapLevels;
            WriteWadDatabase(dir + "/fragdock.wdb", {r});
        }
        WriteFile(root_ + "/script", "key 32\nkey ShiftF1\nwait 60000\n");
        // The level ends by itself after four seconds of play; the port is interrupted once it
        // has had twenty (its start-up included, slow on a loaded machine).
        const std::string binary = Installed(port);
        RunResult game = RunShell(
            root_, root_,
            "(cd " + ShellQuoted(dir) +
                " && FRAGDOCK_VIDEO=headless FRAGDOCK_SCRIPT=" + ShellQuoted(root_ + "/script") +
                " " + Env() + " exec " FRAGDOCK_BINARY_DIR "/fragdock </dev/null >" +
                ShellQuoted(root_ + "/out.txt") +
                " 2>&1) & pid=$!\n"
                "i=0; game=\n"
                "while [ $i -lt 600 ] && [ -z \"$game\" ] && kill -0 $pid 2>/dev/null; do\n"
                "  for p in /proc/[0-9]*; do\n"
                "    [ \"$(readlink $p/cwd)\" = " +
                ShellQuoted(dir) +
                " ] &&\n"
                "      [ \"$(tr '\\0' ' ' <$p/cmdline | cut -d' ' -f1)\" = " +
                ShellQuoted(binary) +
                " ] && game=${p#/proc/}\n"
                "  done 2>/dev/null\n"
                "  sleep 0.1; i=$((i + 1))\n"
                "done\n"
                "[ -n \"$game\" ] && { sleep 20; kill -INT $game; }\n"
                "i=0; while [ $i -lt 300 ] && kill -0 $pid 2>/dev/null; do sleep 0.1; "
                "i=$((i + 1)); done\n"
                "kill -TERM $pid 2>/dev/null; wait $pid; echo status $?; echo "
                "game=${game:-none}\n");
        SCOPED_TRACE(game.out + game.err + ReadFile(root_ + "/out.txt"));
        ASSERT_EQ(game.out.find("game=none"), std::string::npos) << "the port never ran";
        ASSERT_TRUE(fs::exists(dir + "/levelstat.txt"));

        // The next start accounts the run, its level with it, and removes the port's file.
        RunResult next = RunFragdock(dir, std::string("key 32\nwait 300\n") + kQuit);
        EXPECT_EQ(next.status, 123) << next.err;
        EXPECT_FALSE(fs::exists(dir + "/levelstat.txt"));
        EXPECT_NE(
            ReadFile(dir + "/fragdock.wls").find("EXIT\tMAP01\t1\t369\t369\t0\t1\t0\t1\t0\t0\r\n"),
            std::string::npos)
            << ReadFile(dir + "/fragdock.wls");

        // The day and time played stand in the browser's row behind the editor: fixed, so that
        // the picture does not change with the day of the run.
        {
            RecordFile* f =
                RecordFile::Open((dir + "/fragdock.wdb").c_str(), kWadKeyLength, kWadRecordSize);
            ASSERT_NE(f, nullptr);
            char key[kWadKeySize];
            uint8_t data[kWadRecordSize];
            ASSERT_EQ(RecordFile::Count(f), 1);
            RecordFile::ReadAt(f, 0, key, data);
            WadRecord r{};
            DecodeWadRecord(data, r);
            EXPECT_EQ(r.timesPlayed, 1);
            r.lastDay = 5;
            r.lastMonth = 3;
            r.lastYear = 95;
            r.playingTime = 60;
            EncodeWadRecord(r, data);
            RecordFile::WriteAt(f, 0, key, data);
            RecordFile::Close(f);
        }
        // The WAD database ("?" beside the first add-on), Space on the record, "Levels".
        const std::string shot = root_ + "/" + port + "-levels.png";
        RunFragdock(
            dir, "key 32\nwait 300\n" + ClickMainButton("?", 1) + "wait 300\nkey 32\nwait 300\n" +
                     ClickRecordEditor(RecordEditorPart::kLevels) + "wait 300\nshot " + shot +
                     "\nkey Esc\nwait 30\nkey Esc\n"
                     "wait 30\nkey Esc\nwait 30\n" +
                     kQuit);
        EXPECT_TRUE(MatchesGoldenFile("waddb/waddb-e2e-record-editor-levels", shot));
    }
}

}  // namespace
