// "Edit WAD record": the dialog that edits a record's description, rating, difficulty and
// play kinds and shows its statistics.
#include "waddb/record_editor.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "requesters/text_viewer.h"
#include "toolkit/dialog.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"
#include "waddb/level_records.h"
#include "waddb/shown_name.h"
#include "waddb/wad_record.h"

namespace {

constexpr int kWidth = kRecordEditorWidth;
constexpr int kHeight = kRecordEditorHeight;
constexpr int kNumberSize = 3;  // "10" and its NUL
constexpr int kValueTextSize = 96;
constexpr int kFieldCount = 3;
constexpr int kNoteLines = 2;
constexpr int kNoteHeight = 46;  // the note's lines and the rule under them

// The editor's gadgets and buffers; re-initialised by each call.
struct EditorState {
    GadgetList list;
    Gadget fields[kFieldCount];  // description, rating, difficulty
    Gadget single, coop, deathmatch;
    Gadget accept, dismiss;
    Gadget levels;  // only for a record with level results
    char rating[kNumberSize];
    char difficulty[kNumberSize];
    WadRecord* record;
    Panel panel;
    int result;                    // 1 accepted, 0 dismissed
    const char* note[kNoteLines];  // the lines above the record, or none
    int top;                       // the record's offset below the panel's top
    LevelRecord levelRecords[kMostLevelRecords];
    int levelCount;
};
EditorState editor;

// The level results in the text viewer, inside the editor's panel, which is drawn again after.
constexpr int kLevelColumns = 54;
constexpr int kLevelRows = 20;
void ShowLevels(const Panel& panel) {
    char name[kDosTempNameSize];
    FILE* table = DosCreateTemp(name);
    if (table != nullptr && WriteLevelTable(table, editor.levelRecords, editor.levelCount)) {
        char title[kRecordNameSize + 16];
        std::snprintf(title, sizeof title, "Levels of %s", editor.record->name);
        TextViewer({title, kLevelColumns, kLevelRows, (panel.X + 7) & ~7}, name);
    }
    DosClose(table);
}

struct LabelRow {
    int y;
    const char* text;
};

// The y values are offsets from the panel's top; DrawEditor and the gadgets repeat them for the
// values beside the labels, so both must change together.
const LabelRow kLabels[] = {
    {30, "Name"},          {50, "Description"},      {70, "Rating"},
    {90, "Difficulty"},    {130, "Characteristics"}, {176, "Times played:"},
    {196, "Last played:"}, {216, "Playing time:"},   {236, "Level:"},
    {256, "Filename:"},
};

// Writes a number into a 3-byte field buffer; a damaged record's value is cut to fit.
void WriteNumber(char* field, int value) {
    // The field holds two characters and a NUL, so 10 stays "10" while 127 becomes "12".
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    std::snprintf(field, kNumberSize, "%.2s", text);
}

// Re-evaluates the rating field (index 1) or else the difficulty field, and redraws it.
void ReEvaluate(int index) {
    Gadget& g = editor.fields[index == 1 ? 1 : 2];
    // The clamped value goes both to the record and back into the text, so the field shows what is
    // stored.
    int8_t value = ClampRatingText(g.Buffer);
    if (index == 1) {
        editor.record->rating = value;
    } else {
        editor.record->difficulty = value;
    }
    WriteNumber(g.Buffer, value);
    DrawGadget(g);
}

void DrawRule(int x, int y) {
    FillRect(x + 4, y, x + kWidth - 13, y, 15);
    FillRect(x + 4, y + 1, x + kWidth - 13, y + 1, 0);
}

// What stands on the opened panel.
void DrawEditor() {
    const Panel& panel = editor.panel;
    HidePointer();
    int x = panel.X, y = panel.Y + editor.top;
    if (editor.note[0] != nullptr) {
        for (int i = 0; i < kNoteLines && editor.note[i] != nullptr; ++i) {
            // A long file name must not run out of the panel.
            DrawTextClipped(SystemFont, x + 16, panel.Y + 31 + 20 * i, editor.note[i], ShadowColour,
                            kWidth - 30);
            DrawTextClipped(SystemFont, x + 15, panel.Y + 30 + 20 * i, editor.note[i],
                            HighlightColour, kWidth - 30);
        }
        DrawRule(x, panel.Y + kNoteHeight + 22);
    }
    for (const LabelRow& row : kLabels) {
        DrawLabel(x + 15, y + row.y, row.text);
    }
    for (int ruleY : {108, 168}) {
        DrawRule(x, y + ruleY);
    }
    const WadRecord& r = *editor.record;
    char text[kValueTextSize];
    char name[kShownNameSize];
    RecordShownName(r, name, sizeof name);
    if (std::strcmp(name, r.name) == 0) {
        DrawLabel(x + 125, y + 30, name);
    } else {
        // A host name can be wider than the panel.
        char cut[kShownNameSize];
        DrawLabel(x + 125, y + 30,
                  CutTextToWidth(SystemFont, name, std::strlen(name), kWidth - 125 - 12, cut,
                                 sizeof cut));
    }
    FormatTimesPlayed(text, sizeof text, r.timesPlayed);
    DrawLabel(x + 125, y + 176, text);
    FormatLastPlayed(text, sizeof text, r);
    DrawLabel(x + 125, y + 196, text);
    FormatPlayingTime(text, sizeof text, r.playingTime);
    DrawLabel(x + 125, y + 216, text);
    FormatLevel(text, sizeof text, r);
    DrawLabel(x + 125, y + 236, text);
    // A path can be wider than the panel (what the panel cannot hold would stay on the screen
    // beneath after the editor closes): it shows its end, the file name.
    const int pathWidth = kWidth - 125 - 12;
    DrawTextEnd(SystemFont, x + 126, y + 257, r.path, ShadowColour, pathWidth);
    DrawTextEnd(SystemFont, x + 125, y + 256, r.path, HighlightColour, pathWidth);
    WriteNumber(editor.rating, r.rating);
    WriteNumber(editor.difficulty, r.difficulty);
    DrawGadgets(editor.list);
    ShowPointer();
}

// Changes the Selected bit alone and keeps the other Activation bits.
void SetSelected(Gadget& g, bool on) {
    g.Activation =
        static_cast<uint16_t>(on ? (g.Activation | Selected) : (g.Activation & ~Selected));
}

void AfterEvent(const Gadget* used) {
    ReEvaluate(used == &editor.fields[1] ? 1 : 2);
}

DialogAct Accept(int) {
    WadRecord& record = *editor.record;
    record.flags &= static_cast<uint8_t>(~(kWadSinglePlayer | kWadCooperative | kWadDeathmatch));
    if (editor.single.Activation & Selected) {
        record.flags |= kWadSinglePlayer;
    }
    if (editor.coop.Activation & Selected) {
        record.flags |= kWadCooperative;
    }
    if (editor.deathmatch.Activation & Selected) {
        record.flags |= kWadDeathmatch;
    }
    editor.result = 1;
    return DialogAct::kLeave;
}

DialogAct Dismiss(int) {
    return DialogAct::kLeave;
}

DialogAct ShowLevelsOfRecord(int) {
    ShowLevels(editor.panel);
    DrawPanel(editor.panel);
    DrawEditor();
    return DialogAct::kStay;
}

const DialogGadgetRow kGadgetRows[] = {
    {&editor.accept, Accept}, {&editor.dismiss, Dismiss}, {&editor.levels, ShowLevelsOfRecord}};

}  // namespace

