#include "launcher/main_commands.h"

#include <cstdio>
#include <cstring>

#include "gamedata/level_names.h"
#include "gamedata/loaded_addons.h"
#include "gamedata/wad_inspect.h"
#include "launcher/addon_list.h"
#include "launcher/archive_addons.h"
#include "launcher/level_labels.h"
#include "launcher/wad_set_up.h"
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

// The WAD just given to the slot may have been played before: its set-up is offered back.
// The level names are read again in any case; after a restore, on the screen redrawn.
CommandResult OfferSetUpOfSlot(int slot) {
    const Covered covered = OfferRememberedSetUp(PwadPathOfSlot(slot));
    if (covered == kCoveredNothing) {
        return RelabelLevels(0);
    }
    return {covered, RelabelLevels};
}

// After the second WAD field was chosen: the levels it takes over from the first, and those
// the WADs of the list loaded after it take over from it.
void ReportSecondWadOverrides() {
    const LoadedAddOns addOns = TakeLoadedAddOns();
    ReportChosenWadOverrides(addOns.wads, addOns.wadCount, PwadPath1[0] != '\0' ? 1 : 0);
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
        ReportSecondWadOverrides();
    }
    return {kCoveredGadgets, Command(OfferSetUpOfSlot, slot)};
}

// An archive picked for a WAD field: its first WAD goes into the field, inspected as a WAD
// picked alone is; its other WADs and patches (or the archive itself, a port's pk3) join the
// end of the add-on list, which the player is told. Nothing changes when any of it fails.
enum class ArchiveJoined { Nothing, Others, Whole, Patches };

// What the notice after the redraw says: the field shows the archive's WAD by then.
CommandResult ReportArchiveJoined(int joined) {
    const char* what = joined == int(ArchiveJoined::Others)  ? "The other files of this archive"
                       : joined == int(ArchiveJoined::Whole) ? "This pk3"
                                                             : "The patches of this archive";
    char line[64];
    std::snprintf(line, sizeof line, "%s joined the add-on list:", what);
    MessageRequester(Tell("Notice"), {line, "F3 shows the list and the order they load in."});
    return RelabelLevels(0);
}

ArchiveJoined TakeArchiveInField(int slot, const char* path) {
    ArchiveJoined joined = ArchiveJoined::Nothing;
    static ArchiveAddOns archive;
    if (!OpenArchiveAddOns(path, archive)) {
        return joined;
    }
    int first = -1;
    for (int i = 0; i < archive.count && !archive.whole && first < 0; i++) {
        first = IsPatchPath(archive.paths[i]) ? -1 : i;
    }
    WadInspectionRecord inspected = WadInspectionStart();
    const int verdict = InspectArchiveWads(archive, inspected);
    if (verdict == 0) {
        return joined;
    }
    char* target = PwadPathOfSlot(slot);
    char held[kPwadPathSize];
    std::memcpy(held, target, sizeof held);
    if (first >= 0) {
        std::snprintf(target, kPwadPathSize, "%s", archive.paths[first]);
    }
    // The rest goes after the list's last entry; the two fields stay as the player set them.
    const int rest = archive.count - (first >= 0 ? 1 : 0);
    int more = MoreAddOnCount();
    if (GatherAddOns().count + rest > kAddOnCount || more + rest > kMoreAddOns) {
        std::memcpy(target, held, sizeof held);
        ShowError("The add-on list has no room for the files of this archive.");
        return joined;
    }
    for (int i = 0; i < archive.count; i++) {
        if (i != first) {
            std::snprintf(MoreAddOns[more++], kPwadPathSize, "%s", archive.paths[i]);
        }
    }
    if (verdict == kLevelOfferTaken) {
        ApplyLevelSelection(inspected);
    }
    if (rest > 0) {
        joined = first >= 0      ? ArchiveJoined::Others
                 : archive.whole ? ArchiveJoined::Whole
                                 : ArchiveJoined::Patches;
    }
    if (slot == 1 && first >= 0) {
        ReportOverriddenLevels(PwadPath1, PwadPath2);
    }
    return joined;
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
    } else if (ArchiveIsArchiveName(path)) {
        const ArchiveJoined joined = TakeArchiveInField(slot, path);
        if (joined != ArchiveJoined::Nothing) {
            return {kCoveredGadgets, Command(ReportArchiveJoined, int(joined))};
        }
    } else {
        const WadInspectionResult inspected = InspectWad(path);
        int verdict = inspected.read ? ReportWadInspection(inspected.verdict) : 0;
        if (verdict == kLevelOfferTaken) {
            ApplyLevelSelection(inspected.verdict);
        }
        if (verdict != 0) {
            std::memcpy(target, path, std::strlen(path) + 1);
            if (slot == 1) {
                ReportSecondWadOverrides();
            }
            return {kCoveredGadgets, Command(OfferSetUpOfSlot, slot)};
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
