// The modal-dialog loop: which rows a pass runs in each order, rows over arrays of gadgets, the
// field that takes the typing, and the screen put back under the panel.
#include "toolkit/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/gadgets.h"
#include "tests/support/script.h"
#include "toolkit/input.h"

namespace {

constexpr int kBackground = 1;
constexpr int kArray = 3;

struct TestDialog {
    Panel panel;
    GadgetList list;
    Gadget stay;           // "A": logs, stays
    Gadget leave;          // "B": logs, leaves
    Gadget array[kArray];  // "R0".."R2"
    Gadget field;          // a text field
    char text[16];
    char undo[16];
    std::string log;  // the rows run, in order
};
TestDialog t;

DialogAct Stay(int) {
    t.log += "A ";
    return DialogAct::kStay;
}
DialogAct Leave(int) {
    t.log += "B ";
    return DialogAct::kLeave;
}
DialogAct ArrayRow(int i) {
    t.log += "R" + std::to_string(i) + " ";
    return DialogAct::kStay;
}
DialogAct EnterKey(int key) {
    t.log += key == kKeyEnter ? "Enter " : "? ";
    return DialogAct::kStay;
}
DialogAct LetterKey(int key) {
    t.log += std::string(1, char(key)) + " ";
    return DialogAct::kStay;
}
DialogAct EscKey(int) {
    t.log += "Esc ";
    return DialogAct::kLeave;
}
void Draw() {
    DrawGadgets(t.list);
}

const DialogGadgetRow kGadgetRows[] = {
    {&t.stay, Stay},
    {&t.leave, Leave},
    {t.array, ArrayRow, kArray},
};
const DialogKeyRow kKeyRows[] = {{kKeyEnter, EnterKey}, {kKeyEsc, EscKey}, {'b', LetterKey, 'd'}};

// Buttons at y 100 (A), 130 (B), 160 + 30 i (the array), all x 100..179; the field at y 260.
void Build() {
    gadget_test::FreshScreen(kBackground);
    t = TestDialog{};
    t.panel = {"Test", 50, 50, 300, 260};
    InitGadgetList(t.list);
    AddButton(t.stay, t.list, 100, 100, 80, 20, "A", Bevelled, 0, nullptr);
    AddButton(t.leave, t.list, 100, 130, 80, 20, "B", Bevelled, 0, nullptr);
    for (int i = 0; i < kArray; ++i) {
        AddButton(t.array[i], t.list, 100, 160 + 30 * i, 80, 20, nullptr, 0, 0, nullptr);
    }
    AddStringGadget(t.field, t.list, 100, 260, 150, t.text, t.undo, 15, Bevelled, 0, nullptr);
}

// "@" in a script: what holds the rest until a field has taken the keyboard.
std::string RunScripted(const Dialog& d, const char* script) {
    std::string full;
    for (const char* c = script; *c != '\0'; ++c) {
        full += *c == '@' ? kFieldTakesKeys : std::string(1, *c);
    }
    UseScript(full + "\n");
    RunDialog(d);
    PlatformUseScript(nullptr);
    return t.log;
}

TEST(ToolkitDialogLoop, EachOrderRunsItsRows) {
    const struct {
        const char* name;
        DialogOrder order;
        const char* script;
        const char* log;
    } cases[] = {
        // A script's key comes a pass after its click, so each order runs both rows.
        {"gadget first", DialogOrder::kGadgetFirst, "click 120 110\nkey Enter\nkey Esc",
         "A Enter Esc "},
        {"key over gadget", DialogOrder::kKeyOverGadget, "click 120 110\nkey Enter\nkey Esc",
         "A Enter Esc "},
        {"key first", DialogOrder::kKeyFirst, "click 120 110\nkey Enter\nkey Esc", "A Enter Esc "},
        {"keys without a row do nothing", DialogOrder::kKeyOverGadget, "key F1\ntype x\nkey Esc",
         "Esc "},
        {"a row over a range of keys", DialogOrder::kKeyFirst, "type abde\nkey Esc", "b d Esc "},
        {"a gadget that leaves", DialogOrder::kGadgetFirst, "click 120 140", "B "},
        {"array rows get the index", DialogOrder::kKeyFirst,
         "click 120 230\nclick 120 170\nclick 120 140", "R2 R0 B "},
        {"fields: Esc leaves", DialogOrder::kFields, "@type x\nkey Esc", ""},
        {"fields: a click on a row", DialogOrder::kFields, "click 120 110\nclick 120 140", "A B "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Dialog d = {&t.panel, nullptr, Draw, t.list, c.order, kGadgetRows, kKeyRows};
        d.fields = &t.field;
        d.fieldCount = 1;
        EXPECT_EQ(RunScripted(d, c.script), c.log);
    }
}

// The fields' hooks: one after every edit, Esc's included, and one with the gadget of each
// event before its row.
TEST(ToolkitDialogLoop, FieldHooksRunAfterTheEditAndBeforeTheRow) {
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        {"click 120 110\nclick 120 140", "E0 U(A) A E0 U B "},
        {"@type x\nkey Esc", "E0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Build();
        Dialog d = {&t.panel, nullptr, Draw, t.list, DialogOrder::kFields, kGadgetRows, kKeyRows};
        d.fields = &t.field;
        d.fieldCount = 1;
        d.afterEdit = [](int field) { t.log += "E" + std::to_string(field) + " "; };
        d.afterEvent = [](const Gadget* used) { t.log += used == &t.stay ? "U(A) " : "U "; };
        EXPECT_EQ(RunScripted(d, c.script), c.log);
    }
}

TEST(ToolkitDialogLoop, TheTypingFieldsEndKeysAreTheDialogsKeys) {
    const struct {
        const char* name;
        const char* script;
        const char* log;
        const char* text;
    } cases[] = {
        // Each edit begins with a flush: "@" holds the keys after it until the edit is on.
        {"typed then Enter", "@type ab\nkey Enter\n@key Esc", "Enter Esc ", "ab"},
        // An end key without a row reads no key in its place: the next pass edits again.
        {"Tab has no row", "@type a\nkey Tab\n@type b\nkey Esc", "Esc ", "b"},
        {"a click ends the edit for the gadget", "@type a\nclick 120 110\nkey Esc", "A Esc ", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Dialog d = {&t.panel,    nullptr, Draw, t.list, DialogOrder::kKeyOverGadget,
                    kGadgetRows, kKeyRows};
        d.typing = &t.field;
        EXPECT_EQ(RunScripted(d, c.script), c.log);
        EXPECT_STREQ(t.text, c.text);
    }
}

PixelBox seen;  // what the dialog's drawing saw

TEST(ToolkitDialogLoop, ThePanelIsDrawnAndTheScreenUnderItPutBack) {
    Build();
    seen = PixelBox{};
    const std::vector<uint8_t> before = ScreenPlanes();
    Dialog d = {
        &t.panel, nullptr, [] { seen = ScreenInk(kBackground); }, t.list, DialogOrder::kKeyFirst,
        {},       kKeyRows};
    SavedArea saved;
    d.saved = &saved;
    PlatformUseScript("key Esc");
    EXPECT_TRUE(RunDialog(d));
    PlatformUseScript(nullptr);
    // The panel stood at its place while the dialog ran, and is gone after.
    EXPECT_EQ(seen.left, t.panel.X);
    EXPECT_EQ(seen.top, t.panel.Y);
    EXPECT_GE(seen.Width(), t.panel.Width);
    EXPECT_TRUE(ScreenPlanes() == before);
}

}  // namespace
