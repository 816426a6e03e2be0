#include "launcher/demo_format.h"

#include <cstdio>
#include <cstring>

#include "launcher/program_head.h"
#include "platform/platform.h"
#include "requesters/list_requester.h"
#include "requesters/message.h"
#include "settings/game_mode.h"

namespace {

constexpr const char* kFormatsLine = "# Demo formats:";
constexpr int kLineSize = 256;

// What the list calls each of kDemoFormatWords.
const char* const kFormatLabels[kDemoFormatCount] = {"Vanilla", "Boom", "MBF", "MBF21"};

const char* GameProgram() {
    return IsDoom2 ? "DOOM2.EXE" : (IsHeretic ? "HERETIC.EXE" : "DOOM.EXE");
}

}  // namespace

int OfferedDemoFormats(const char* path, bool (&offered)[kDemoFormatCount]) {
    for (bool& o : offered) {
        o = false;
    }
    char line[kLineSize];
    if (!ProgramHeadLine(path, kFormatsLine, line, sizeof line)) {
        return 0;
    }
    int count = 0;
    const char* blanks = " \t";
    for (char* word = std::strtok(line, blanks); word != nullptr;
         word = std::strtok(nullptr, blanks)) {
        for (int w = 0; w < kDemoFormatCount; w++) {
            if (std::strcmp(word, kDemoFormatWords[w]) == 0 && !offered[w]) {
                offered[w] = true;
                count++;
            }
        }
    }
    return count;
}

CommandResult ChooseDemoFormat(int) {
    bool offered[kDemoFormatCount];
    if (OfferedDemoFormats(GameProgram(), offered) == 0) {
        // A format the port cannot record would be dropped at the start: the default it is.
        RecordingFormat[0] = '\0';
        MessageRequester(Tell("Demo format"),
                         {"The game's program records demos in one format only:",
                          "its own, which it always uses."});
        return {};
    }
    char itemFile[kDosTempNameSize];
    FILE* items = DosCreateTemp(itemFile);
    if (items == nullptr) {
        ShowError("The demo formats cannot be listed.");
        return {};
    }
    // The port's default first, then each format offered, the current one marked.
    int words[kDemoFormatCount + 1];
    int count = 0;
    words[count++] = -1;
    std::fprintf(items, "The port's default%s\n", RecordingFormat[0] == '\0' ? " (now)" : "");
    for (int w = 0; w < kDemoFormatCount; w++) {
        if (offered[w]) {
            words[count++] = w;
            std::fprintf(items, "%s (-complevel %s)%s\n", kFormatLabels[w], kDemoFormatWords[w],
                         std::strcmp(RecordingFormat, kDemoFormatWords[w]) == 0 ? " (now)" : "");
        }
    }
    std::fflush(items);
    // Wide enough for "Vanilla (-complevel vanilla) (now)", the longest line.
    ListOptions options{"Demo format"};
    options.width = 290;
    const int chosen = ListRequester(options, itemFile);
    DosClose(items);
    if (chosen >= 0 && chosen < count) {
        const int w = words[chosen];
        std::snprintf(RecordingFormat, sizeof RecordingFormat, "%s",
                      w < 0 ? "" : kDemoFormatWords[w]);
    }
    return {};
}
