// Any bytes as the game's modem list and modem configuration: building the database and
// reading the configuration never fail and never overrun a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "serial/modem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("modem-fuzz");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::filesystem::remove("fragdock.mdm");
    std::ofstream("modem.str", std::ios::binary) << bytes;
    std::ofstream("modem.cfg", std::ios::binary) << bytes;
    if (OpenModemDatabase() != 1) {
        std::abort();
    }
    CloseModemDatabase();
    if (ReadModemConfig() != 1) {
        std::abort();
    }
    if (strnlen(CurrentModem.name, sizeof CurrentModem.name) == sizeof CurrentModem.name ||
        strnlen(CurrentModem.init, sizeof CurrentModem.init) == sizeof CurrentModem.init ||
        strnlen(CurrentModem.hangup, sizeof CurrentModem.hangup) == sizeof CurrentModem.hangup ||
        strnlen(CurrentModem.speed, sizeof CurrentModem.speed) == sizeof CurrentModem.speed) {
        std::abort();
    }
    return 0;
}
