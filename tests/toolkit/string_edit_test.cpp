// String gadget editing driven by the input script through the real loop: entry by the
// program and by a click, the editing keys, scrolling, undo, and how an edit ends.
#include "toolkit/string_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/support/gadgets.h"

namespace {

using gadget_test::FreshScreen;
using gadget_test::RunScreen;

using Used = std::vector<Gadget*>;

// The field sits at (100, 100), 200 wide; a click at x = 100 + 3 + w lands after the leading
// characters whose widths add up to w (a 8, b 8, c 7).
constexpr int kFieldX = 100;
constexpr int kFieldY = 100;

struct Field {
    char buffer[80];
    Gadget gadget;
    GadgetList list;
};
Field field;

Gadget& MakeField(const char* text, int maxChars, int width = 200) {
    FreshScreen(FaceColour);
    std::memset(field.buffer, '#', sizeof field.buffer);  // guard bytes past MaxChars
    std::strcpy(field.buffer, text);
    field.gadget = Gadget{};
    InitGadgetList(field.list);
    AddStringGadget(field.gadget, field.list, kFieldX, kFieldY, width, field.buffer,
                    SharedUndoBuffer, maxChars, Bevelled, 0, nullptr);
    DrawGadgets(field.list);
    return field.gadget;
}

// The program enters the field (keyboard navigation) and the script types. The leading move
// lets the flush before the edit pass before the keys arrive; the trailing key is never
// reached, so the script does not run out while the edit polls after its last key.
void EditByProgram(Gadget& g, const std::string& keys) {
    const std::string script = "move 0 0\n" + keys + "\nkey F10";
    PlatformUseScript(script.c_str());
    SelectAllOnEntry = 1;
    EXPECT_EQ(ActivateGadget(field.list, g), &g);
    PlatformUseScript(nullptr);
}

struct EditCase {
    const char* name;
    const char* text;
    int maxChars;
    const char* script;  // for the screen loop: starts with the click, ends with "key Esc"
    const char* want;
    int wantCursor;
    int wantScroll;
};

TEST(ToolkitStringEdit, KeysEditTheTextWhereTheClickPutTheCursor) {
    const EditCase cases[] = {
        {"backspace then del", "abc", 64,
         "click 119 110\nkey Backspace\nkey Del\nkey Enter\nkey Esc", "a", 1, 0},
        {"typing inserts at the cursor", "abc", 64, "click 111 110\ntype XY\nkey Enter\nkey Esc",
         "aXYbc", 3, 0},
        {"full field ignores typing", "", 10,
         "click 110 110\ntype abcdefghijkl\nkey Enter\nkey Esc", "abcdefghi", 9, 0},
        {"backspace at the start does nothing", "abc", 64,
         "click 101 110\nkey Backspace\nkey Left\nkey Enter\nkey Esc", "abc", 0, 0},
        {"del at the end does nothing", "abc", 64,
         "click 150 110\nkey Del\nkey Right\nkey Enter\nkey Esc", "abc", 3, 0},
        {"ctrl-backspace empties", "abc", 64,
         "click 119 110\nkey CtrlBackspace\nkey Enter\nkey Esc", "", 0, 0},
        {"alt-u restores the text the edit began with", "abc", 64,
         "click 150 110\ntype def\nkey Backspace\nkey Left\nkey AltU\nkey Enter\nkey Esc", "abc", 0,
         0},
        {"other control characters do nothing", "abc", 64,
         "click 119 110\nkey 1\nkey 31\nkey Enter\nkey Esc", "abc", 2, 0},
        // Dragging from before a to after b selects ab; typing replaces the selection.
        {"drag selects, typing replaces", "abc", 64,
         "move 104 110\ndown\nmove 124 110\nmove 124 110\nup\ntype Z\nkey Enter\nkey Esc", "Zc", 1,
         0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gadget& g = MakeField(c.text, c.maxChars);
        EXPECT_EQ(RunScreen(field.list, c.script), Used{&g});
        EXPECT_STREQ(field.buffer, c.want);
        EXPECT_EQ(g.CursorPos, c.wantCursor);
        EXPECT_EQ(g.ScrollPos, c.wantScroll);
        EXPECT_EQ(GetEndReason(0), 2);
        EXPECT_EQ(GetEndReason(1), kKeyEnter);
        EXPECT_EQ(field.buffer[c.maxChars], '#');  // nothing written past the capacity
    }
}

TEST(ToolkitStringEdit, ProgramEntrySelectsAllSoTypingReplacesIt) {
    Gadget& g = MakeField("abc", 64);
    EditByProgram(g, "type x\nkey Enter");
    EXPECT_STREQ(field.buffer, "x");
    EXPECT_EQ(g.CursorPos, 1);

    // Left and Right end a selection at its start and end.
    EditByProgram(g, "key Right\ntype yz\nkey Enter");
    EXPECT_STREQ(field.buffer, "xyz");
    EditByProgram(g, "key Left\ntype w\nkey Enter");
    EXPECT_STREQ(field.buffer, "wxyz");
    EXPECT_STREQ(SharedUndoBuffer, "xyz");  // the copy taken when this edit began
}

TEST(ToolkitStringEdit, KeysThatEndTheEditAreReported) {
    const int ending[] = {kKeyTab, kKeyEsc,      kKeyUp, kKeyDown, kKeyHome,
                          kKeyEnd, kKeyShiftTab, kKeyF1, kKeyAltA};
    const char* names[] = {"Tab", "Esc", "Up", "Down", "Home", "End", "ShiftTab", "F1", "AltA"};
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(names[i]);
        Gadget& g = MakeField("abc", 64);
        SetEndReason(0, -1);
        EditByProgram(g, std::string("key ") + names[i]);
        EXPECT_EQ(GetEndReason(0), 2);
        EXPECT_EQ(GetEndReason(1), ending[i]);
        EXPECT_STREQ(field.buffer, "abc");
    }
}

TEST(ToolkitStringEdit, RightClickEndsTheEditAndLeavesTheKeySlot) {
    Gadget& g = MakeField("abc", 64);
    SetEndReason(1, 4242);
    EditByProgram(g, "rdown");
    EXPECT_EQ(GetEndReason(0), 1);
    EXPECT_EQ(GetEndReason(1), 4242);
}

TEST(ToolkitStringEdit, ClickElsewhereEndsTheEditAndOperatesWhatWasClicked) {
    Gadget& g = MakeField("abc", 64);
    static Gadget button;
    AddButton(button, field.list, 400, 300, 100, 26, "OK", Bevelled, 0, nullptr);
    DrawGadget(button);
    // The press that ends the edit stays down for the screen's next pass.
    const Used used = RunScreen(field.list,
                                "click 150 110\ntype d\nmove 420 310\ndown\nmove 421 311\n"
                                "up\nkey Esc");
    EXPECT_EQ(used, (Used{&g, &button}));
    EXPECT_EQ(GetEndReason(0), 0);
    EXPECT_STREQ(field.buffer, "abcd");
}

TEST(ToolkitStringEdit, ClickInsideTheFieldContinuesWithAFreshUndoCopy) {
    Gadget& g = MakeField("abc", 64);
    const Used used = RunScreen(field.list,
                                "click 119 110\ntype XY\nmove 104 110\ndown\nmove 104 111\nup\n"
                                "type z\nkey AltU\nkey Enter\nkey Esc");
    EXPECT_EQ(used, Used{&g});  // one edit, not two
    EXPECT_STREQ(field.buffer, "abXYc");
    EXPECT_EQ(g.CursorPos, 0);
}

TEST(ToolkitStringEdit, TypingPastTheRightEdgeScrollsAndLeftScrollsBack) {
    // 60 wide: the character at the cursor must end within 52 pixels.
    Gadget& g = MakeField("", 64, 60);
    EXPECT_EQ(RunScreen(field.list, "click 110 110\ntype abcdefghij\nkey Enter\nkey Esc"),
              Used{&g});
    EXPECT_EQ(g.ScrollPos, 3);  // "defghij" is 50 pixels
    EXPECT_EQ(g.CursorPos, 7);
    EXPECT_EQ(
        RunScreen(field.list, "click 111 110\nkey Left\nkey Left\nkey Left\nkey Enter\nkey Esc"),
        Used{&g});
    EXPECT_EQ(g.ScrollPos, 1);  // the click put the cursor at 1; the next two Lefts scroll
    EXPECT_EQ(g.CursorPos, 0);
    EXPECT_STREQ(field.buffer, "abcdefghij");
}

TEST(ToolkitStringEdit, OversizedAndUnterminatedTextStaysInsideItsBuffers) {
    // MaxChars above the shared undo buffer's 256 bytes, and a text longer than a field shows.
    static char big[400];
    std::memset(big, 1, sizeof big);  // width-1 glyphs: hundreds fit on one line
    big[399] = '\0';
    static Gadget g;
    GadgetList list = nullptr;
    FreshScreen(FaceColour);
    AddStringGadget(g, list, 0, 100, 640, big, SharedUndoBuffer, 400, Borderless, 0, nullptr);
    DrawGadget(g);
    EXPECT_GT(g.VisibleChars, 127);
    PlatformUseScript("move 0 0\nkey CtrlBackspace\nkey AltU\nkey Enter\nkey F10");
    SelectAllOnEntry = 1;
    ActivateGadget(list, g);
    PlatformUseScript(nullptr);
    EXPECT_EQ(std::strlen(big), size_t{kSharedUndoBufferSize - 1});

    // A buffer with no NUL inside MaxChars is read no further and ends up terminated.
    static char full[8];
    std::memcpy(full, "abcdefgh", 8);
    AddStringGadget(g, list, 0, 200, 200, full, nullptr, 8, Bevelled, 0, nullptr);
    DrawGadget(g);
    PlatformUseScript("move 0 0\nkey Right\nkey Enter\nkey F10");
    ActivateGadget(list, g);
    PlatformUseScript(nullptr);
    EXPECT_STREQ(full, "abcdefg");
}

}  // namespace

