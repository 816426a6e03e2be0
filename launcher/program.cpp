#include "launcher/program.h"

#include <cstdio>
#include <cstring>

#include "music/music.h"
#include "platform/platform.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

int16_t ExitCode;
uint8_t ForceMusicSetup;
uint8_t IsDoom2;
uint8_t IsHeretic;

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

void DetectGame() {
    // Only existence counts; the DOS view matches the names without regard to case.
    FILE* f = DosOpen("DOOM2.exe", "rb");
    if (f != nullptr) {
        IsDoom2 = 1;
        std::fclose(f);
        return;
    }
    f = DosOpen("HERETIC.EXE", "rb");
    if (f != nullptr) {
        IsHeretic = 1;
        std::fclose(f);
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

void SanitizeText(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != '\0'; p++) {
        if (*p < 32 || *p > 127) {
            *p = '?';
        }
    }
}
