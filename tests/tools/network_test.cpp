// The network programs fragdock-port writes (IPXSETUP.EXE, SERSETUP.EXE): first with a stand-in
// port whose search answers from a file, then two real Fragdocks starting real ports that play
// one game with each other on loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

// A stand-in port: -localsearch prints the table the test left in lan-PORT.txt beside the bin
// folder, as the real one prints what the local network answered (an address on the default
// port without its port) (lan-PORT-later.txt from the
// second search on, when there is one); a host of a game stays up when STAND_IN_HOSTS_ON is
// set; otherwise it echoes.
constexpr const char* kStandInPort =
    "#!/bin/sh\n"
    "port=2342 prev= lan=${0%/*}/..\n"
    "for a in \"$@\"; do [ \"$prev\" = -port ] && port=$a; prev=$a; done\n"
    "case \" $* \" in\n"
    "*' -localsearch '*)\n"
    "    echo 'Searching for servers on local LAN ...'\n"
    "    if [ -e \"$lan/searched-$port\" ] && [ -e \"$lan/lan-$port-later.txt\" ]; then\n"
    "        cat \"$lan/lan-$port-later.txt\"\n"
    "    else\n"
    "        : >\"$lan/searched-$port\"; cat \"$lan/lan-$port.txt\" 2>/dev/null\n"
    "    fi\n"
    "    exit 0 ;;\n"
    "*' -query '*) exit 1 ;;\n"
    "esac\n"
    "echo \"ran ${0##*/}\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
    "case \" $* \" in *' -privateserver '*) [ -n \"$STAND_IN_HOSTS_ON\" ] && exec sleep 30 ;; "
    "esac\n"
    "exit 0\n";

// Lines of the real search's table.
std::string Lan(const std::vector<std::string>& servers) {
    std::string table =
        "\nPing Address           Players Description\n"
        "======================================================================\n";
    for (const std::string& server : servers) {
        table += server + "\n";
    }
    return table;
}

