#include "launcher/program.h"

#include <cstdio>
#include <cstring>

#include "music/music.h"
#include "platform/platform.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "settings/game_mode.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

int16_t ExitCode;

namespace {
constexpr int16_t kQuitStatus = 123;
}

void ParseCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "-s") == 0) {
            ForceMusicSetup = 1;
        }
    }
}

void StartUp() {
    InitVideo();
    InitMouse();
    InitKeyboard();
    InitFixedFont();
    FileRequesterPreset("", "", "*.WAD");
    PlatformSetInterruptHandler(OnInterrupt);
    // The DOS view of files never prompts: a drive without a disk is an ordinary failed
    // open, so there is no critical-error hook to install here.
    DetectGame();
    StartMusicAndSplash();
    PrepareDesktop();
    ShowPointer();
}

void ExitProgram(const char* message) {
    if (MusicDevice > 0) {
        StopMusic();
    }
    ShutdownKeyboard();
    ShutdownMouse();
    RestoreVideo();
    if (message != nullptr) {
        std::printf("%s\n", message);
    }
    PlatformExit(ExitCode);
}

void ConfirmQuit() {
    if (MessageRequester("Quit Fragdock", "OK", "Cancel", -1, -1, 1,
                         "Are you sure you want to quit?") == 1) {
        ExitCode = kQuitStatus;
        ExitProgram(nullptr);
    }
}

void OnInterrupt(int signalNumber) {
    // A second Ctrl-C during the exit does nothing.
    PlatformIgnoreInterrupt();
    ExitCode = kQuitStatus;
    ExitProgram(nullptr);
}
