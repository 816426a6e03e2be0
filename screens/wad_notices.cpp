#include "screens/wad_notices.h"

#include <cstdio>

#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/game_mode.h"

namespace {

constexpr int kHighestOfferedLevel = 32;  // MAP33's code; anything above is never offered

}  // namespace

FILE* OpenWadOrSay(const char* path) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        ShowError("Cannot open WAD file!");
    }
    return file;
}

WadInspectionResult InspectWad(const char* path) {
    const WadFileInspection inspected = InspectWadFile(path);
    switch (inspected.status) {
        case WadFileStatus::kCannotOpen:
            ShowError("Cannot open WAD file!");
            break;
        case WadFileStatus::kNotAWad:
            ShowError("This is not a PWAD/IWAD file.");
            break;
        case WadFileStatus::kRead:
            break;
    }
    return {inspected.status == WadFileStatus::kRead, inspected.verdict};
}

int ReportWadInspection(const WadInspectionRecord& w) {
    if (w.Format == kExMyFormat && IsDoom2) {
        MessageRequester(Tell("WARNING"), {"The specified WAD file was created for Doom I.",
                                           "You cannot use it for Doom II."});
    } else if (w.Format == kMapFormat && !IsDoom2) {
        MessageRequester(Tell("WARNING"), {"The specified WAD file was created for Doom II.",
                                           "You cannot use it for Doom I."});
    } else if (w.Format == kNoLevelFormat) {
        MessageRequester(Tell("Warning"), {"The specified WAD file doesn't contain any levels."});
    } else if (w.FirstLevel == -1) {
        MessageRequester(Tell("Notice"), {"The specified WAD file contains multiple levels."});
    } else if (w.FirstLevel >= 0 && w.FirstLevel <= kHighestOfferedLevel) {
        if (OfferLevelSelection(w)) {
            return kLevelOfferTaken;
        }
    }
    return 1;
}

bool OfferLevelSelection(const WadInspectionRecord& w) {
    int episode, level;
    if (!FirstLevelButtons(w, episode, level)) {
        return false;
    }

    const char* verb = w.MultipleLevels == 1 ? "starts at" : "replaces";
    char sentence[80];
    if (IsDoom2) {
        std::snprintf(sentence, sizeof sentence, "The specified WAD file %s map %d.", verb,
                      w.FirstLevel + 1);
    } else {
        std::snprintf(sentence, sizeof sentence, "The specified WAD file %s level E%dM%d.", verb,
                      w.FirstLevel / 10 + 1, w.FirstLevel % 10 + 1);
    }
    return MessageRequester(
               Ask("Notice", "Yes", "No"),
               {sentence, "Do you wish to reflect this in the level-selection settings?"}) ==
           Answer::kAccepted;
}
