// The event loop with the input script driving the real polling: hit test, button tracking,
// check boxes, radio groups, prop paging and dragging, and the choice pop-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/gadgets.h"
#include "tests/support/golden.h"
#include "tests/support/script.h"
#include "toolkit/saved_area.h"

namespace {

using gadget_test::FreshScreen;
using gadget_test::PixelAt;
using gadget_test::RunScreen;

using Used = std::vector<Gadget*>;

class ToolkitGadgetLoop : public ::testing::Test {
protected:
    void SetUp() override { FreshScreen(FaceColour); }
    void TearDown() override { PlatformUseScript(nullptr); }
};

TEST_F(ToolkitGadgetLoop, HitTestPrefersTheNewestAndSkipsDisabled) {
    static Gadget under, over, disabled;
    GadgetList list = nullptr;
    AddButton(under, list, 10, 10, 100, 50, nullptr, 0, 0, nullptr);
    AddButton(over, list, 50, 30, 100, 50, nullptr, 0, 0, nullptr);
    AddButton(disabled, list, 0, 0, 30, 30, nullptr, Disabled, 0, nullptr);
    struct Case {
        int x, y;
        Gadget* want;
    } cases[] = {
        {60, 40, &over},     // both contain it: the later one wins
        {20, 20, &under},    // the disabled one on top is never hit
        {5, 5, nullptr},     // only the disabled one is there
        {109, 59, &over},    // inside both, at under's last pixel
        {149, 79, &over},    // over's last pixel
        {150, 79, nullptr},  // one past the right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Repeated, so that the script does not run out when the first one has been seen.
        const std::string move = "move " + std::to_string(c.x) + " " + std::to_string(c.y);
        const std::string script = move + "\n" + move;
        PlatformUseScript(script.c_str());
        EXPECT_EQ(FindGadgetAt(list), c.want);
        PlatformUseScript(nullptr);
    }
}

TEST_F(ToolkitGadgetLoop, WithoutAMouseNothingIsEverHit) {
    static Gadget b;
    GadgetList list = nullptr;
    AddButton(b, list, 0, 0, 640, 480, "All", Bevelled, 0, nullptr);
    ShutdownMouse();
    PlatformUseScript("move 100 100\ndown\n");
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(HandleGadgetEvent(list), nullptr);
    }
}

struct ButtonCase {
    const char* name;
    uint16_t activation;
    const char* script;
    bool used;
    bool selectedAfter;
};

