#include "launcher/launch.h"

#include <cstdio>
#include <cstring>

#include "launcher/archive_addons.h"
#include "launcher/program.h"
#include "launcher/response_file.h"
#include "launcher/wad_set_up.h"
#include "music/music.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "screens/start_questions.h"
#include "settings/launch_settings.h"
#include "settings/settings_file.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "toolkit/video_setup.h"

// The closing null ends the loop in ShowRunningBox, so lines can be added or removed without a
// count there.
const char* const RunningBox[kRunningBoxLines + 1] = {
    "\xC9\xCD Fragdock \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA                                                              \xBA",
    "\xBA                  \xB0\xB1\xB2\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDF\xDF\xDF\xDF\xDF\xDB\xB2\xB1\xB0                  \xBA",
    "\xBA                  \xB0\xB1\xB2\xDB NOW RUNNING DOOM \xDB\xB2\xB1\xB0                  "
    "\xBA",
    "\xBA                  \xB0\xB1\xB2\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\xDC\xDB\xB2\xB1\xB0                  \xBA",
    "\xBA                                                              \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    nullptr,
};

namespace {

constexpr const char* kResponseArgument = " @fragdock.rsp";
constexpr int kBoxIndent = 8;
constexpr int kErrorTextSize = 24;

// Gives the machine to the next program: input, graphics and music released, settings kept.
void StepAside() {
    ShutdownKeyboard();
    ShutdownMouse();
    RestoreVideo();
    if (MusicDevice > 0) {
        StopMusic();
    }
    SaveSettings(kSettingsFileName);
}

void ShowRunningBox() {
    int rows = 0;
    for (const char* const* line = RunningBox; *line != nullptr; line++) {
        // Room for the indent, one box line, the line feed and the NUL; a line wider than
        // kRunningBoxWidth would be cut and lose its line feed.
        char text[kBoxIndent + kRunningBoxWidth + 2];
        std::snprintf(text, sizeof text, "%8s%s\n", " ", *line);
        PlatformTextPrint(text);
        rows++;
    }
    // The colouring starts at screen row 0, so it matches the box only when the printing began at
    // the top of the text screen.
    for (int r = 0; r < rows; r++) {
        PlatformTextSetAttribute(r, kBoxIndent, kRunningBoxWidth, kRunningBoxAttribute);
    }
}

void ShowFailedStart(const char* what, int error) {
    char text[kErrorTextSize];
    std::snprintf(text, sizeof text, "errno=%d", error);
    MessageRequester(Tell("Error"), {what, text});
}

CommandResult ShowFailedGameStart(int error) {
    ShowFailedStart("Could not spawn Doom:", error);
    return {};
}

CommandResult ShowFailedSetupStart(int error) {
    ShowFailedStart("Could not spawn SETUP:", error);
    return {};
}

// The start failed: graphics, input and music back; the error stands on the screen drawn
// afresh.
CommandResult ReportFailedStart(CommandResult (*showError)(int), int error) {
    StartUp();
    return {kCoveredPanel, Command(showError, error)};
}

}  // namespace

void LaunchCommandLine(const LaunchPlan& plan, char (&command)[kLaunchCommandSize]) {
    std::snprintf(command, sizeof command, "%s", plan.command);
    // Appended only when it fits.
    if (std::strlen(command) + std::strlen(kResponseArgument) < sizeof command) {
        std::strcat(command, kResponseArgument);
    }
}

CommandResult StartGame(int mode) {
    // The game is given what an emptied archive cache held, or told of nothing missing.
    if (!RestoreArchiveAddOns(true)) {
        return {};
    }
    LaunchSettings settings = TakeLaunchSettings();
    // A demo plays in step only with the add-ons it was recorded with.
    if (!ArchivesFitTheGame(mode, settings) || ConfirmGameStart(mode, settings) == 0 ||
        TakeDemoAddOns(settings) == 0 || !ListAddOnsAreThere(settings)) {
        return {};
    }
    // Without its whole response file the game would start with other parameters.
    const LaunchPlan plan = WriteResponseFile(mode, settings);
    if (plan.result == kResponseFileFailed) {
        return {};
    }
    if (plan.addOn) {
        RememberStartedSetUp(settings);
    }
    return SpawnGame(plan);
}

CommandResult SpawnGame(const LaunchPlan& plan) {
    StepAside();
    char command[kLaunchCommandSize];
    LaunchCommandLine(plan, command);
    ShowRunningBox();
    if (plan.addOn) {
        StuffKey(13);
    }
    int error = PlatformExecCommandInterpreter(command);
    return ReportFailedStart(ShowFailedGameStart, error);
}

CommandResult RunSetup(int) {
    StepAside();
    int error = PlatformExecCommandInterpreter("SETUP.EXE");
    return ReportFailedStart(ShowFailedSetupStart, error);
}
