// Reading a demo's header and counting its tics from arbitrary bytes, as DOOM and as Heretic.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "gamedata/demo_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool heretic : {false, true}) {
        DemoInfo info;
        if (ReadDemoInfo(data, size, heretic, info) == 1) {
            char lines[kDemoNoticeLines][kDemoNoticeLineSize];
            FormatDemoNotice(info, "MAP01", "A name", "A skill", lines);
        }
    }
    return 0;
}