class ToolsNetworkScript : public HostFolderTest {
protected:
    void SetUp() override {
        MakeRoot("network");
        WriteHostFile(bin_ / "chocolate-doom", kStandInPort, true);
        WriteHostFile(game_ / "doom2.wad", "");
        RunResult r = RunShell(root_.string(), root_.string(),
                               "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) + " " +
                                   FRAGDOCK_BINARY_DIR "/fragdock-port " +
                                   ShellQuoted(game_.string()) + " chocolate-doom");
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // The wrapper's run, the random number of a game it hosts written as "#N".
    RunResult Wrapper(const std::string& line, const std::string& env) {
        RunResult run =
            RunShell(root_.string(), game_.string(),
                     "env -u FRAGDOCK_NET_JOIN -u FRAGDOCK_NET_PORT " + env + " ./" + line);
        std::string out;
        for (const std::string& arg : Lines(run.out)) {
            size_t mark = arg.rfind(" #");
            bool numbered = mark != std::string::npos && mark + 2 < arg.size() &&
                            arg.find_first_not_of("0123456789", mark + 2) == std::string::npos;
            out += (numbered ? arg.substr(0, mark) + " #N" : arg) + "\n";
        }
        run.out = out;
        return run;
    }
};

// The port's part of every start, and the host's options for a game of that name.
const std::vector<std::string> kCommon = {
    "ran chocolate-doom", "-iwad",    "doom2.wad", "-config", "default.cfg", "-extraconfig",
    "chocolate-doom.cfg", "-savedir", "."};
std::vector<std::string> Started(std::vector<std::string> more) {
    std::vector<std::string> all = kCommon;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
std::vector<std::string> Host(const std::string& kind, const std::string& nodes,
                              std::vector<std::string> more) {
    std::vector<std::string> all = {"-privateserver", "-servername", kind, "-nodes", nodes};
    all.insert(all.end(), more.begin(), more.end());
    return Started(all);
}

constexpr const char* kIpx2 = "Fragdock IPX game of DOOM II for 2 players";
constexpr const char* kIpx3 = "Fragdock IPX game of DOOM II for 3 players";
constexpr const char* kSerial = "Fragdock serial game of DOOM II";

TEST_F(ToolsNetworkScript, StartsJoinTheGameTheyFindElseHostOne) {
    // Games on socket 16: only the last is a waiting IPX game for three with room.
    WriteHostFile(root_ / "lan-16.txt",
                  Lan({std::string("  12 10.0.0.4:16          1/4 (doom2) (game running) ") + kIpx3,
                       std::string("   3 10.0.0.5:16          3/4 (doom2) ") + kIpx3,
                       std::string("   3 10.0.0.6:16          1/4 (doom2) ") + kIpx2,
                       std::string("   3 10.0.0.9:16          1/4 (doom2) ") + kSerial,
                       std::string("   3 10.0.0.8:16          1/4 (doom2) ") + kIpx3 + " (old)",
                       std::string("  40 10.0.0.7:16          2/4 (doom2) ") + kIpx3}));
    // Serial games on the default port, which the table shows without the port: one waiting,
    // one IPX game.
    WriteHostFile(root_ / "lan-2342.txt",
                  Lan({std::string("   3 10.0.1.1             1/4 (doom2) ") + kIpx2,
                       std::string("   3 10.0.1.2             1/4 (doom2) ") + kSerial}));

    struct Case {
        std::string line;
        std::string env;
        std::vector<std::string> args;
        std::vector<std::string> said;  // what standard error must hold
    } cases[] = {
        {"IPXSETUP.EXE -nodes 3 -port 16 -deathmatch",
         "",
         Started({"-connect", "10.0.0.7:16", "-nodes", "3", "-port", "16", "-deathmatch"}),
         {"joining the Fragdock IPX game of DOOM II for 3 players at 10.0.0.7:16"}},
        // Nothing waits on this socket: the start hosts and says where it is.
        {"IPXSETUP.EXE -nodes 2 -port 17",
         "",
         Host(std::string(kIpx2) + " #N", "2", {"-nodes", "2", "-port", "17"}),
         {"hosting a Fragdock IPX game of DOOM II for 2 players at ", ":17;"}},
        // Two players and the default socket when the response file names neither.
        {"IPXSETUP.EXE -skill 2",
         "",
         Started({"-connect", "10.0.1.1:2342", "-skill", "2"}),
         {"for 2 players at 10.0.1.1:2342"}},
        {"IPXSETUP.EXE -nodes 3 -port 16",
         "FRAGDOCK_NET_JOIN=10.0.0.2",
         Started({"-connect", "10.0.0.2", "-nodes", "3", "-port", "16"}),
         {"at 10.0.0.2"}},
        {"IPXSETUP.EXE -nodes 3 -port 16",
         "FRAGDOCK_NET_JOIN=host",
         Host(kIpx3, "3", {"-nodes", "3", "-port", "16"}),
         {"hosting"}},
        {"IPXSETUP.EXE -nodes 2",
         "FRAGDOCK_NET_JOIN=auto",
         Started({"-autojoin", "-nodes", "2"}),
         {}},
        // The game program's mark of a start for one player is not taken from the environment.
        {"IPXSETUP.EXE -nodes 2",
         "FRAGDOCK_NET_JOIN=auto one_player=1",
         Started({"-autojoin", "-nodes", "2"}),
         {}},

        // Serial starts: the serial-line settings are named and dropped.
        {"SERSETUP.EXE -dial 10.0.0.3 -com2 -irq4 -8250 -port 0x2F8 -38400 -skill 3",
         "",
         Started({"-connect", "10.0.0.3:2342", "-skill", "3"}),
         {"-com2 has", "-irq4 has", "-8250 has", "-port 0x2F8 has", "-38400 has"}},
        {"SERSETUP.EXE -dial doom.example:26600",
         "FRAGDOCK_NET_PORT=26601",
         Started({"-connect", "doom.example:26600"}),
         {}},
        {"SERSETUP.EXE -answer -timer 10",
         "",
         Host(kSerial, "2", {"-port", "2342", "-timer", "10"}),
         {"waiting for the other player", "dial "}},
        {"SERSETUP.EXE -answer",
         "FRAGDOCK_NET_PORT=26601",
         Host(kSerial, "2", {"-port", "26601"}),
         {":26601 (or"}},
        // Null modem: the waiting serial game, not the IPX game before it.
        {"SERSETUP.EXE -deathmatch", "", Started({"-connect", "10.0.1.2:2342", "-deathmatch"}), {}},
        {"SERSETUP.EXE",
         "FRAGDOCK_NET_PORT=17",
         Host(std::string(kSerial) + " #N", "2", {"-port", "17"}),
         {}},
        {"SERSETUP.EXE", "FRAGDOCK_NET_JOIN=10.0.0.2:17", Started({"-connect", "10.0.0.2:17"}), {}},
        {"SERSETUP.EXE -dial 10.0.0.3", "one_player=1", Started({"-connect", "10.0.0.3:2342"}), {}},
    };
    for (const Case& c : cases) {
        RunResult run = Wrapper(c.line, c.env);
        EXPECT_EQ(run.status, 0) << c.line;
        EXPECT_EQ(Lines(run.out), c.args) << c.line << " " << c.env;
        for (const std::string& text : c.said) {
            EXPECT_NE(run.err.find(text), std::string::npos) << c.line << ": " << run.err;
        }
    }
}

// Two starts that searched at the same moment both host; the one under the higher number gives
// way to the other while nobody has joined it.
TEST_F(ToolsNetworkScript, OfTwoHostsStartedTogetherOneJoinsTheOther) {
    WriteHostFile(
        root_ / "lan-2342-later.txt",
        Lan({std::string("   3 10.0.2.1             1/4 (doom2) ") + kIpx2 + " #4294967296",
             std::string("   3 10.0.2.2             1/4 (doom2) ") + kIpx2 + " #0"}));
    RunResult run = Wrapper("IPXSETUP.EXE -deathmatch", "STAND_IN_HOSTS_ON=1");
    std::vector<std::string> both = Host(std::string(kIpx2) + " #N", "2", {"-deathmatch"});
    std::vector<std::string> joined = Started({"-connect", "10.0.2.2:2342", "-deathmatch"});
    both.insert(both.end(), joined.begin(), joined.end());
    EXPECT_EQ(Lines(run.out), both);
    EXPECT_NE(run.err.find("hosted at the same moment at 10.0.2.2:2342; joining it"),
              std::string::npos)
        << run.err;
}

TEST_F(ToolsNetworkScript, DialWithoutANumberStartsNothing) {
    for (const char* line : {"SERSETUP.EXE -dial", "SERSETUP.EXE -dial -skill 2"}) {
        RunResult run = Wrapper(line, "");
        EXPECT_EQ(run.status, 1) << line;
        EXPECT_EQ(run.out, "") << line;
        EXPECT_NE(run.err.find("nothing to dial"), std::string::npos) << run.err;
        // Said in Fragdock's window as well, where the start counts as no play.
        EXPECT_EQ(ReadFile((game_ / "fragdock.msg").string()),
                  "Error\r\nNothing to dial: put the other player's host name\r\n"
                  "or address in the phone number of the serial set-up.\r\n")
            << line;
        fs::remove(game_ / "fragdock.msg");
    }
}

// Ports that cannot search themselves find their games with a DOOM port's search; the game's
// title keeps a Heretic game apart from a DOOM II one on the same socket.
TEST_F(ToolsNetworkScript, HereticAndWoofSearchWithADoomPort) {
    struct Case {
        const char* port;
        const char* wad;
        const char* program;
        const char* joins;  // the game it joins of those on the network
    } cases[] = {
        {"chocolate-heretic", "heretic.wad", "HERETIC.EXE", "10.0.3.2:2342"},
        {"woof", "doom2.wad", "DOOM2.EXE", "10.0.3.1:2342"},
    };
    WriteHostFile(root_ / "lan-2342.txt",
                  Lan({std::string("   3 10.0.3.1             1/4 (doom2) ") + kIpx2,
                       "   3 10.0.3.2             1/4 (heretic) Fragdock IPX game of Heretic "
                       "for 2 players"}));
    for (const Case& c : cases) {
        WriteHostFile(bin_ / c.port, kEchoScript, true);  // no search of its own
        fs::path dir = root_ / c.port;
        WriteHostFile(dir / c.wad, "");
        ASSERT_EQ(RunShell(root_.string(), root_.string(),
                           "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) + " " +
                               FRAGDOCK_BINARY_DIR "/fragdock-port " + ShellQuoted(dir.string()) +
                               " " + c.port)
                      .status,
                  0);
        EXPECT_TRUE(fs::exists(dir / c.program)) << c.port;
        RunResult run = RunShell(root_.string(), dir.string(),
                                 "env -u FRAGDOCK_NET_JOIN ./IPXSETUP.EXE -nodes 2");
        std::vector<std::string> args = Lines(run.out);
        ASSERT_GE(args.size(), 1u) << c.port << ": " << run.err;
        EXPECT_EQ(args[0], std::string("ran ") + c.port);
        auto connect = std::find(args.begin(), args.end(), "-connect");
        ASSERT_NE(connect, args.end()) << c.port << ": " << run.out;
        EXPECT_EQ(*(connect + 1), c.joins) << c.port;
    }
}

// A port without network play never starts a game alone.
TEST_F(ToolsNetworkScript, PortsWithoutNetworkPlaySaySoAndFail) {
    WriteHostFile(bin_ / "dsda-doom", kStandInPort, true);
    fs::path dsda = root_ / "dsda";
    WriteHostFile(dsda / "doom2.wad", "");
    ASSERT_EQ(RunShell(root_.string(), root_.string(),
                       "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) + " " +
                           FRAGDOCK_BINARY_DIR "/fragdock-port " + ShellQuoted(dsda.string()) +
                           " dsda-doom")
                  .status,
              0);
    for (const char* line : {"IPXSETUP.EXE -nodes 2", "SERSETUP.EXE -answer", "SERSETUP.EXE"}) {
        RunResult run = RunShell(root_.string(), dsda.string(), std::string("./") + line);
        EXPECT_EQ(run.status, 1) << line;
        EXPECT_EQ(run.out, "") << line;
        EXPECT_NE(run.err.find("dsda-doom has no network game"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile((dsda / "fragdock.msg").string()),
                  "Error\r\ndsda-doom has no network game.\r\n"
                  "To play over the network, set this folder up for chocolate-doom,\r\n"
                  "crispy-doom or woof: fragdock-port DIR PORT.\r\n")
            << line;
        fs::remove(dsda / "fragdock.msg");
    }
}

// ---------------------------------------------------------------------------------------
// Two real Fragdocks and real ports. Inside a network namespace of their own (only loopback)
// the local-network search is tried as a player would use it; without one, the starts name
// each other's address on the machine's loopback.

bool HaveRealPort() {
    return fs::exists("/usr/games/chocolate-doom") &&
           fs::exists("/usr/share/games/doom/freedoom2.wad");
}

// Where the two sides play: on the machine's own loopback, in a network of their own that has
// only loopback (its broadcasts stay there), or as two machines of such a network each.
enum Network { kLoopback, kOwnLoopback, kTwoMachines };

// Run first inside a fresh network namespace (unshare -n).
constexpr const char* kOwnLoopbackSetUp =
    "ip link set lo up && ip route add default dev lo || exit 9\n";
// The second machine is a process in a namespace of its own ($other), cabled to this one.
constexpr const char* kTwoMachinesSetUp =
    "ip link set lo up || exit 9\n"
    "unshare -n sleep 120 &\nother=$!\n"
    "i=0\nwhile [ \"$(readlink /proc/$other/ns/net)\" = \"$(readlink /proc/self/ns/net)\" ]; do\n"
    "    i=$((i + 1)); [ $i -lt 300 ] || exit 9; sleep 0.1\n"
    "done\n"
    "ip link add fdnet0 type veth peer name fdnet1 netns $other &&\n"
    "    ip addr add 10.77.0.1/24 dev fdnet0 && ip link set fdnet0 up &&\n"
    "    ip route add default dev fdnet0 &&\n"
    "    nsenter -t $other -n sh -c 'ip link set lo up && ip addr add 10.77.0.2/24 dev fdnet1 &&\n"
    "        ip link set fdnet1 up && ip route add default dev fdnet1' || { kill $other; exit 9; "
    "}\n";

// Whether this machine lets a test make such a network (root, namespaces, veth).
bool Have(Network network) {
    static int own = -1;
    static int two = -1;
    int& known = network == kTwoMachines ? two : own;
    if (known < 0) {
        std::string probe = network == kTwoMachines
                                ? std::string(kTwoMachinesSetUp) + "kill $other\n"
                                : kOwnLoopbackSetUp;
        known = std::system(
                    ("unshare -n sh -c " + ShellQuoted(probe) + " >/dev/null 2>&1").c_str()) == 0;
    }
    return network == kLoopback || known == 1;
}

// A UDP port of the range these tests own, different for every run of the tests.
int TestPort(int offset) {
    return 26500 + static_cast<int>(getpid() % 100) * 4 + offset;
}

struct Side {
    std::string ini;  // fragdock.ini lines after the header
    std::string env;  // environment entries for its start, "NAME=VALUE ..."
    std::string key;  // the start key of the main screen
};

struct Pair {
    std::string out[2];  // what each side printed, game included
    std::string err[2];
    std::string demo[2];  // the demo each recorded
};

class ToolsNetworkGame : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveRealPort()) {
            GTEST_SKIP() << "chocolate-doom or freedoom not installed";
        }
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = MakeScratchDir(std::string("network-") + info->name());
    }

