// Setting the display up at start with the fonts its text needs, and back to text mode at
// exit: above both the screen and the fonts, so neither needs the other's set-up.
#include "toolkit/video_setup.h"

#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/video.h"

int InitVideo() {
    FrameColour = 3;
    const int current = PlatformCurrentMode();
    int chosen;
    if (RequestedMode == 3) {
        chosen = 3;
    } else if (current == 0x10 || current == 0x12) {
        chosen = current;
    } else {
        chosen = RequestedMode;
    }
    RequestedMode = static_cast<uint8_t>(chosen);
    if (chosen == 0xFF) {
        return 1;
    }
    if (current == chosen) {
        SetScreenSize(chosen);
    } else {
        ModeChanged = 1;
    }
    InitSystemFont();
    return 0;
}

void RestoreVideo() {
    if (ModeChanged) {
        SetVideoMode(3);
        FreeFonts();
        ModeChanged = 0;
    }
}
