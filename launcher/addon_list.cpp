#include "launcher/addon_list.h"

#include <cstdio>
#include <cstring>

#include "gamedata/addon_text.h"
#include "launcher/archive_addons.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "requesters/text_viewer.h"
#include "screens/start_questions.h"
#include "screens/wad_notices.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/layout.h"
#include "toolkit/panel.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"

namespace {

constexpr int kPanelWidth = kAddOnListWidth;
constexpr int kPanelHeight = kAddOnListHeight;
constexpr int kRowsX = 20, kRowsY = 34, kRowsWidth = 554;
constexpr int kRowHeight = 18;
constexpr int kButtonY = kPanelHeight - 46;
constexpr int kSelectedColour = 1;
constexpr int kTextColour = 0, kSelectedTextColour = 15;
constexpr int kTextMarkWidth = 64;  // "text (T)" at a row's end: a description came with it
constexpr int kDosPathBytes = 256;
constexpr int kLabelBytes = 520;  // an archive's name, ": " and an entry's name
// The description viewer, inside the panel: the list beneath it is all it covers.
constexpr int kTextColumns = 76, kTextRows = 30;

struct AddOnDialog {
    Panel panel;
    GadgetList list;
    Gadget add, remove, up, down, empty, ok;
};
AddOnDialog dialog;

}  // namespace

const LayoutRow AddOnListLayout[kAddOnListButtons] = {
    {&dialog.add, ButtonGadget, 20, kButtonY, 85, 22, 0, "Add", Bevelled},
    {&dialog.remove, ButtonGadget, 113, kButtonY, 85, 22, 0, "Remove", Bevelled},
    {&dialog.up, ButtonGadget, 206, kButtonY, 85, 22, 0, "Move up", Bevelled},
    {&dialog.down, ButtonGadget, 299, kButtonY, 85, 22, 0, "Move down", Bevelled},
    {&dialog.empty, ButtonGadget, 392, kButtonY, 85, 22, 0, "Empty", Bevelled},
    {&dialog.ok, ButtonGadget, 489, kButtonY, 85, 22, 0, "OK", Bevelled},
};