    // Starts side 0, waits until its game answers on `port`, then starts side 1; both record
    // a demo of 1K, which ends each game after a few seconds of play. On two machines both
    // start at the same moment, each with a network of its own joined by a virtual cable.
    Pair Play(const Side (&sides)[2], int port, Network network) {
        std::string script = network == kOwnLoopback   ? kOwnLoopbackSetUp
                             : network == kTwoMachines ? kTwoMachinesSetUp
                                                       : "";
        std::string start[2];
        for (int i = 0; i < 2; i++) {
            std::string dir = root_ + "/side" + std::to_string(i);
            fs::create_directories(dir);
            fs::create_symlink("/usr/share/games/doom/freedoom2.wad", dir + "/doom2.wad");
            RunResult r =
                RunShell(root_, root_,
                         "env -u FRAGDOCK_PORT_PATH " FRAGDOCK_BINARY_DIR "/fragdock-port " +
                             ShellQuoted(dir) + " chocolate-doom");
            EXPECT_EQ(r.status, 0) << r.err;
            WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=0\r\n");
            WriteFile(dir + "/fragdock.ini",
                      Crlf("[GADGETS]\n" + sides[i].ini + "recdemo=1\nrecdemo_s=NET" +
                           std::to_string(i) + "\nmaxdemo_s=1\n"));
            WriteFile(dir + ".script", Script("key " + sides[i].key + "\nwait 5000\n"));
            start[i] =
                "cd " + ShellQuoted(dir) +
                " && env -u FRAGDOCK_NET_JOIN -u FRAGDOCK_NET_PORT HOME=" + ShellQuoted(root_) +
                " FRAGDOCK_VIDEO=headless FRAGDOCK_SCRIPT=" + ShellQuoted(dir + ".script") +
                " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + sides[i].env +
                " timeout 60 " FRAGDOCK_BINARY_DIR "/fragdock </dev/null >" +
                ShellQuoted(dir + ".out") + " 2>" + ShellQuoted(dir + ".err");
        }
        if (network == kTwoMachines) {
            script += "(" + start[0] + ") &\nfirst=$!\n" + "nsenter -t $other -n sh -c " +
                      ShellQuoted(start[1]) + "\nwait $first\nkill $other\n";
        } else {
            // The other side starts once this one's game answers (or it ended: its own
            // timeout bounds the wait, however slow the machine).
            script += "(" + start[0] + ") &\nfirst=$!\ni=0\n" +
                      "until [ $i -ge 300 ] || ! kill -0 $first 2>/dev/null || "
                      "/usr/games/chocolate-doom -query 127.0.0.1:" +
                      std::to_string(port) +
                      " >/dev/null 2>&1; do sleep 0.2; i=$((i + 1)); done\n(" + start[1] +
                      ")\nwait\n";
        }
        WriteFile(root_ + "/play.sh", script);
        RunResult run = RunShell(
            root_, root_, std::string(network == kLoopback ? "" : "unshare -n ") + "sh ./play.sh");
        EXPECT_EQ(run.status, 0) << run.err;
        Pair pair;
        for (int i = 0; i < 2; i++) {
            std::string dir = root_ + "/side" + std::to_string(i);
            pair.out[i] = ReadFile(dir + ".out");
            pair.err[i] = ReadFile(dir + ".err");
            pair.demo[i] = ReadFile(dir + "/NET" + std::to_string(i) + ".lmp");
        }
        return pair;
    }

