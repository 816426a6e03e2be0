#include "tools/port/network.h"

// IPX games become the port's network game over UDP: -nodes, -port, -deathmatch, -altdeath and
// -timer mean the same there.
std::string IpxSetupScript(const std::string& portName, const std::string& start) {
    return "# A private server that starts when -nodes players have joined;\n"
           "# FRAGDOCK_NET_JOIN=ADDRESS joins one instead (\"auto\": find it on the LAN).\n"
           "case \"$FRAGDOCK_NET_JOIN\" in\n"
           "\"\") set -- -privateserver \"$@\" ;;\n"
           "auto) set -- -autojoin \"$@\" ;;\n"
           "*) set -- -connect \"$FRAGDOCK_NET_JOIN\" \"$@\" ;;\n"
           "esac\n" +
           start + " \"$@\"\n";
}

// Serial and modem games: -answer waits for the other player as a server, -dial connects to the
// address given as the number; the serial-line settings have no counterpart and are said so.
std::string SerSetupScript(const std::string& portName, const std::string& start) {
    std::string say = "echo \"SERSETUP: $a has no counterpart in " + portName + "; ignored\" >&2";
    return "# -answer: a private server for two players; -dial ADDRESS: joins it.\n"
           "n=$#\n"
           "while [ \"$n\" -gt 0 ]; do\n"
           "    a=$1; shift; n=$((n - 1))\n"
           "    case \"$a\" in\n"
           "    -dial|-port)\n"
           "        if [ \"$n\" -eq 0 ] || [ \"${1#-}\" != \"$1\" ]; then\n"
           "            echo \"SERSETUP: $a without a value; ignored\" >&2; continue\n"
           "        fi\n"
           "        v=$1; shift; n=$((n - 1))\n"
           "        if [ \"$a\" = -dial ]; then set -- \"$@\" -connect \"$v\"; else a=\"$a $v\"; " +
           say +
           "; fi ;;\n"
           "    -answer) set -- \"$@\" -privateserver -nodes 2 ;;\n"
           "    -com[1-4]|-irq[34]|-8250|-9600|-14400|-38400|-57600) " +
           say +
           " ;;\n"
           "    *) set -- \"$@\" \"$a\" ;;\n"
           "    esac\n"
           "done\n" +
           start + " \"$@\"\n";
}
