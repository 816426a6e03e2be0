// The demo format chosen on the main screen, through the real Debian ports' wrappers: each port
// records at it, and the demo notice names it. Headless, with SDL's dummy drivers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/demo_formats.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"
#include "tests/support/real_port.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
constexpr const char* kGames = "/usr/games";

bool AnyInstalled(const char*) {
    return true;
}

// Starts fragdock in `dir` (a demo to record, MAP01) and stops it `grace` seconds after the
// port's output shows `until`, or when it ends. Returns the programs' output.
std::string RecordFromTheMainScreen(const std::string& root, const std::string& dir,
                                    const std::string& until, int grace) {
    WriteFile(root + "/script", "key 32\nkey ShiftF1\nwait 30000\n");
    const std::string out = ShellQuoted(root + "/out.txt");
    const std::string line =
        StartFragdockLine(dir, root + "/script", root + "/home", ">" + out + " 2>&1") +
        "i=0; while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do\n"
        "  grep -q -F -e " +
        ShellQuoted(until) + " " + out + " && { sleep " + std::to_string(grace) +
        "; break; }; sleep 0.1; i=$((i + 1)); done\n"
        "kill -TERM $pid 2>/dev/null; wait $pid\n";
    RunShell(root, root, "{\n" + line + "}");
    return ReadFile(root + "/out.txt");
}

TEST(ToolsRealPortDemoFormat, EachPortRecordsTheChosenFormatAndTheNoticeNamesIt) {
    if (!fs::exists(kFreedoom2)) {
        GTEST_SKIP() << "freedoom not installed";
    }
    const struct {
        const char* port;
        const char* format;  // demo_format=; the port's own default for ""
        int version;
        const char* firstLine;
        const char* compatibility;  // the notice's line; null: a vanilla header alone
    } cases[] = {
        {"woof", "vanilla", 109, "Recorded with version 1.9", "Compatibility: -complevel vanilla"},
        {"woof", "boom", 202, "Recorded with version 202 (Boom 2.02)",
         "Compatibility: -complevel 9"},
        {"woof", "mbf", 203, "Recorded with version 203 (MBF)", "Compatibility: -complevel 11"},
        {"woof", "mbf21", 221, "Recorded with version 221 (MBF21)", "Compatibility: -complevel 21"},
        {"woof", "", 221, "Recorded with version 221 (MBF21)", "Compatibility: -complevel 21"},
        {"dsda-doom", "vanilla", 109, "Recorded with version 1.9", "Compatibility: -complevel 2"},
        {"dsda-doom", "boom", 202, "Recorded with version 202 (Boom 2.02)",
         "Compatibility: -complevel 9"},
        {"dsda-doom", "mbf", 203, "Recorded with version 203 (MBF)",
         "Compatibility: -complevel 11"},
        {"dsda-doom", "mbf21", 221, "Recorded with version 221 (MBF21)",
         "Compatibility: -complevel 21"},
        {"dsda-doom", "", 109, "Recorded with version 1.9", "Compatibility: -complevel 2"},
        // One format only: the choice is dropped with a line.
        {"chocolate-doom", "boom", 109, "Recorded with version 1.9", nullptr},
    };
    const std::string root = MakeScratchDir("real-port-demo-format");
    fs::create_directories(root + "/home");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.format);
        if (RealPortMissing(c.port)) {
            continue;
        }
        const std::string dir = root + "/" + c.port;
        if (!fs::exists(dir)) {
            RunResult made = MakeRealPortDir(root, dir, c.port);
            ASSERT_EQ(made.status, 0) << made.err;
            WriteFile(dir + "/fragdock.cfg", "[Music]\r\nDevice=0\r\n");
        }
        const std::string name = std::string("F") + (c.format[0] != '\0' ? c.format : "DEF");
        // The smallest buffer ends chocolate-doom's recording by itself.
        WriteFile(dir + "/fragdock.ini",
                  "[GADGETS]\r\nepisode0=1\r\nlevel0=1\r\nrecdemo=1\r\nrecdemo_s=" + name +
                      "\r\nmaxdemo_s=1\r\n" +
                      (c.format[0] != '\0' ? "demo_format=" + std::string(c.format) + "\r\n" : ""));
        // DSDA says nothing when the level starts: it is given the time to get there.
        const bool dsda = c.port == std::string("dsda-doom");
        const std::string said = RecordFromTheMainScreen(
            root, dir, dsda ? "Using data file directory" : "P_SetupLevel", dsda ? 4 : 1);
        SCOPED_TRACE(said);
        std::vector<uint8_t> bytes = ReadAll(dir + "/" + name + ".lmp");
        ASSERT_FALSE(bytes.empty());
        const size_t ends = bytes.size() < kDemoEndBytes ? bytes.size() : kDemoEndBytes;
        DemoInfo info;
        PortDemo port;
        const int read = ReadPortDemo(bytes.data(), ends, bytes.data() + bytes.size() - ends, ends,
                                      bytes.size(), info, port);
        EXPECT_EQ(info.version, c.version);
        char lines[kPortNoticeLines][kDemoNoticeLineSize] = {};
        if (c.compatibility != nullptr) {
            ASSERT_EQ(read, 1);
            const int count =
                FormatPortDemoNotice(info, port, "MAP01", "", "", AnyInstalled, lines);
            ASSERT_GT(count, kDemoNoticeLines);
            EXPECT_STREQ(lines[kDemoNoticeLines], c.compatibility);
        } else {
            ASSERT_EQ(read, 2);
            FormatDemoNotice(info, "MAP01", "", "", lines);
        }
        EXPECT_STREQ(lines[0], c.firstLine);
        if (c.port == std::string("chocolate-doom")) {
            EXPECT_NE(said.find("chocolate-doom records demos in one format only; -complevel boom "
                                "dropped"),
                      std::string::npos);
        }
    }
}

}  // namespace
