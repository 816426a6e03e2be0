#include "tools/port/network.h"

#include <initializer_list>
#include <utility>

namespace {

// What each port can do over the network. The ports share one network protocol, so a game
// hosted by one shows in the search of another; Heretic ports and woof cannot search
// themselves and use a DOOM port of the same family when one is installed.
struct NetworkPort {
    const char* name;         // as fragdock-port knows it
    bool playsOverNetwork;    // false: the port has no network game at all
    const char* searches[3];  // programs whose -localsearch lists the local games, best first
};

const NetworkPort kNetworkPorts[] = {
    {"chocolate-doom", true, {"chocolate-doom", "crispy-doom", nullptr}},
    {"crispy-doom", true, {"crispy-doom", "chocolate-doom", nullptr}},
    {"chocolate-heretic", true, {"chocolate-doom", "crispy-doom", nullptr}},
    {"crispy-heretic", true, {"crispy-doom", "chocolate-doom", nullptr}},
    {"woof", true, {"chocolate-doom", "crispy-doom", nullptr}},
    {"dsda-doom", false, {nullptr, nullptr, nullptr}},
    {"dsda-heretic", false, {nullptr, nullptr, nullptr}},
};

// The port a network game has always had.
constexpr const char* kDefaultUdpPort = "2342";

const NetworkPort* FindNetworkPort(const std::string& name) {
    for (const NetworkPort& port : kNetworkPorts) {
        if (name == port.name) {
            return &port;
        }
    }
    return nullptr;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// `text` with every "@NAME@" of `names` replaced by the value beside it.
std::string Fill(std::string text,
                 std::initializer_list<std::pair<const char*, std::string>> names) {
    for (const auto& [name, value] : names) {
        const std::string key = std::string("@") + name + "@";
        for (size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

// The first installed program that can search for the port's games, "" when none is.
std::string SearchProgram(const std::string& portName, ProgramFinder find) {
    const NetworkPort* port = FindNetworkPort(portName);
    if (port == nullptr) {
        return "";
    }
    for (const char* name : port->searches) {
        if (name != nullptr) {
            std::string path = find(name);
            if (!path.empty()) {
                return path;
            }
        }
    }
    return "";
}

// A port without network play says so rather than starting a game for one.
std::string Refusal(const char* program, const std::string& portName) {
    return Fill(R"sh(# @PORT@ has no network game: say so instead of starting a game alone, in
# Fragdock's window too (fragdock.msg), where the start counts as no play.
echo "@PROGRAM@: @PORT@ has no network game; port this game directory to chocolate-doom," \
    "crispy-doom or woof (fragdock-port DIR PORT) to play over the network" >&2
printf 'Error\r\n%s\r\n%s\r\n%s\r\n' "@PORT@ has no network game." \
    "To play over the network, set this folder up for chocolate-doom," \
    "crispy-doom or woof: fragdock-port DIR PORT." >fragdock.msg
exit 1
)sh",
                {{"PROGRAM", program}, {"PORT", portName}});
}

// Shell functions both network programs use. find_game prints the address of a game named
// $kind on UDP port $port that waits for players and has room for one more of $nodes (and,
// given a number, was started under a lower one); the search runs for a moment only, as
// answers on a local network come at once. host_game hosts; when the start searched first,
// another start may have searched at the same moment and hosted too, so while nobody has
// joined, the game started under the higher random number gives way and joins the other.
const char* const kCommon = R"sh(search=@SEARCH@
# An awk rule that puts a table line's address in at, and skips any other line: the ports
# write an address with its port, but a game on the default port without one.
at_address='$2 !~ /^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+(:[0-9]+)?$/ { next }
    { at = $2 ~ /:/ ? $2 : $2 ":@UDPPORT@" }
'
find_game() {
    [ -n "$search" ] || return 0
    timeout -k 1 1.5 stdbuf -oL "$search" -localsearch -port "$port" 2>/dev/null </dev/null |
        awk -v kind="$kind" -v nodes="$nodes" -v below="${1-}" "$at_address"'
            split($3, count, "/") == 2 && !/\(game running\)/ && count[1] + 0 < nodes + 0 {
                line = $0; id = 0
                if (match(line, / #[0-9]+$/)) {
                    id = substr(line, RSTART + 2) + 0; line = substr(line, 1, RSTART - 1)
                }
                if (substr(line, length(line) - length(kind)) == " " kind &&
                    (below == "" || id < below + 0)) { print at; exit }
            }'
}
# Whether someone has joined the game this machine hosts, or it has begun.
joined() {
    timeout -k 1 1.5 stdbuf -oL "$search" -query "127.0.0.1:$port" 2>/dev/null </dev/null |
        awk "$at_address"'split($3, count, "/") == 2 &&
            (count[1] + 0 > 1 || /\(game running\)/) { found = 1 } END { exit !found }'
}
# The address others reach this machine at: its first network address, else its name.
host_address() {
    set -- $(hostname -I 2>/dev/null)
    [ -n "$1" ] && echo "$1" || hostname
}
# The game to join: FRAGDOCK_NET_JOIN=ADDRESS names it, "host" hosts at once, "auto" leaves
# the search to the port; else the local network is searched.
choose_game() {
    searched=
    case ${FRAGDOCK_NET_JOIN-} in
    "") at=$(find_game); searched=$search ;;
    host) at= ;;
    auto) @START@ -autojoin "$@" ;;
    *) at=$FRAGDOCK_NET_JOIN ;;
    esac
}
# host_game ARGS: hosts the game for $nodes named $kind, the port given ARGS.
host_game() {
    if [ -z "${searched-}" ]; then
        @START@ -privateserver -servername "$kind" -nodes "$nodes" "$@"
    fi
    id=$(od -An -N4 -tu4 /dev/urandom | tr -dc 0-9)
    (@START@ -privateserver -servername "$kind #$id" -nodes "$nodes" "$@") &
    game=$!
    trap 'kill $game 2>/dev/null' INT TERM HUP
    while sleep 1 && kill -0 "$game" 2>/dev/null && ! joined; do
        other=$(find_game "$id")
        if [ -n "$other" ]; then
            kill "$game" 2>/dev/null
            wait "$game"
            trap - INT TERM HUP
            echo "$me: another $kind was hosted at the same moment at $other; joining it" >&2
            @START@ -connect "$other" "$@"
        fi
    done
    wait "$game"
}
)sh";

}  // namespace

