// Gadget drawing: a sheet of every kind and state against its reference picture, and the
// drawing order of a list.
#include <gtest/gtest.h>

#include "tests/support/gadgets.h"
#include "tests/support/golden.h"
#include "toolkit/string_edit.h"

namespace {

using gadget_test::FreshScreen;
using gadget_test::PixelAt;

const char* const kSkills[] = {"Easy", "Normal", "Hard"};

struct Sheet {
    Gadget buttons[12];
    Gadget strings[8];
    Gadget props[4];
    Gadget choices[2];
    Gadget marks[6];
    char text[8][64];
};
Sheet sheet;

// Every kind, selected and not, with the flag combinations the screens use.
GadgetList BuildSheet() {
    Sheet& s = sheet;
    GadgetList list;
    InitGadgetList(list);
    Gadget* b = s.buttons;
    AddButton(b[0], list, 20, 20, 100, 26, "Start", Bevelled, 0, nullptr);
    AddButton(b[1], list, 130, 20, 100, 26, "Start", Bevelled, Selected, nullptr);
    AddButton(b[2], list, 240, 20, 40, 26, nullptr, Bevelled, 0, nullptr);
    AddButton(b[3], list, 290, 20, 40, 26, nullptr, Bevelled, Selected, nullptr);
    AddButton(b[4], list, 340, 20, 100, 20, "Flat", 0, 0, nullptr);
    AddButton(b[5], list, 450, 20, 100, 20, "Flat", 0, Selected, nullptr);
    AddButton(b[6], list, 560, 20, 30, 20, nullptr, 0, 0, nullptr);
    AddButton(b[7], list, 595, 20, 30, 20, nullptr, 0, Selected, nullptr);
    AddButton(b[8], list, 20, 60, 60, 20, "Clipped label", 0, 0, nullptr);
    AddButton(b[9], list, 100, 60, 100, 26, "Disabled", Bevelled | Disabled, 0, nullptr);
    AddButton(b[10], list, 210, 60, 100, 26, "Toggle", Bevelled, Toggle | Selected, nullptr);

    const struct {
        const char* text;
        int x, y, w;
        uint16_t flags;
    } fields[] = {
        {"C:\\WADS\\MAPS.WAD", 20, 100, 200, Bevelled},
        {"Plain field", 240, 100, 150, 0},
        {"Borderless field", 410, 104, 200, Borderless},
        {"The quick brown fox jumps over the lazy dog", 20, 140, 150, Bevelled},
        {"selected text", 190, 140, 150, Bevelled},
        {"borderless selection", 360, 144, 200, Borderless},
        {"cursor", 20, 180, 150, Bevelled},
        {"cursor", 190, 184, 150, Borderless},
    };
    Gadget* t = s.strings;
    for (int i = 0; i < 8; i++) {
        std::strcpy(s.text[i], fields[i].text);
        AddStringGadget(t[i], list, fields[i].x, fields[i].y, fields[i].w, s.text[i],
                        SharedUndoBuffer, 64, fields[i].flags, 0, nullptr);
    }
    t[3].ScrollPos = 6;  // scrolled: "ick brown ..." shows from the left edge
    for (Gadget* g : {&t[0], &t[1], &t[2], &t[3], &t[6], &t[7]}) {
        g->SelStart = g->SelEnd = 0;
    }
    t[4].SelStart = 2;
    t[4].SelEnd = 8;
    t[5].SelStart = 4;
    t[5].SelEnd = 40;  // past the visible end: the highlight runs to the field's edge
    t[6].CursorPos = 3;
    t[7].CursorPos = 3;

    Gadget* p = s.props;
    AddPropGadget(p[0], list, 20, 230, 20, 110, 0, 0, 0, 8192, 0, 0, 0, FreeVert, nullptr);
    AddPropGadget(p[1], list, 50, 230, 24, 110, 0, 32768, 0, 32768, 0, 0, 0, FreeVert, nullptr);
    AddPropGadget(p[2], list, 90, 230, 200, 22, 65535, 0, 16384, 0, 0, 0, 0, FreeHoriz, nullptr);
    AddPropGadget(p[3], list, 300, 230, 100, 100, 20000, 40000, 30000, 30000, 0, 0, 0,
                  FreeHoriz | FreeVert, nullptr);

    AddChoiceGadget(s.choices[0], list, 420, 230, 150, 7, 1, 3, kSkills, 0, 0, nullptr);
    AddChoiceGadget(s.choices[1], list, 420, 270, 150, 7, 0, 3, kSkills, 0, 0, nullptr);

    Gadget* m = s.marks;
    AddRadioButton(m[0], list, 20, 360, 1, "Radio", 0, 0, nullptr);
    AddRadioButton(m[1], list, 120, 360, 1, "Chosen", 0, Selected, nullptr);
    AddCheckBox(m[2], list, 220, 360, "Check", 0, 0, nullptr);
    AddCheckBox(m[3], list, 320, 360, "Ticked", 0, Selected, nullptr);
    AddRadioButton(m[4], list, 420, 360, 2, nullptr, 0, Selected, nullptr);
    AddCheckBox(m[5], list, 450, 360, nullptr, 0, Selected, nullptr);
    return list;
}

TEST(ToolkitGadgetDraw, SheetOfEveryKindAndState) {
    FreshScreen(FaceColour);
    GadgetList list = BuildSheet();
    DrawGadgets(list);
    // Cursor and selection show only during an edit; draw them as the editor would.
    for (int i : {4, 5, 6, 7}) {
        DrawStringCursor(sheet.strings[i]);
    }
    EXPECT_TRUE(MatchesGolden("toolkit/gadget-sheet"));
}

TEST(ToolkitGadgetDraw, ListIsDrawnNewestFirstSoTheOldestEndsOnTop) {
    FreshScreen(FaceColour);
    static Gadget older, newer;
    GadgetList list = nullptr;
    AddButton(older, list, 10, 10, 40, 20, nullptr, 0, 0, nullptr);     // face
    AddButton(newer, list, 30, 10, 40, 20, "x", 0, Selected, nullptr);  // dark
    DrawGadgets(list);
    EXPECT_EQ(PixelAt(40, 12), FaceColour);  // the overlap
    EXPECT_EQ(PixelAt(60, 12), DarkColour);
}

TEST(ToolkitGadgetDraw, UnknownKindDrawsNothingAndMixedKindsDrawAsTheFirstBit) {
    FreshScreen(1);
    static Gadget g;
    GadgetList list = nullptr;
    AddButton(g, list, 10, 10, 40, 20, nullptr, 0, 0, nullptr);
    g.Kind = 8;
    DrawGadget(g);
    EXPECT_EQ(PixelAt(20, 15), 1);
    g.Kind = ButtonGadget | CheckGadget;  // drawn as a flat button: a face-coloured area
    DrawGadget(g);
    EXPECT_EQ(PixelAt(20, 15), FaceColour);
    EXPECT_EQ(PixelAt(10, 10), FaceColour);  // the check box would leave its corner dark
}

// A title wider than the choice stops inside its face: the arrow box and the bevel between
// look exactly as under a short title.
TEST(ToolkitGadgetDraw, ChoiceTextStaysOutOfItsArrowBox) {
    static const char* const kShort[] = {"A"};
    static const char* const kLong[] = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
    static Gadget choice;
    int pixels[2][20 + 2][24];
    const char* const* labels[2] = {kShort, kLong};
    for (int i = 0; i < 2; i++) {
        FreshScreen(1);
        GadgetList list = nullptr;
        AddChoiceGadget(choice, list, 100, 100, 150, 7, 0, 1, labels[i], 0, 0, nullptr);
        DrawGadget(choice);
        for (int x = 0; x < 22; x++) {
            for (int y = 0; y < 24; y++) {
                pixels[i][x][y] = PixelAt(100 + 150 - 22 + x, 98 + y);
            }
        }
    }
    for (int x = 0; x < 22; x++) {
        for (int y = 0; y < 24; y++) {
            EXPECT_EQ(pixels[1][x][y], pixels[0][x][y])
                << "at " << 100 + 150 - 22 + x << "," << 98 + y;
        }
    }
    // The long title is drawn up to the face's edge, not dropped.
    int lettersNearTheEdge = 0;
    for (int x = 200; x < 100 + 150 - 22; x++) {
        for (int y = 100; y < 120; y++) {
            lettersNearTheEdge += PixelAt(x, y) == HighlightColour;
        }
    }
    EXPECT_GT(lettersNearTheEdge, 0);
}

TEST(ToolkitGadgetDraw, SetPropValuesRedrawsTheKnobAtTheTrackEnd) {
    FreshScreen(1);
    static Gadget g;
    GadgetList list = nullptr;
    AddPropGadget(g, list, 100, 100, 20, 110, 0, 0, 0, 8192, 0, 0, 0, FreeVert, nullptr);
    SetPropValues(g, 0, 65535, 65535, 8192, 0, 0);
    EXPECT_EQ(g.KnobY, 100 + 110 - g.KnobHeight);
    EXPECT_EQ(g.VertBody, 11916);
    // The knob's outline row sits 4 pixels inside its rectangle, at the track's bottom.
    EXPECT_EQ(PixelAt(110, g.KnobY + g.KnobHeight - 5), ShadowColour);
    EXPECT_NE(PixelAt(110, 100 + 110), ShadowColour);  // nothing below the gadget
}

}  // namespace
