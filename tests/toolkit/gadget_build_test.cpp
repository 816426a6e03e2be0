// Gadget construction: list links, constructor sizes, prop knob geometry and placement.
#include <gtest/gtest.h>

#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/video.h"

namespace {

class ToolkitGadgetBuild : public ::testing::Test {
protected:
    void SetUp() override { InitSystemFont(); }
};

TEST_F(ToolkitGadgetBuild, NewestGadgetHeadsTheListAndLinksRunBothWays) {
    static Gadget a, b, c;
    GadgetList list;
    InitGadgetList(list);
    EXPECT_EQ(list, nullptr);
    AddButton(a, list, 0, 0, 10, 10, "A", 0, 0, nullptr);
    AddCheckBox(b, list, 0, 20, "B", 0, 0, nullptr);
    AddRadioButton(c, list, 0, 40, 7, "C", 0, 0, nullptr);
    ASSERT_EQ(list, &c);
    EXPECT_EQ(c.Prev, nullptr);
    EXPECT_EQ(c.Next, &b);
    EXPECT_EQ(b.Prev, &c);
    EXPECT_EQ(b.Next, &a);
    EXPECT_EQ(a.Prev, &b);
    EXPECT_EQ(a.Next, nullptr);
    EXPECT_EQ(c.Group, 7);
}

TEST_F(ToolkitGadgetBuild, ConstructorsSizeTheirGadgets) {
    static Gadget g;
    GadgetList list = nullptr;
    // "Port" is P 8 + o 8 + r 7 + t 6 = 29 pixels, plus the box and gap.
    AddCheckBox(g, list, 3, 4, "Port", 0, Selected, nullptr);
    EXPECT_EQ(g.Width, 47);
    EXPECT_EQ(g.Height, LineHeight);
    EXPECT_EQ(g.Kind, CheckGadget);
    EXPECT_EQ(g.Activation, Selected);

    AddRadioButton(g, list, 3, 4, 1002, "Port", 0, 0, nullptr);
    EXPECT_EQ(g.Width, 47);
    EXPECT_EQ(g.Kind, RadioGadget);

    AddChoiceGadget(g, list, 0, 0, 120, 7, 1, 3, nullptr, 0, 0, nullptr);
    EXPECT_EQ(g.Height, LineHeight + 4);
    EXPECT_EQ(g.VisibleRows, 7);
    EXPECT_EQ(g.Current, 1);
    EXPECT_EQ(g.Count, 3);
}

TEST_F(ToolkitGadgetBuild, StringGadgetHeightFollowsItsStyleAndKeepsItsSelection) {
    static Gadget g;
    static char text[16] = "abc";
    GadgetList list = nullptr;
    g.SelStart = 1;
    g.SelEnd = 2;
    g.ScrollPos = 5;
    g.CursorPos = 3;
    AddStringGadget(g, list, 0, 0, 100, text, SharedUndoBuffer, 16, Bevelled, 0, nullptr);
    EXPECT_EQ(g.Height, LineHeight + 8);
    EXPECT_EQ(g.ScrollPos, 0);
    EXPECT_EQ(g.CursorPos, 0);
    EXPECT_EQ(g.SelStart, 1);  // fields the constructor does not name are left alone
    EXPECT_EQ(g.SelEnd, 2);
    AddStringGadget(g, list, 0, 0, 100, text, SharedUndoBuffer, 16, Borderless, 0, nullptr);
    EXPECT_EQ(g.Height, LineHeight);
}

struct KnobCase {
    const char* name;
    int width, height;
    int horizBody, vertBody;
    uint16_t freedom;
    int32_t wantHorizBody, wantVertBody;
    int32_t wantKnobWidth, wantKnobHeight;
};

TEST_F(ToolkitGadgetBuild, KnobsAreAtLeastTwentyPixelsAndFixedAxesFillTheTrack) {
    const KnobCase cases[] = {
        // 110 x 8192 / 65535 = 13 < 20: the body rises to ceil(20 x 65535 / 110).
        {"vertical small body", 20, 110, 0, 8192, FreeVert, 65535, 11916, 20, 20},
        {"vertical large body", 20, 110, 0, 32768, FreeVert, 65535, 32768, 20, 55},
        {"horizontal small body", 200, 20, 100, 0, FreeHoriz, 6554, 65535, 20, 20},
        {"track shorter than a knob", 20, 15, 0, 100, FreeVert, 65535, 65535, 20, 15},
        {"both free", 100, 100, 65535, 0, FreeHoriz | FreeVert, 65535, 13107, 100, 20},
    };
    for (const KnobCase& c : cases) {
        SCOPED_TRACE(c.name);
        static Gadget g;
        GadgetList list = nullptr;
        AddPropGadget(g, list, 10, 30, c.width, c.height, 0, 0, c.horizBody, c.vertBody, 0, 0, 0,
                      c.freedom, nullptr);
        EXPECT_EQ(g.HorizBody, c.wantHorizBody);
        EXPECT_EQ(g.VertBody, c.wantVertBody);
        EXPECT_EQ(g.KnobWidth, c.wantKnobWidth);
        EXPECT_EQ(g.KnobHeight, c.wantKnobHeight);
        EXPECT_EQ(g.KnobX, 10);
        EXPECT_EQ(g.KnobY, 30);
        EXPECT_EQ(g.Freedom, c.freedom);
    }
}

TEST_F(ToolkitGadgetBuild, FullPotPutsTheKnobAtTheTrackEnd) {
    static Gadget g;
    GadgetList list = nullptr;
    AddPropGadget(g, list, 10, 30, 20, 110, 0, 0, 0, 8192, 0, 1000, 0, FreeVert, nullptr);
    UpdatePropKnob(g);
    g.VertPot = 65535;
    UpdatePropKnob(g);
    EXPECT_EQ(g.KnobY, 30 + 110 - g.KnobHeight);
    g.VertPot = 32768;
    UpdatePropKnob(g);
    EXPECT_EQ(g.KnobY, 30 + (110 - 20) * 32768 / 65535);
}

TEST_F(ToolkitGadgetBuild, OffsetMovesEveryGadgetAndItsKnob) {
    static Gadget prop, button;
    GadgetList list = nullptr;
    AddPropGadget(prop, list, 10, 30, 20, 110, 0, 65535, 0, 8192, 0, 0, 0, FreeVert, nullptr);
    AddButton(button, list, 1, 2, 30, 20, nullptr, 0, 0, nullptr);
    OffsetGadgets(list, 100, 200);
    EXPECT_EQ(button.X, 101);
    EXPECT_EQ(button.Y, 202);
    EXPECT_EQ(prop.X, 110);
    EXPECT_EQ(prop.KnobX, 110);
    EXPECT_EQ(prop.KnobY, 230 + 110 - 20);
    OffsetGadgets(list, 1, 1);  // a second call moves them again
    EXPECT_EQ(button.X, 102);
}

}  // namespace