    std::string root_;
};

// Both ports played one game of two: each says which player it was, and each demo's header
// has that player as its own, both players in the game, and the game type. The side `host`
// hosted the game, so it is the first player.
void ExpectTwoPlayerGame(const Pair& pair, int deathmatch, int host = 0) {
    for (int i = 0; i < 2; i++) {
        const int player = i == host ? 0 : 1;
        std::string said = "player " + std::to_string(player + 1) + " of 2 (2 nodes)";
        EXPECT_NE(pair.out[i].find(said), std::string::npos) << "side " << i << ":\n"
                                                             << pair.out[i] << pair.err[i];
        ASSERT_GE(pair.demo[i].size(), 13u) << "side " << i << ":\n" << pair.err[i];
        const std::string& header = pair.demo[i];
        EXPECT_EQ(header[0], 109) << i;         // the version the port records
        EXPECT_EQ(header[4], deathmatch) << i;  // game type
        EXPECT_EQ(header[8], player) << i;      // the recording player
        EXPECT_EQ(header.substr(9, 4), std::string("\1\1\0\0", 4)) << i;  // players in game
    }
}

TEST_F(ToolsNetworkGame, IpxDeathmatchFindsTheHostOnTheLocalNetwork) {
    const int port = TestPort(0);
    const bool isolated = Have(kOwnLoopback);
    const std::string ini =
        "players0=1\nport=1\nport_str=" + std::to_string(port) + "\ndeathmatch=1\n";
    // Without a network of its own the search would reach the machine's real network, so the
    // starts name each other instead.
    const Side sides[2] = {
        {ini, isolated ? "" : "FRAGDOCK_NET_JOIN=host", "ShiftF2"},
        {ini, isolated ? "" : "FRAGDOCK_NET_JOIN=127.0.0.1:" + std::to_string(port), "ShiftF2"}};
    Pair pair = Play(sides, port, isolated ? kOwnLoopback : kLoopback);
    ExpectTwoPlayerGame(pair, 1);
    EXPECT_NE(pair.err[0].find("hosting a Fragdock IPX game of DOOM II for 2 players at "),
              std::string::npos)
        << pair.err[0];
    EXPECT_NE(pair.err[1].find("joining the Fragdock IPX game of DOOM II for 2 players at "
                               "127.0.0.1:" +
                               std::to_string(port)),
              std::string::npos)
        << pair.err[1];
}