namespace {

int RowTop(int row) {
    return dialog.panel.Y + kRowsY + 2 + row * kRowHeight;
}

void DrawRow(const AddOnList& list, int row, int selected) {
    const int x = dialog.panel.X + kRowsX + 2, y = RowTop(row);
    const bool chosen = row == selected && row < list.count;
    FillRect(x, y, x + kRowsWidth - 5, y + kRowHeight - 1, chosen ? kSelectedColour : 7);
    if (row >= list.count) {
        return;
    }
    const int colour = chosen ? kSelectedTextColour : kTextColour;
    char number[8];
    std::snprintf(number, sizeof number, "%d", row + 1);
    DrawText(SystemFont, x + 4, y + 2, number, colour);
    const char* path = list.paths[row];
    const char* kind = IsPatchPath(path) ? "patch" : ArchiveIsArchiveName(path) ? "pk3" : "WAD";
    DrawText(SystemFont, x + 32, y + 2, kind, colour);
    char text[kDosPathBytes];
    const bool described = AddOnTextPath(path, text, sizeof text);
    const int width = kRowsWidth - 90 - (described ? kTextMarkWidth : 0);
    // A file unpacked from an archive goes by the archive's name and its own, not by the path
    // of its copy in the cache.
    char label[kLabelBytes], cut[kLabelBytes];
    size_t entryAt = 0;
    if (AddOnArchiveLabel(path, label, sizeof label, &entryAt)) {
        DrawText(SystemFont, x + 80, y + 2,
                 CutTextToWidth(SystemFont, label, entryAt, width - 1, cut, sizeof cut), colour);
    } else {
        DrawTextClipped(SystemFont, x + 80, y + 2, path, colour, width);
    }
    if (described) {
        DrawText(SystemFont, x + kRowsWidth - 8 - kTextMarkWidth, y + 2, "text (T)", colour);
    }
}

void DrawRows(const AddOnList& list, int selected) {
    HidePointer();
    for (int row = 0; row < kAddOnCount; row++) {
        DrawRow(list, row, selected);
    }
    ShowPointer();
}

void DrawDialog(const AddOnList& list, int selected) {
    const Panel& p = dialog.panel;
    OpenPanel(p);
    HidePointer();
    DrawRecessedBox(p.X + kRowsX, p.Y + kRowsY, kRowsWidth, kAddOnCount * kRowHeight + 4);
    DrawLabel(p.X + kRowsX, p.Y + kRowsY + kAddOnCount * kRowHeight + 12,
              "Ins adds, Del removes, PgUp/PgDn move the chosen file; loaded from the top.");
    DrawGadgets(dialog.list);
    ShowPointer();
    DrawRows(list, selected);
}

// Names the levels the list's last WAD replaces that the WADs before it replace too.
void ReportAddedWad(const AddOnList& list) {
    const char* wads[kAddOnCount];
    int count = 0;
    for (int i = 0; i < list.count; i++) {
        if (!IsPatchPath(list.paths[i])) {
            wads[count++] = list.paths[i];
        }
    }
    ReportListOverriddenLevels(wads, count);
}

// An archive's WADs and patches join the end of the list in its order, or the archive itself
// when it is a port's pk3.
bool AddArchive(AddOnList& list, const char* path, WadInspectionRecord& taken, bool& offerTaken) {
    static ArchiveAddOns archive;
    if (!OpenArchiveAddOns(path, archive)) {
        return false;
    }
    if (list.count + archive.count > kAddOnCount) {
        ShowError("The add-on list has no room for the files of this archive.");
        return false;
    }
    WadInspectionRecord first = WadInspectionStart();
    const int verdict = InspectArchiveWads(archive, first);
    if (verdict == 0) {
        return false;
    }
    if (verdict == kLevelOfferTaken) {
        taken = first;
        offerTaken = true;
    }
    bool anyWad = false;
    for (int i = 0; i < archive.count; i++) {
        anyWad = anyWad || (!archive.whole && !IsPatchPath(archive.paths[i]));
        CopyField(list.paths[list.count++], archive.paths[i]);
    }
    if (anyWad) {
        ReportAddedWad(list);
    }
    return true;
}

// The description that came with the chosen add-on, in the viewer.
bool ShowAddOnText(const AddOnList& list, int selected) {
    char text[kDosPathBytes];
    if (selected >= list.count || !AddOnTextPath(list.paths[selected], text, sizeof text)) {
        return false;
    }
    TextViewer({"Add-on description", kTextColumns, kTextRows}, text);
    return true;
}

// The file requester's pick joins the end of the list.
bool AddFile(AddOnList& list, WadInspectionRecord& taken, bool& offerTaken) {
    if (list.count == kAddOnCount) {
        ShowError("The add-on list is full.");
        return false;
    }
    const char* path = FileRequesterIn(AddOnRequesterFolder, "*.*", "Add a WAD, patch or archive",
                                       "Add", "Cancel");
    if (path == nullptr) {
        return false;
    }
    if (std::strlen(path) >= static_cast<size_t>(kPwadPathSize)) {
        ShowError("The path of this WAD file is too long.");
        return false;
    }
    if (ArchiveIsArchiveName(path)) {
        return AddArchive(list, path, taken, offerTaken);
    }
    if (!IsPatchPath(path)) {
        const WadInspectionResult inspected = InspectWad(path);
        const int verdict = inspected.read ? ReportWadInspection(inspected.verdict) : 0;
        if (verdict == 0) {
            return false;
        }
        if (verdict == kLevelOfferTaken) {
            taken = inspected.verdict;
            offerTaken = true;
        }
    }
    CopyField(list.paths[list.count++], path);
    if (!IsPatchPath(path)) {
        ReportAddedWad(list);
    }
    return true;
}

void Remove(AddOnList& list, int row) {
    for (int i = row; i + 1 < list.count; i++) {
        CopyField(list.paths[i], list.paths[i + 1]);
    }
    list.count--;
}

// Swaps entries `row` and `row + 1`.
void Swap(AddOnList& list, int row) {
    char held[kPwadPathSize];
    std::memcpy(held, list.paths[row], sizeof held);
    std::memcpy(list.paths[row], list.paths[row + 1], sizeof held);
    std::memcpy(list.paths[row + 1], held, sizeof held);
}

// The row under the mouse while its button is down, or -1.
int ClickedRow(const AddOnList& list) {
    if (!LeftButtonDown() || FindGadgetAt(dialog.list) != nullptr) {
        return -1;
    }
    const int x = MouseX() - dialog.panel.X - kRowsX, y = MouseY() - RowTop(0);
    if (x < 0 || x >= kRowsWidth || y < 0) {
        return -1;
    }
    const int row = y / kRowHeight;
    return row < list.count ? row : -1;
}

enum class Action { None, Add, Remove, Up, Down, Empty, Text, Close };

Action KeyAction(int key, int& selected, int count) {
    switch (key) {
        case kKeyEsc:
        case kKeyEnter:
            return Action::Close;
        case kKeyIns:
            return Action::Add;
        case kKeyDel:
            return Action::Remove;
        case kKeyPgUp:
            return Action::Up;
        case kKeyPgDn:
            return Action::Down;
        case 't':
        case 'T':
            return Action::Text;
        case kKeyUp:
            selected = selected > 0 ? selected - 1 : 0;
            return Action::None;
        case kKeyDown:
            selected = selected + 1 < count ? selected + 1 : selected;
            return Action::None;
        default:
            return Action::None;
    }
}

Action ButtonAction(const Gadget* g) {
    if (g == &dialog.add) {
        return Action::Add;
    }
    if (g == &dialog.remove) {
        return Action::Remove;
    }
    if (g == &dialog.up) {
        return Action::Up;
    }
    if (g == &dialog.down) {
        return Action::Down;
    }
    if (g == &dialog.empty) {
        return Action::Empty;
    }
    return g == &dialog.ok ? Action::Close : Action::None;
}

}  // namespace

