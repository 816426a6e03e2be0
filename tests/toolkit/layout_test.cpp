// A layout table's walk: one gadget per row, in table order, each as its row and record say.
#include "toolkit/layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/font.h"
#include "toolkit/video.h"

namespace {

TEST(ToolkitLayout, EachRowBuildsItsGadgetInTableOrder) {
    InitSystemFont();
    static char text[12] = "abc";
    static const char* const entries[] = {"one", "two", "three"};
    static Gadget button, field, choice, radio, check, preset;
    field = Gadget{};
    field.Buffer = text;
    field.MaxChars = 9;
    field.CursorPos = 3;
    choice = Gadget{};
    choice.Count = 3;
    choice.Labels = entries;
    choice.Current = 2;
    radio.Activation = Selected;  // a record built afresh starts unselected
    preset = Gadget{};
    preset.Label = "Own label";
    const LayoutRow rows[] = {
        {&button, ButtonGadget, 10, 20, 80, 22, 0, "OK", Bevelled},
        {&field, StringGadget, 30, 40, 120, 0, 0, nullptr, Bevelled | Borderless},
        {&choice, ChoiceGadget, 50, 60, 100, 0, 2, nullptr, 0},
        {&radio, RadioGadget, 70, 80, 0, 0, 1234, "Radio", 0},
        {&check, CheckGadget, 90, 100, 0, 0, 0, "Check", 0},
        {&preset, CheckGadget, 110, 120, 0, 0, 0, nullptr, 0},
    };
    GadgetList list;
    InitGadgetList(list);
    BuildLayout(rows, 6, list);

    std::vector<Gadget*> built;
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        built.insert(built.begin(), g);
    }
    ASSERT_EQ(built.size(), 6u);
    for (size_t i = 0; i < built.size(); ++i) {
        const LayoutRow& r = rows[i];
        const Gadget& g = *built[i];
        EXPECT_EQ(&g, r.record) << i;
        EXPECT_EQ(g.Kind, r.kind) << i;
        EXPECT_EQ(g.X, r.x) << i;
        EXPECT_EQ(g.Y, r.y) << i;
        EXPECT_EQ(g.Flags, r.flags) << i;
        EXPECT_EQ(g.Activation, 0) << i;
        EXPECT_EQ(g.UserData, nullptr) << i;
    }
    EXPECT_EQ(button.Width, 80);
    EXPECT_EQ(button.Height, 22);
    EXPECT_STREQ(button.Label, "OK");
    // The string keeps its record's buffer and capacity and edits through the shared undo.
    EXPECT_EQ(field.Width, 120);
    EXPECT_EQ(field.Buffer, text);
    EXPECT_EQ(field.MaxChars, 9);
    EXPECT_EQ(field.UndoBuffer, SharedUndoBuffer);
    EXPECT_EQ(field.CursorPos, 0);
    // The choice keeps its count and labels, shows the row's number of rows, starts at 0.
    EXPECT_EQ(choice.Width, 100);
    EXPECT_EQ(choice.Count, 3);
    EXPECT_EQ(choice.VisibleRows, 2);
    EXPECT_EQ(choice.Current, 0);
    EXPECT_EQ(choice.Labels, entries);
    EXPECT_EQ(radio.Group, 1234);
    EXPECT_STREQ(radio.Label, "Radio");
    EXPECT_EQ(radio.Width, TextWidth(SystemFont, "Radio") + 18);
    EXPECT_STREQ(check.Label, "Check");
    EXPECT_STREQ(preset.Label, "Own label");  // a row without a label keeps the record's
    EXPECT_EQ(preset.Width, TextWidth(SystemFont, "Own label") + 18);
}

}  // namespace