TEST_F(ToolsNetworkGame, IpxCooperativeJoinsTheNamedAddress) {
    const int port = TestPort(1);
    const std::string ini = "players0=1\nport=1\nport_str=" + std::to_string(port) + "\n";
    const Side sides[2] = {{ini, "FRAGDOCK_NET_JOIN=host", "ShiftF2"},
                           {ini, "FRAGDOCK_NET_JOIN=127.0.0.1:" + std::to_string(port), "ShiftF2"}};
    ExpectTwoPlayerGame(Play(sides, port, Have(kOwnLoopback) ? kOwnLoopback : kLoopback), 0);
}

TEST_F(ToolsNetworkGame, NullModemOnBothSides) {
    const int port = TestPort(2);
    const bool isolated = Have(kOwnLoopback);
    const std::string udp = "FRAGDOCK_NET_PORT=" + std::to_string(port);
    const Side sides[2] = {
        {"nullmodem=1\n", isolated ? udp : udp + " FRAGDOCK_NET_JOIN=host", "ShiftF3"},
        {"nullmodem=1\n",
         isolated ? udp : udp + " FRAGDOCK_NET_JOIN=127.0.0.1:" + std::to_string(port), "ShiftF3"}};
    Pair pair = Play(sides, port, isolated ? kOwnLoopback : kLoopback);
    ExpectTwoPlayerGame(pair, 0);
    EXPECT_NE(pair.err[0].find("waiting for the other player"), std::string::npos) << pair.err[0];
}