int EditWadRecord(WadRecord& record, const char* acceptText, const char* dismissText) {
    return EditWadRecordWithNote(record, "Edit WAD record", nullptr, nullptr, acceptText,
                                 dismissText);
}

int EditWadRecordWithNote(WadRecord& record, const char* title, const char* line1,
                          const char* line2, const char* acceptText, const char* dismissText) {
    editor.note[0] = line1;
    editor.note[1] = line2;
    editor.top = line1 != nullptr ? kNoteHeight : 0;
    // The note goes above the record, which stays where it always is.
    Panel panel{title, static_cast<int16_t>(ScreenWidth / 2 - kWidth / 2),
                static_cast<int16_t>((ScreenHeight - kHeight) / 2 - editor.top), kWidth,
                static_cast<int16_t>(kHeight + editor.top)};
    editor.record = &record;
    editor.rating[0] = editor.difficulty[0] = 0;

    InitGadgetList(editor.list);
    using Part = RecordEditorPart;
    auto field = [](Gadget& g, Part part, char* buffer, int size) {
        const LayoutRow r = RecordEditorLayout(part);
        AddStringGadget(g, editor.list, r.x, r.y, r.w, buffer, SharedUndoBuffer, size, r.flags, 0,
                        nullptr);
    };
    auto check = [](Gadget& g, Part part) {
        const LayoutRow r = RecordEditorLayout(part);
        AddCheckBox(g, editor.list, r.x, r.y, r.label, r.flags, 0, nullptr);
    };
    auto button = [](Gadget& g, Part part, const char* label) {
        const LayoutRow r = RecordEditorLayout(part);
        AddButton(g, editor.list, r.x, r.y, r.w, r.h, label != nullptr ? label : r.label, r.flags,
                  0, nullptr);
    };
    field(editor.fields[0], Part::kDescription, record.description, kRecordDescriptionSize);
    field(editor.fields[1], Part::kRating, editor.rating, kNumberSize);
    field(editor.fields[2], Part::kDifficulty, editor.difficulty, kNumberSize);
    check(editor.single, Part::kSingle);
    check(editor.coop, Part::kCoop);
    check(editor.deathmatch, Part::kDeathmatch);
    button(editor.accept, Part::kAccept, acceptText);
    button(editor.dismiss, Part::kDismiss, dismissText);
    editor.levelCount = LoadLevelRecords(record.name, editor.levelRecords, kMostLevelRecords);
    if (editor.levelCount > 0) {
        button(editor.levels, Part::kLevels, nullptr);
    }
    OffsetGadgets(editor.list, panel.X, panel.Y + editor.top);
    SetSelected(editor.single, record.flags & kWadSinglePlayer);
    SetSelected(editor.coop, record.flags & kWadCooperative);
    SetSelected(editor.deathmatch, record.flags & kWadDeathmatch);
    editor.panel = panel;
    // One field always holds the keyboard; Esc leaves as the dismiss button does.
    Dialog dialog = {
        &editor.panel, nullptr, DrawEditor, editor.list, DialogOrder::kFields, kGadgetRows, {},
    };
    dialog.fields = editor.fields;
    dialog.fieldCount = kFieldCount;
    dialog.afterEdit = ReEvaluate;
    dialog.afterEvent = AfterEvent;
    editor.result = 0;
    RunDialog(dialog);
    return editor.result;
}

LayoutRow RecordEditorLayout(RecordEditorPart part) {
    static const LayoutRow kRows[] = {
        {nullptr, StringGadget, 125, 50, 300, 0, 0, nullptr, Borderless},
        {nullptr, StringGadget, 125, 70, 300, 0, 0, nullptr, Borderless},
        {nullptr, StringGadget, 125, 90, 300, 0, 0, nullptr, Borderless},
        {nullptr, CheckGadget, 125, 112, 0, 0, 0, "Single player", 0},
        {nullptr, CheckGadget, 125, 132, 0, 0, 0, "Cooperative", 0},
        {nullptr, CheckGadget, 125, 152, 0, 0, 0, "Deathmatch", 0},
        {nullptr, ButtonGadget, 15, 278, 100, 25, 0, nullptr, Bevelled},
        {nullptr, ButtonGadget, 172, 278, 100, 25, 0, "Levels", Bevelled},
        {nullptr, ButtonGadget, 330, 278, 100, 25, 0, nullptr, Bevelled},
    };
    return kRows[static_cast<int>(part)];
}
