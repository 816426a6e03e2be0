#include "launcher/main_commands.h"

#include <cstdio>
#include <cstring>

#include "gamedata/level_names.h"
#include "gamedata/loaded_addons.h"
#include "gamedata/wad_inspect.h"
#include "launcher/addon_list.h"
#include "launcher/level_labels.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "requesters/text_viewer.h"
#include "screens/demo_choice.h"
#include "screens/map_viewer.h"
#include "screens/start_questions.h"
#include "screens/wad_notices.h"
#include "serial/chat_macros.h"
#include "serial/modem.h"
#include "serial/serial_dialog.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "waddb/wad_database_screen.h"

namespace {

char* PwadPathOfSlot(int slot) {
    return slot == 0 ? PwadPath1 : PwadPath2;
}

// An add-on WAD of the slot may have changed: its level names are read again.
CommandResult RelabelLevels(int) {
    RefreshLevelNames();
    return {};
}

// The stored inspection of the record just chosen, kept from the choice to its report on the
// redrawn screen (a command's argument is only its slot).
WadInspectionRecord ChosenRecordInspection;

// The stored inspection of the record just chosen for the slot, reported on the redrawn
// screen.
CommandResult ReportChosenRecord(int slot) {
    if (ReportWadInspection(ChosenRecordInspection) == kLevelOfferTaken) {
        ApplyLevelSelection(ChosenRecordInspection);
    }
    if (slot == 1) {
        ReportOverriddenLevels(PwadPath1, PwadPath2);
    }
    return {kCoveredGadgets, RelabelLevels};
}

}  // namespace

void ApplyLevelSelection(const WadInspectionRecord& inspected) {
    int episode, level;
    if (!FirstLevelButtons(inspected, episode, level)) {
        return;
    }
    for (Gadget& g : SettingGadgets::episode) {
        SetOn(g, false);
    }
    for (Gadget& g : SettingGadgets::level) {
        SetOn(g, false);
    }
    SetOn(SettingGadgets::episode[episode], true);
    SetOn(SettingGadgets::level[level], true);
    ShowLevelNames(episode);
}

CommandResult SelectPwad(int slot) {
    char* target = PwadPathOfSlot(slot);
    const char* path =
        FileRequesterIn(WadRequesterFolder, "*.WAD", "Select PWAD file", "OK", "No PWAD");
    if (path == nullptr) {
        target[0] = '\0';
    } else if (std::strlen(path) >= static_cast<size_t>(kPwadPathSize)) {
        // A deep drawer and a name can outgrow the path setting; a cut path would name
        // another file, so the old one stays.
        ShowError("The path of this WAD file is too long.");
    } else {
        const WadInspectionResult inspected = InspectWad(path);
        int verdict = inspected.read ? ReportWadInspection(inspected.verdict) : 0;
        if (verdict == kLevelOfferTaken) {
            ApplyLevelSelection(inspected.verdict);
        }
        if (verdict != 0) {
            std::memcpy(target, path, std::strlen(path) + 1);
            if (slot == 1) {
                ReportOverriddenLevels(PwadPath1, PwadPath2);
            }
        }
    }
    return {kCoveredGadgets, RelabelLevels};
}

CommandResult WadDatabaseScreen(int slot) {
    WadRecord r;
    if (ChooseWadFromDatabase(r) != 1) {
        return {kCoveredNothing, RelabelLevels};
    }
    std::snprintf(PwadPathOfSlot(slot), kPwadPathSize, "%s", r.path);
    // The stored verdict stands in for inspecting the file again.
    ChosenRecordInspection = WadInspectionFromRecord(r);
    return {kCoveredContents, Command(ReportChosenRecord, slot)};
}

CommandResult ViewSelectedMap(int) {
    const LaunchSettings settings = TakeLaunchSettings();
    char name[16];
    SelectedLevelName(settings, name, sizeof name);
    const char* wad = MainWadName();
    // The game loads the add-on WADs in list order: the last one holding the level wins.
    const LoadedAddOns addOns = LoadedAddOnsOf(settings);
    if (addOns.wadCount > 0) {
        bool found = false;
        for (int i = addOns.wadCount - 1; i >= 0 && !found; --i) {
            if (WadHasEntry(addOns.wads[i], name) == 1) {
                wad = addOns.wads[i];
                found = true;
            }
        }
        if (!found &&
            MessageRequester(Ask("For your information", "View", "Cancel"),
                             {"The map you are about to view is not part of",
                              "the selected WAD file. The one you will see is loaded",
                              "straight from the original WAD file."}) == Answer::kDismissed) {
            return {};
        }
    }
    return {ShowMap(wad, name) == 1 ? kCoveredContents : kCoveredNothing, {}};
}

CommandResult ShowHelp(int) {
    TextViewer({"Fragdock Help"}, "FRAGDOCK.TXT");
    return {kCoveredPanel, {}};
}

CommandResult EditAddOns(int) {
    EditAddOnList(ApplyLevelSelection);
    return {kCoveredPanel, RelabelLevels};
}

CommandResult SetUpSerial(int) {
    SerialDialog();
    return {kCoveredContents, {}};
}

CommandResult SetUpModem(int) {
    ModemSetupDialog();
    return {kCoveredContents, {}};
}

CommandResult EditChatMacros(int) {
    ChatMacroDialog("default.cfg");
    return {kCoveredContents, {}};
}

CommandResult ChooseRecording(int) {
    SelectRecording();
    return {};
}