namespace {

TEST(ToolkitStringEdit, AtMost127CharactersAreShownThoughMoreFit) {
    // 200 letters i (4 wide, ink in columns 0..1): 159 fit in 636 pixels, 127 are drawn.
    static char text[201];
    std::memset(text, 'i', 200);
    text[200] = '\0';
    static Gadget g;
    GadgetList list = nullptr;
    FreshScreen(FaceColour);
    AddStringGadget(g, list, 0, 100, 640, text, SharedUndoBuffer, 201, Borderless, 0, nullptr);
    DrawGadget(g);
    EXPECT_EQ(g.VisibleChars, 159);
    int rightmostInk = -1;
    for (int y = 100; y < 116; y++) {
        for (int x = 0; x < 640; x++) {
            if (gadget_test::PixelAt(x, y) == 15) {
                rightmostInk = std::max(rightmostInk, x);
            }
        }
    }
    EXPECT_EQ(rightmostInk, 2 + 126 * 4 + 1 + 1);  // the 127th glyph's second column
}

TEST(ToolkitStringEdit, FieldNarrowerThanACharacterKeepsTheCursorInsideIt) {
    // 16 wide: no W (12) fits in Width - 8, so Right scrolls, but never to a cursor before the
    // field's first character.
    Gadget& g = MakeField("WW", 64, 16);
    EditByProgram(g, "key Left\nkey Right\nkey Enter");
    EXPECT_EQ(g.CursorPos, 0);
    EXPECT_EQ(g.ScrollPos, 1);
    EXPECT_STREQ(field.buffer, "WW");
}

}  // namespace
