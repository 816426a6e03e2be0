// Moving the edit between a dialog's fields: which keys step, and the wrap at both ends.
#include "toolkit/field_step.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/support/gadgets.h"
#include "toolkit/event_loop.h"
#include "toolkit/string_edit.h"

namespace {

// Three fields give a middle one with a neighbour on each side, so a plain step and a wrap land on
// different fields.
constexpr int kFields = 3;

// One static object holds the buffers and gadgets, so they outlive MakeDialog and the tests can
// pass the same gadgets on after it returns.
struct Dialog {
    char buffers[kFields][16];
    Gadget fields[kFields];
    Gadget other;
    GadgetList list;
};
Dialog dialog;

void MakeDialog() {
    gadget_test::FreshScreen(FaceColour);
    // Cleared before the list is set up, so nothing typed or linked in an earlier case carries
    // over.
    dialog = Dialog{};
    InitGadgetList(dialog.list);
    for (int i = 0; i < kFields; ++i) {
        AddStringGadget(dialog.fields[i], dialog.list, 100, 100 + 20 * i, 200, dialog.buffers[i],
                        SharedUndoBuffer, 15, Bevelled, 0, nullptr);
    }
    AddButton(dialog.other, dialog.list, 100, 200, 80, 20, "Other", Bevelled, 0, nullptr);
    DrawGadgets(dialog.list);
}

TEST(ToolkitFieldStep, KeysStepAndWrapRound) {
    const struct {
        const char* key;
        int from;
        FieldStep step;
        int to;
    } cases[] = {
        {"Tab", 0, FieldStep::Next, 1},    {"Enter", 1, FieldStep::Next, 2},
        {"Down", 2, FieldStep::Next, 0},   {"ShiftTab", 1, FieldStep::Previous, 0},
        {"Up", 0, FieldStep::Previous, 2}, {"Esc", 1, FieldStep::Leave, 1},
        {"F1", 2, FieldStep::Other, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MakeDialog();
        // The leading move lets the flush before the edit pass; F10 is never read.
        const std::string script = std::string("move 0 0\nkey ") + c.key + "\nkey F10";
        PlatformUseScript(script.c_str());
        int current = c.from;
        EXPECT_EQ(EditCurrentField(dialog.list, dialog.fields, kFields, current), c.step);
        PlatformUseScript(nullptr);
        EXPECT_EQ(current, c.to);
    }
}

TEST(ToolkitFieldStep, OnlyAClickOnAFieldMovesTheEdit) {
    int current = 0;
    FollowFieldClick(&dialog.fields[2], dialog.fields, kFields, current);
    EXPECT_EQ(current, 2);
    FollowFieldClick(&dialog.other, dialog.fields, kFields, current);
    FollowFieldClick(nullptr, dialog.fields, kFields, current);
    EXPECT_EQ(current, 2);
}

TEST(ToolkitFieldStep, EnterAndTabConfirmOnlyWhenTheEditEndedByKey) {
    const struct {
        int32_t how, key;
        bool confirmed;
    } cases[] = {
        {kEndedByKey, kKeyEnter, true},        {kEndedByKey, kKeyTab, true},
        {kEndedByKey, kKeyEsc, false},         {kEndedByKey, kKeyDown, false},
        {kEndedByLeftClick, kKeyEnter, false}, {kEndedByRightClick, kKeyTab, false},
    };
    for (const auto& c : cases) {
        SetEndReason(0, c.how);
        SetEndReason(1, c.key);
        EXPECT_EQ(EditEndedByEnterOrTab(), c.confirmed) << c.how << " " << c.key;
    }
}

}  // namespace
