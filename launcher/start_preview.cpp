#include "launcher/start_preview.h"

#include "gamedata/demo_addons.h"
#include "launcher/launch.h"
#include "launcher/response_file.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "requesters/text_viewer.h"

namespace {

// The viewer's title for each LaunchMode: the button the start is.
const char* const kPreviewTitles[] = {"Start Single Player: the command",
                                      "Start IPX Game: the command",
                                      "Start Serial/Modem: the command"};

}  // namespace

bool WriteStartPreview(FILE* f, int mode, const LaunchSettings& settings) {
    // The lines go to a scratch stream first: the command line is known only from them.
    char scratchName[kDosTempNameSize];
    FILE* lines = DosCreateTemp(scratchName);
    if (lines == nullptr) {
        return false;
    }
    const LaunchPlan plan = WriteResponseLines(lines, mode, settings);
    char command[kLaunchCommandSize];
    LaunchCommandLine(plan, command);
    std::fprintf(f, "The command line:\r\n%s\r\n\r\nThe response file %s:\r\n", command,
                 kResponseFileName);
    std::rewind(lines);
    int c;
    while ((c = std::fgetc(lines)) != EOF) {
        std::fputc(c, f);
    }
    DosClose(lines);
    return std::fflush(f) == 0;
}

CommandResult PreviewStart(int mode) {
    // A scratch file of its own, gone when its stream is closed: none of the start's files is
    // touched.
    char previewName[kDosTempNameSize];
    FILE* preview = DosCreateTemp(previewName);
    // With the add-ons a demo to play names, as the start would load them.
    LaunchSettings settings = TakeLaunchSettings();
    LoadDemoAddOns(FindDemoAddOns(settings), settings);
    if (preview == nullptr || !WriteStartPreview(preview, mode, settings)) {
        DosClose(preview);
        ShowError("The command cannot be shown.");
        return {};
    }
    TextViewer({kPreviewTitles[mode]}, previewName);
    DosClose(preview);
    return {kCoveredPanel, {}};
}
