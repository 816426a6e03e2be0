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
#include "toolkit/video_setup.h"
#include "waddb/play_time.h"

int16_t ExitCode;

namespace {
constexpr int16_t kQuitStatus = 123;
constexpr const char* kVersion = "Fragdock V4.3 (02-09-95)";  // as the main screen's title

constexpr const char* kUsage =
    "Usage: fragdock [-s]\n"
    "A front end for DOOM, DOOM II and Heretic: start it in the game directory, the folder\n"
    "with the game's main WAD and its programs.\n"
    "  -s                  show the music set-up again\n"
    "  --help, -h, -?, /?  this text\n"
    "  --version           the version\n"
    "Fragdock ends with status 123 when you quit it; a game start hands its process over to\n"
    "the game, whose status is then seen instead.\n"
    "fragdock-session [-s] runs fragdock again after every game until you quit it (status 0).\n"
    "fragdock-port DIR PORT makes DIR a game directory for an installed source port.\n"
    "Environment:\n"
    "  FRAGDOCK_FULLSCREEN=1         start full screen (Alt+Enter switches)\n"
    "  FRAGDOCK_SCALE=N              the window's integer scale\n"
    "  FRAGDOCK_VIDEO=sdl|headless   a window (the default) or none (for tests, with a script)\n"
    "  FRAGDOCK_DRIVE_C..H=FOLDER    the folders seen as drives C: to H: (C: /, D: $HOME)\n"
    "  FRAGDOCK_SCRIPT=FILE          input commands to play back\n"
    "  FRAGDOCK_NET_JOIN=ADDRESS     IPX play joins this game instead of looking for one\n"
    "  COMSPEC=PROGRAM               the command interpreter that starts the game\n";
}  // namespace

void ParseCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        // Only an exact "-s" counts; other arguments are passed over without a message.
        if (argv[i] != nullptr && std::strcmp(argv[i], "-s") == 0) {
            ForceMusicSetup = 1;
        }
    }
}

bool AnswerInformationSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        // A null argument counts as an empty one. The first information switch decides: "--version
        // --help" prints the version.
        const char* a = argv[i] != nullptr ? argv[i] : "";
        if (std::strcmp(a, "--version") == 0) {
            std::printf("%s\n", kVersion);
            return true;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 ||
            std::strcmp(a, "-?") == 0 || std::strcmp(a, "/?") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
    }
    return false;
}

namespace {

// Asks before a second Fragdock goes on in the same game directory; Quit ends this one.
void ConfirmOnlyFragdockHere() {
    if (DosClaimGameDirectory() == 1) {
        return;
    }
    // Two at once would write each other's settings and database over.
    if (MessageRequester(Ask("Notice", "Go on", "Quit"),
                         {"Fragdock is running in this game directory already.",
                          "Two at a time can overwrite each other's settings.",
                          "Go on with this one anyway?"}) != Answer::kAccepted) {
        ExitCode = kQuitStatus;
        ExitProgram(nullptr);
    }
}

}  // namespace

void StartUp() {
    // Back from the game now: a message that start-up shows is not played.
    NoteReturnTime();
    // What a Fragdock killed while writing a file left beside it, before anything is read.
    DosRemoveStaleTemps();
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
    ConfirmOnlyFragdockHere();
}

void ExitProgram(const char* message) {
    if (MusicDevice > 0) {
        StopMusic();
    }
    ShutdownKeyboard();
    ShutdownMouse();
    RestoreVideo();
    // Printed after RestoreVideo, so that the message lands on the restored screen and is not lost
    // with the graphics one.
    if (message != nullptr) {
        std::printf("%s\n", message);
    }
    PlatformExit(ExitCode);
}

CommandResult ConfirmQuit(int) {
    if (MessageRequester(Ask("Quit Fragdock", "OK", "Cancel"),
                         {"Are you sure you want to quit?"}) == Answer::kAccepted) {
        ExitCode = kQuitStatus;
        ExitProgram(nullptr);
    }
    return {};
}

void OnInterrupt(int /*signalNumber*/) {
    // A second Ctrl-C during the exit does nothing.
    PlatformIgnoreInterrupt();
    ExitCode = kQuitStatus;
    ExitProgram(nullptr);
}