std::string IpxSetupScript(const std::string& portName, const std::string& title,
                           const std::string& start, ProgramFinder find) {
    const NetworkPort* port = FindNetworkPort(portName);
    if (port != nullptr && !port->playsOverNetwork) {
        return Refusal("IPXSETUP", portName);
    }
    // IPX games become the port's network game over UDP: the IPX socket is the UDP port, and
    // -nodes, -deathmatch, -altdeath and -timer mean the same there.
    const char* const kIpx =
        R"sh(# An IPX game: joins a waiting game of the same kind (socket, players) on the local
# network, else hosts one and waits for the others.
me=IPXSETUP nodes=2 port=@UDPPORT@ prev=
for a in "$@"; do
    case $prev in
    -nodes) nodes=$a ;;
    -port) port=$a ;;
    esac
    prev=$a
done
kind="Fragdock IPX game of @TITLE@ for $nodes players"
@COMMON@choose_game "$@"
if [ -n "$at" ]; then
    echo "IPXSETUP: joining the $kind at $at" >&2
    @START@ -connect "$at" "$@"
fi
address=$(host_address)
echo "IPXSETUP: hosting a $kind at $address:$port; the others start the same IPX" \
    "game (or set FRAGDOCK_NET_JOIN=$address:$port)" >&2
host_game "$@"
)sh";
    return Fill(kIpx, {{"COMMON", kCommon},
                       {"SEARCH", Quoted(SearchProgram(portName, find))},
                       {"UDPPORT", kDefaultUdpPort},
                       {"TITLE", title},
                       {"START", start}});
}

std::string SerSetupScript(const std::string& portName, const std::string& title,
                           const std::string& start, ProgramFinder find) {
    const NetworkPort* port = FindNetworkPort(portName);
    if (port != nullptr && !port->playsOverNetwork) {
        return Refusal("SERSETUP", portName);
    }
    // Serial and modem games for two over UDP: "Dial" joins the game at the address given as
    // the number, "Wait for call" hosts one, a null-modem start joins a waiting one on the
    // local network or else hosts it. The serial-line settings have no counterpart.
    const char* const kSerial =
        R"sh(# A serial game for two: -dial HOST[:PORT] joins the game there, -answer hosts one,
# neither (null modem) joins a waiting one on the local network, else hosts it.
# FRAGDOCK_NET_PORT: the UDP port (@UDPPORT@).
me=SERSETUP nodes=2 port=${FRAGDOCK_NET_PORT:-@UDPPORT@} mode=nullmodem number=
kind="Fragdock serial game of @TITLE@"
say() {
    echo "SERSETUP: $1 has no counterpart in @PORT@; ignored" >&2
}
n=$#
while [ "$n" -gt 0 ]; do
    a=$1; shift; n=$((n - 1))
    case "$a" in
    -dial|-port)
        if [ "$n" -eq 0 ] || [ "${1#-}" != "$1" ]; then
            [ "$a" = -dial ] && mode=dial number=
            echo "SERSETUP: $a without a value" >&2; continue
        fi
        v=$1; shift; n=$((n - 1))
        if [ "$a" = -dial ]; then mode=dial number=$v; else say "$a $v"; fi ;;
    -answer) mode=answer ;;
    -com[1-4]|-irq[34]|-8250|-9600|-14400|-38400|-57600) say "$a" ;;
    *) set -- "$@" "$a" ;;
    esac
done
@COMMON@case $mode in
dial)
    if [ -z "$number" ]; then
        echo "SERSETUP: nothing to dial: put the other player's host name or address in the" \
            "phone number of the serial set-up" >&2
        printf 'Error\r\n%s\r\n%s\r\n' "Nothing to dial: put the other player's host name" \
            "or address in the phone number of the serial set-up." >fragdock.msg
        exit 1
    fi
    case $number in
    *:*) at=$number ;;
    *) at=$number:$port ;;
    esac ;;
answer) at= ;;
*) choose_game "$@" ;;
esac
if [ -n "$at" ]; then
    echo "SERSETUP: joining the $kind at $at" >&2
    @START@ -connect "$at" "$@"
fi
address=$(host_address)
[ "$port" = @UDPPORT@ ] && dial=$address || dial=$address:$port
echo "SERSETUP: waiting for the other player of a $kind at $address:$port;" \
    "they dial $dial (or start a null-modem game on this network)" >&2
host_game -port "$port" "$@"
)sh";
    return Fill(kSerial, {{"COMMON", kCommon},
                          {"SEARCH", Quoted(SearchProgram(portName, find))},
                          {"UDPPORT", kDefaultUdpPort},
                          {"TITLE", title},
                          {"PORT", portName},
                          {"START", start}});
}
