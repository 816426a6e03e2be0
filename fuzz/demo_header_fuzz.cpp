// Reading a demo's header and counting its tics from arbitrary bytes, as DOOM and as Heretic,
// and reading them as a source port's demo from their two ends.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "gamedata/demo_formats.h"
#include "gamedata/demo_header.h"

namespace {

bool Installed(const char* port) {
    return port[0] == 'w';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool heretic : {false, true}) {
        DemoInfo info;
        if (ReadDemoInfo(data, size, heretic, info) == 1) {
            char lines[kDemoNoticeLines][kDemoNoticeLineSize];
            FormatDemoNotice(info, "MAP01", "A name", "A skill", lines);
        }
    }
    size_t ends = size < kDemoEndBytes ? size : kDemoEndBytes;
    DemoInfo info;
    PortDemo port;
    if (ReadPortDemo(data, ends, data + size - ends, ends, size, info, port) == 1) {
        char lines[kPortNoticeLines][kDemoNoticeLineSize];
        FormatPortDemoNotice(info, port, "MAP01", "A name", "A skill", Installed, lines);
    }
    return 0;
}
