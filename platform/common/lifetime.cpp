// Start and end of the process: which implementation runs, the script it reads, the exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/common/input_script.h"
#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

VideoKind videoKind = VideoKind::kHeadless;  // chosen once by PlatformInit
bool clockRead = false;                      // PlatformTimeSeconds ran since ClockWasRead

}  // namespace

VideoKind CurrentVideoKind() {
    return videoKind;
}

void PlatformInit() {
    const char* video = std::getenv("FRAGDOCK_VIDEO");
    if (video == nullptr || video[0] == '\0' || std::strcmp(video, "sdl") == 0) {
        std::string error;
        if (!SdlStart(&error)) {
            std::fprintf(stderr,
                         "fragdock: no display (%s); Fragdock needs a graphical session: start it "
                         "from the desktop, or set DISPLAY or WAYLAND_DISPLAY\n",
                         error.c_str());
            std::exit(1);
        }
        videoKind = VideoKind::kSdl;
    } else if (std::strcmp(video, "headless") == 0) {
        videoKind = VideoKind::kHeadless;
    } else {
        std::fprintf(stderr, "fragdock: FRAGDOCK_VIDEO=%s: use headless or sdl\n", video);
        std::exit(2);
    }

    const char* script = std::getenv("FRAGDOCK_SCRIPT");
    if (script != nullptr && script[0] != '\0') {
        std::string text;
        std::string error;
        if (!ReadScriptFile(script, &text, &error)) {
            std::fprintf(stderr, "fragdock: %s\n", error.c_str());
            PlatformExit(2);
        }
        ScriptLoad(text.c_str(), script);
    }
}

// Null drops the current script; other text replaces it and must parse, or the process exits.
void PlatformUseScript(const char* text) {
    if (text == nullptr) {
        ScriptClear();
    } else {
        ScriptLoad(text, "input script");
    }
}

[[noreturn]] void PlatformExit(int status) {
    DiscardOpenTemps();
    TextScreenFlush();
    if (videoKind == VideoKind::kSdl) {
        SdlStop();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

int32_t PlatformTimeSeconds() {
    clockRead = true;
    return static_cast<int32_t>(std::time(nullptr));
}

bool ClockWasRead() {
    const bool read = clockRead;
    clockRead = false;
    return read;
}