TEST_F(ToolkitGadgetLoop, ButtonActsOnReleaseOverItOrOnThePress) {
    const ButtonCase cases[] = {
        {"click", 0, "click 50 30\nkey Esc", true, false},
        {"released away", 0, "move 50 30\ndown\nmove 300 300\nup\nkey Esc", false, false},
        {"moved back", 0, "move 50 30\ndown\nmove 300 300\nmove 60 35\nup\nkey Esc", true, false},
        {"immediate released away", Immediate, "move 50 30\ndown\nmove 300 300\nup\nkey Esc", true,
         false},
        {"toggle", Toggle, "click 50 30\nkey Esc", true, true},
        {"toggle released away", Toggle, "move 50 30\ndown\nmove 300 300\nup\nkey Esc", false,
         false},
        {"no highlight", NoHighlight, "click 50 30\nkey Esc", true, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScreen(FaceColour);
        static Gadget b;
        GadgetList list = nullptr;
        AddButton(b, list, 20, 20, 100, 26, "Start", Bevelled, c.activation, nullptr);
        DrawGadgets(list);
        const Used used = RunScreen(list, c.script);
        EXPECT_EQ(used, c.used ? Used{&b} : Used{});
        EXPECT_EQ((b.Activation & Selected) != 0, c.selectedAfter);
        // Drawn as it stands: a raised button has a white top-left edge.
        EXPECT_EQ(PixelAt(22, 22), c.selectedAfter ? DarkColour : HighlightColour);
    }
}

TEST_F(ToolkitGadgetLoop, LabellessButtonFlashesByHighlightAndEndsAsItWas) {
    static Gadget b;
    GadgetList list = nullptr;
    AddButton(b, list, 20, 20, 60, 20, nullptr, 0, 0, nullptr);
    DrawGadgets(list);
    EXPECT_EQ(RunScreen(list, "move 30 30\ndown\nmove 300 300\nmove 31 31\nup\nkey Esc"), Used{&b});
    EXPECT_EQ(PixelAt(30, 30), FaceColour);  // highlighted an even number of times
    EXPECT_EQ(b.Activation & Selected, 0);
}

TEST_F(ToolkitGadgetLoop, CheckBoxTogglesOnReleaseOverIt) {
    static Gadget box;
    GadgetList list = nullptr;
    AddCheckBox(box, list, 20, 20, "Turbo", 0, 0, nullptr);
    DrawGadgets(list);
    EXPECT_EQ(RunScreen(list, "click 25 25\nkey Esc"), Used{&box});
    EXPECT_NE(box.Activation & Selected, 0);
    EXPECT_EQ(RunScreen(list, "click 25 25\nkey Esc"), Used{&box});
    EXPECT_EQ(box.Activation & Selected, 0);
    // The move is held for a while, as a hand takes time to let go.
    EXPECT_EQ(RunScreen(list, "move 25 25\ndown\nmove 300 300\nmove 300 300\nup\nkey Esc"), Used{});
    EXPECT_EQ(box.Activation & Selected, 0);
    EXPECT_EQ(PixelAt(20 + 8, 20 + 3), FaceColour);  // no tick drawn
}

TEST_F(ToolkitGadgetLoop, RadioGroupStaysExclusiveWherePeersSitInTheList) {
    static Gadget first, last, other, fillers[6];
    GadgetList list = nullptr;
    AddRadioButton(first, list, 20, 20, 1004, "Cooperative", 0, Selected, nullptr);
    for (int i = 0; i < 3; i++) {
        AddCheckBox(fillers[i], list, 200, 20 + 20 * i, "x", 0, 0, nullptr);
    }
    AddRadioButton(other, list, 20, 80, 1005, "Other group", 0, Selected, nullptr);
    for (int i = 3; i < 6; i++) {
        AddCheckBox(fillers[i], list, 200, 20 + 20 * i, "x", 0, 0, nullptr);
    }
    AddRadioButton(last, list, 20, 140, 1004, "Deathmatch", 0, 0, nullptr);
    DrawGadgets(list);

    EXPECT_EQ(RunScreen(list, "click 25 145\nkey Esc"), Used{&last});
    EXPECT_NE(last.Activation & Selected, 0);
    EXPECT_EQ(first.Activation & Selected, 0);
    EXPECT_NE(other.Activation & Selected, 0);

    // Back again: the peer sits the other way along the list.
    EXPECT_EQ(RunScreen(list, "click 25 25\nkey Esc"), Used{&first});
    EXPECT_NE(first.Activation & Selected, 0);
    EXPECT_EQ(last.Activation & Selected, 0);

    // The chosen one does nothing; a press taken away changes nothing.
    EXPECT_EQ(RunScreen(list, "click 25 25\nkey Esc"), Used{});
    EXPECT_EQ(RunScreen(list, "move 25 145\ndown\nmove 300 300\nmove 300 300\nup\nkey Esc"),
              Used{});
    EXPECT_NE(first.Activation & Selected, 0);
    EXPECT_EQ(last.Activation & Selected, 0);
}

struct PropCase {
    const char* name;
    int32_t pot;
    const char* script;
    int32_t wantPot;
};

TEST_F(ToolkitGadgetLoop, ClickBesideTheKnobPagesOnceAndClamps) {
    // Track 100..209 with a 20-pixel knob at 100 + 90 x pot / 65535; VertStep 20000.
    const PropCase cases[] = {
        {"below", 0, "click 110 200\nkey Esc", 20000},
        {"below, held while moving", 0,
         "move 110 200\ndown\nmove 110 205\nmove 110 200\nwait 20\nup\nkey Esc", 20000},
        {"above", 60000, "click 110 101\nkey Esc", 40000},
        {"below, clamped", 50000, "click 110 209\nkey Esc", 65535},
        {"above, clamped", 10000, "click 110 101\nkey Esc", 0},
    };
    for (const PropCase& c : cases) {
        SCOPED_TRACE(c.name);
        static Gadget g;
        GadgetList list = nullptr;
        AddPropGadget(g, list, 100, 100, 20, 110, 0, c.pot, 0, 8192, 0, 20000, 0, FreeVert,
                      nullptr);
        DrawGadgets(list);
        EXPECT_EQ(RunScreen(list, c.script), Used{&g});
        EXPECT_EQ(g.VertPot, c.wantPot);
        EXPECT_EQ(g.KnobY, 100 + 90 * c.wantPot / 65535);
    }
}

int dragCalls;
void CountDrag(Gadget*) {
    dragCalls++;
}

TEST_F(ToolkitGadgetLoop, DraggingTheKnobMovesItWithThePointerAndReportsEachStep) {
    static Gadget g;
    GadgetList list = nullptr;
    AddPropGadget(g, list, 100, 100, 20, 110, 0, 0, 0, 8192, 0, 20000, 0, FreeVert, CountDrag);
    DrawGadgets(list);
    dragCalls = 0;
    // Press on the knob (100..120), drag 30 down, then far past the end. A position is
    // repeated so that the loop's three polls of a pass all see it.
    EXPECT_EQ(RunScreen(list,
                        "move 110 110\ndown\nmove 115 140\nmove 115 140\nmove 115 140\n"
                        "move 110 400\nmove 110 400\nup\nkey Esc"),
              Used{&g});
    EXPECT_EQ(dragCalls, 2);  // one per new knob position
    EXPECT_EQ(g.KnobX, 100);  // not free sideways
    EXPECT_EQ(g.KnobY, 100 + 110 - 20);
    EXPECT_EQ(g.VertPot, 65535);

    dragCalls = 0;
    EXPECT_EQ(RunScreen(list, "move 110 200\ndown\nmove 110 170\nmove 110 170\nup\nkey Esc"),
              Used{&g});
    EXPECT_EQ(g.KnobY, 160);
    EXPECT_EQ(g.VertPot, (160 - 100) * 65535 / 90);
    EXPECT_EQ(dragCalls, 1);
}

const char* const kEntries[] = {"One",   "Two",   "Three", "Four", "Five",   "Six",
                                "Seven", "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};

struct ChoiceCase {
    const char* name;
    int count;
    int current;
    std::string script;
    int wantCurrent;
};

// The pointer held at (x, y) for `passes` passes of a loop that polls it (a move is taken
// after two polls), however long the machine takes over them.
std::string HeldAt(int x, int y, int passes) {
    std::string lines;
    for (int i = 0; i < passes; ++i) {
        lines += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return lines;
}

TEST_F(ToolkitGadgetLoop, ChoicePopUpPicksTheRowReleasedOn) {
    // Gadget at (200, 200) 120 wide; rows are 16 pixels; with 7 rows the list puts the current
    // entry's row over the gadget: row r of the list starts at 200 + 16 * (r - current's row).
    const std::string heldBelow = HeldAt(210, 470, 20);
    const std::string heldAbove = HeldAt(210, 10, 20);
    const ChoiceCase cases[] = {
        {"short list, row with an entry", 3, 0,
         "move 210 205\ndown\nmove 210 237\nmove 210 237\nup\nkey Esc", 2},
        // Rows 3..6 hold nothing: the highlight stays on the last row that had an entry.
        {"short list, empty row", 3, 0,
         "move 210 205\ndown\nmove 210 221\nmove 210 221\nmove 210 221\nmove 210 285\n"
         "move 210 285\nup\nkey Esc",
         1},
        {"released aside", 3, 2, "move 210 205\ndown\nmove 100 205\nmove 100 205\nup\nkey Esc", 2},
        // Held below the list after being inside, it scrolls one row a pass.
        {"scrolls down", 12, 5, "move 210 205\ndown\n" + heldBelow + "up\nkey Esc", 11},
        {"scrolls up", 12, 6, "move 210 205\ndown\n" + heldAbove + "up\nkey Esc", 0},
        // Aside first: nothing is lit, so holding below neither scrolls nor picks.
        {"below after aside", 12, 5,
         "move 210 205\ndown\nmove 100 205\nmove 100 205\nmove 100 205\n" + heldBelow +
             "up\nkey Esc",
         5},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScreen(FaceColour);
        static Gadget g;
        GadgetList list = nullptr;
        AddChoiceGadget(g, list, 200, 200, 120, 7, c.current, c.count, kEntries, 0, 0, nullptr);
        DrawGadgets(list);
        EXPECT_EQ(RunScreen(list, c.script.c_str()), Used{&g});
        EXPECT_EQ(g.Current, c.wantCurrent);
        EXPECT_EQ(PixelAt(200 - 4, 200 - 40), FaceColour);  // the list is gone again
    }
}

TEST_F(ToolkitGadgetLoop, ChoiceNearTheBottomOpensMovedUpToTheLastRow) {
    static Gadget g;
    GadgetList list = nullptr;
    AddChoiceGadget(g, list, 300, 450, 120, 7, 0, 12, kEntries, 0, 0, nullptr);
    DrawGadgets(list);
    // The shot is taken at a poll while the list is open.
    const std::string shot = std::string(FRAGDOCK_BINARY_DIR) + "/choice-popup-shot.png";
    const std::string script = "move 310 455\ndown\nmove 310 465\nmove 310 465\nmove 310 465\n" +
                               ShotLine(shot) + "up\nkey Esc";
    EXPECT_EQ(RunScreen(list, script.c_str()), Used{&g});
    EXPECT_TRUE(MatchesGoldenFile("toolkit/choice-popup-bottom", shot));
    std::remove(shot.c_str());
    EXPECT_EQ(g.Current, 6);  // the list ends at row 479, so 465 is in its row 6
}

// The pop-up's left edge column, read while the list is open: its top and bottom rows.
int popUpLeft;
int popUpTop;
int popUpBottom;
void MeasurePopUp(int) {
    popUpTop = -1;
    popUpBottom = -1;
    for (int y = 0; y < 480; y++) {
        if (PixelAt(popUpLeft, y) != 1) {
            popUpBottom = y;
            if (popUpTop < 0) {
                popUpTop = y;
            }
        }
    }
}

struct PlaceCase {
    const char* name;
    int y, count, current;
    int wantTop;  // the list is 7 x 16 + 8 = 120 rows high
};

TEST_F(ToolkitGadgetLoop, ChoicePopUpPutsTheCurrentEntryOverTheGadgetWithinTheScreen) {
    // 7 rows, half 3: the list starts at y - 3 x 16 - 4 with entry current - 3 in row 0.
    const PlaceCase cases[] = {
        {"centred on the current entry", 200, 12, 5, 148},
        {"near the first entry: moved down", 200, 12, 1, 180},
        {"near the last entry: moved up", 200, 12, 10, 116},
        {"fewer entries than rows", 200, 3, 2, 164},
        {"clamped to the top row", 10, 12, 5, 0},
        {"clamped to the last row", 450, 12, 0, 360},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScreen(1);
        static Gadget g;
        GadgetList list = nullptr;
        AddChoiceGadget(g, list, 200, c.y, 120, 7, c.current, c.count, kEntries, 0, 0, nullptr);
        DrawGadgets(list);
        popUpLeft = 200 - 4;
        PlatformSetInterruptHandler(MeasurePopUp);
        const std::string at = std::to_string(210) + " " + std::to_string(c.y + 5);
        const std::string script = "move " + at + "\ndown\nmove " + at + "\ninterrupt\nup\nkey Esc";
        EXPECT_EQ(RunScreen(list, script.c_str()), Used{&g});
        PlatformIgnoreInterrupt();
        EXPECT_EQ(popUpTop, c.wantTop);
        EXPECT_EQ(popUpBottom, c.wantTop + 119);
    }
}

TEST_F(ToolkitGadgetLoop, ChoiceListTallerThanTheScreenIsCutToFit) {
    // 40 rows would be 648 pixels high: the list keeps the 29 rows (472 pixels) that fit.
    FreshScreen(1);
    static Gadget g;
    GadgetList list = nullptr;
    static const char* entries[60];
    for (const char*& e : entries) {
        e = "Entry";
    }
    AddChoiceGadget(g, list, 200, 200, 120, 40, 20, 60, entries, 0, 0, nullptr);
    DrawGadgets(list);
    popUpLeft = 196;
    PlatformSetInterruptHandler(MeasurePopUp);
    EXPECT_EQ(RunScreen(list, "move 210 205\ndown\nmove 100 205\ninterrupt\nup\nkey Esc"),
              Used{&g});
    PlatformIgnoreInterrupt();
    EXPECT_EQ(popUpBottom - popUpTop + 1, 29 * 16 + 8);
    EXPECT_GE(popUpTop, 0);
    EXPECT_LE(popUpBottom, 479);
    EXPECT_EQ(PixelAt(196, popUpTop), 1);  // gone again: the screen beneath is back
}

TEST_F(ToolkitGadgetLoop, SavedAreaComesBackWholeAndEmptiesItsRecord) {
    for (int x = 0; x < 64; x++) {
        PutPixel(x, 10, x & 15);
    }
    SavedArea area = {};
    ASSERT_EQ(SaveArea(area, 13, 10, 20, 5), 0);
    EXPECT_EQ(area.AreaX, 8);
    EXPECT_EQ(area.AreaWidth, 32);
    EXPECT_EQ(area.BytesPerRow, 4);
    EXPECT_EQ(area.AreaHeight, 5);
    EXPECT_EQ(area.PlaneCount, 4);
    FillRect(0, 0, 100, 20, 9);
    RestoreArea(area);
    EXPECT_EQ(area.PlaneCount, 0);
    for (int x = 8; x < 40; x++) {
        EXPECT_EQ(PixelAt(x, 10), x & 15) << x;
    }
    EXPECT_EQ(PixelAt(7, 10), 9);  // outside the widened rectangle
    EXPECT_EQ(PixelAt(40, 10), 9);
    RestoreArea(area);  // empty: changes nothing
    EXPECT_EQ(PixelAt(7, 10), 9);
    EXPECT_EQ(PixelAt(20, 15), 9);  // row 15 is outside the 5 saved rows
}

TEST_F(ToolkitGadgetLoop, SavedAreaWidensToWholeByteColumns) {
    // The width covers w + (x mod 8) pixels, rounded up to a multiple of 8.
    const struct {
        int x, w, wantX, wantWidth;
    } cases[] = {{0, 8, 0, 8}, {0, 9, 0, 16},   {7, 1, 0, 8},    {7, 2, 0, 16},
                 {8, 1, 8, 8}, {13, 20, 8, 32}, {15, 17, 8, 24}, {1, 639, 0, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.w));
        SavedArea area = {};
        ASSERT_EQ(SaveArea(area, c.x, 3, c.w, 2), 0);
        EXPECT_EQ(area.AreaX, c.wantX);
        EXPECT_EQ(area.AreaWidth, c.wantWidth);
        EXPECT_EQ(area.BytesPerRow, c.wantWidth / 8);
        EXPECT_EQ(area.AreaY, 3);
        EXPECT_EQ(area.AreaHeight, 2);
        FreeSavedArea(area);
    }
}

TEST_F(ToolkitGadgetLoop, SavedAreaReachingPastTheScreenKeepsWhatLiesOnIt) {
    SavedArea area = {};
    ASSERT_EQ(SaveArea(area, 600, 470, 100, 40), 0);
    EXPECT_EQ(area.AreaX + area.AreaWidth, 640);
    EXPECT_EQ(area.AreaY + area.AreaHeight, 480);
    FillRect(600, 470, 639, 479, 2);
    RestoreArea(area);
    EXPECT_EQ(PixelAt(639, 479), FaceColour);
}

}  // namespace