AddOnList GatherAddOns() {
    AddOnList list{};
    for (const char* path : {PwadPath1, PwadPath2}) {
        if (path[0] != '\0' && list.count < kAddOnCount) {
            CopyField(list.paths[list.count++], path);
        }
    }
    for (const char* path : MoreAddOns) {
        if (path[0] == '\0') {
            break;
        }
        if (list.count < kAddOnCount) {
            CopyField(list.paths[list.count++], path);
        }
    }
    return list;
}

void StoreAddOns(const AddOnList& list) {
    char* fields[2] = {PwadPath1, PwadPath2};
    int wads = 0, more = 0;
    for (int i = 0; i < list.count; i++) {
        const char* path = list.paths[i];
        if (wads < 2 && !IsPatchPath(path)) {
            std::snprintf(fields[wads++], kPwadPathSize, "%s", path);
        } else if (more < kMoreAddOns) {
            CopyField(MoreAddOns[more++], path);
        }
    }
    for (; wads < 2; wads++) {
        fields[wads][0] = '\0';
    }
    for (; more < kMoreAddOns; more++) {
        MoreAddOns[more][0] = '\0';
    }
}

int MoreAddOnCount() {
    int n = 0;
    while (n < kMoreAddOns && MoreAddOns[n][0] != '\0') {
        n++;
    }
    return n;
}

void EditAddOnList(void (*takeLevel)(const WadInspectionRecord&)) {
    Panel& p = dialog.panel;
    p.Title = "Add-ons in load order";
    p.Width = kPanelWidth;
    p.Height = kPanelHeight;
    p.X = static_cast<int16_t>((ScreenWidth - kPanelWidth) / 2);
    p.Y = static_cast<int16_t>((ScreenHeight - kPanelHeight) / 2);
    InitGadgetList(dialog.list);
    BuildLayout(AddOnListLayout, kAddOnListButtons, dialog.list);
    OffsetGadgets(dialog.list, p.X, p.Y);

    // An emptied archive cache is filled again before the list shows its files.
    RestoreArchiveAddOns(false);
    AddOnList list = GatherAddOns();
    int selected = 0;
    // The level offer a WAD added was given, taken once the panel is gone: the level buttons
    // it sets lie beneath the panel.
    WadInspectionRecord taken = WadInspectionStart();
    bool offerTaken = false;
    DrawDialog(list, selected);
    for (;;) {
        const int before = selected;
        Action action = KeyAction(ReadKey(), selected, list.count);
        const int row = ClickedRow(list);
        if (row >= 0) {
            selected = row;
        }
        if (action == Action::None) {
            action = ButtonAction(HandleGadgetEvent(dialog.list));
        }
        if (action == Action::Close) {
            break;
        }
        bool changed = false;
        if (action == Action::Text) {
            if (ShowAddOnText(list, selected)) {
                DrawDialog(list, selected);
            }
            continue;
        }
        if (action == Action::Add) {
            if (AddFile(list, taken, offerTaken)) {
                selected = list.count - 1;
            }
            // The requester or the error covered the panel.
            DrawDialog(list, selected);
            continue;
        }
        if (action == Action::Remove && selected < list.count) {
            Remove(list, selected);
            selected = selected < list.count || selected == 0 ? selected : selected - 1;
            changed = true;
        } else if (action == Action::Up && selected > 0 && selected < list.count) {
            Swap(list, selected - 1);
            selected--;
            changed = true;
        } else if (action == Action::Down && selected + 1 < list.count) {
            Swap(list, selected);
            selected++;
            changed = true;
        } else if (action == Action::Empty) {
            list.count = 0;
            selected = 0;
            changed = true;
        }
        if (changed || selected != before) {
            DrawRows(list, selected);
        }
    }
    StoreAddOns(list);
    ClearPanel(p);
    if (offerTaken) {
        takeLevel(taken);
    }
}