TEST_F(ToolsNetworkGame, DialReachesTheOneWaitingForTheCall) {
    const int port = TestPort(3);
    const Side sides[2] = {
        {"answer=1\ndeathmatch=1\n", "FRAGDOCK_NET_PORT=" + std::to_string(port), "ShiftF3"},
        {"dial=1\ndial_phone=127.0.0.1:" + std::to_string(port) + "\n", "", "ShiftF3"}};
    Pair pair = Play(sides, port, Have(kOwnLoopback) ? kOwnLoopback : kLoopback);
    ExpectTwoPlayerGame(pair, 1);
    EXPECT_NE(pair.err[0].find("they dial "), std::string::npos) << pair.err[0];
}

}  // namespace

namespace {

// Two players on two machines press the start at the same moment: both find nothing and host,
// and one gives way to the other, so that one game of two is played. On the default port (no
// "Port" set) the search's table shows the hosts without their port.
class ToolsSameMoment : public ToolsNetworkGame {
protected:
    void Meet(const std::string& ini, int port) {
        if (!Have(kTwoMachines)) {
            GTEST_SKIP() << "no network namespaces with a virtual cable on this machine";
        }
        const Side sides[2] = {{ini, "", "ShiftF2"}, {ini, "", "ShiftF2"}};
        Pair pair = Play(sides, port, kTwoMachines);
        const std::string gaveWay = "hosted at the same moment at ";
        const bool first = pair.err[0].find(gaveWay) != std::string::npos;
        const bool second = pair.err[1].find(gaveWay) != std::string::npos;
        EXPECT_NE(first, second) << pair.err[0] << "\n" << pair.err[1];
        ExpectTwoPlayerGame(pair, 0, first ? 1 : 0);
    }
};

TEST_F(ToolsSameMoment, IpxStartsOnTwoMachinesMeet) {
    const int port = TestPort(0);
    Meet("players0=1\nport=1\nport_str=" + std::to_string(port) + "\n", port);
}

TEST_F(ToolsSameMoment, IpxStartsOnTwoMachinesMeetOnTheDefaultPort) {
    Meet("players0=1\n", 2342);
}

// Starts with nothing set use the port players use: the second finds the first's game there.
TEST_F(ToolsNetworkGame, StartsWithNothingSetFindEachOtherOnTheDefaultPort) {
    if (!Have(kOwnLoopback)) {
        GTEST_SKIP() << "no network namespace of its own: the search would reach the network";
    }
    struct Case {
        const char* name;
        const char* ini;
        const char* key;
        const char* joining;  // what the second side says
    } cases[] = {
        {"ipx", "players0=1\n", "ShiftF2",
         "joining the Fragdock IPX game of DOOM II for 2 players at 127.0.0.1:2342"},
        {"null_modem", "nullmodem=1\n", "ShiftF3",
         "joining the Fragdock serial game of DOOM II at 127.0.0.1:2342"},
    };
    const std::string root = root_;
    for (const Case& c : cases) {
        root_ = root + "/" + c.name;
        const Side sides[2] = {{c.ini, "", c.key}, {c.ini, "", c.key}};
        Pair pair = Play(sides, 2342, kOwnLoopback);
        ExpectTwoPlayerGame(pair, 0);
        EXPECT_NE(pair.err[1].find(c.joining), std::string::npos) << c.name << ": " << pair.err[1];
    }
}

}  // namespace
