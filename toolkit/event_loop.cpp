// The hit test, the dispatch of a click to its gadget, and the tracking interactions of
// buttons, check boxes, radio buttons, prop gadgets and choice pop-ups. Each interaction
// polls the mouse until the button is released and redraws only when what it shows changes.
#include "toolkit/event_loop.h"

#include <cstdint>

#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/string_edit.h"
#include "toolkit/video.h"

uint8_t SelectAllOnEntry = 1;

namespace {

constexpr int kEndReasonSlots = 4;
constexpr int32_t kPotMax = 65535;

int32_t endReasons[kEndReasonSlots];  // how the last text edit ended; see SetEndReason

// Asks the hit test rather than g's own rectangle, so where an earlier enabled gadget of the list
// overlaps g, the pointer counts as away from g.
bool PointerOver(GadgetList list, const Gadget& g) {
    return FindGadgetAt(list) == &g;
}

// Waits until the button is released (false) or the pointer is over g again (true).
bool WaitForReturn(GadgetList list, const Gadget& g) {
    for (;;) {
        // The release is tested first, so a button already up ends the wait as a release elsewhere
        // even if the pointer has just come back.
        if (!LeftButtonDown()) {
            return false;
        }
        if (PointerOver(list, g)) {
            return true;
        }
    }
}

void WaitForRelease() {
    while (LeftButtonDown()) {
    }
}

// Unlike ToggleHighlight this ignores NoHighlight, since here Selected is the value of the mark
// and not just feedback.
void FlipSelected(Gadget& g) {
    g.Activation ^= Selected;
    DrawGadget(g);
}

// Returns g when the button is released over it and null when released elsewhere, by which time
// the highlight has been flipped back. A Toggle button keeps the one flip of a completed press;
// others are flipped twice and end as they began.
Gadget* RunButton(GadgetList list, Gadget& g) {
    ToggleHighlight(g);
    // An Immediate button reports at once, with the mouse button still down, so a caller that
    // polls again during the hold gets a further activation.
    if (!(g.Activation & Immediate)) {
        while (LeftButtonDown()) {
            if (PointerOver(list, g)) {
                continue;
            }
            ToggleHighlight(g);  // up while the pointer is away
            if (!WaitForReturn(list, g)) {
                return nullptr;
            }
            ToggleHighlight(g);
        }
    }
    if (!(g.Activation & Toggle)) {
        ToggleHighlight(g);
    }
    return &g;
}

// The check box's tracking, shared by radio buttons: true when released over g with the
// flipped state standing, false when released elsewhere with the state flipped back.
bool TrackMark(GadgetList list, Gadget& g) {
    for (;;) {
        FlipSelected(g);
        while (LeftButtonDown() && PointerOver(list, g)) {
        }
        // The loop above ends on a release or on leaving g, and asking the button again tells
        // which.
        if (!LeftButtonDown()) {
            return true;
        }
        FlipSelected(g);
        if (!WaitForReturn(list, g)) {
            return false;
        }
    }
}

Gadget* RunCheck(GadgetList list, Gadget& g) {
    return TrackMark(list, g) ? &g : nullptr;
}

void ClearGroupMate(Gadget& g, int32_t group) {
    if (FirstKind(g.Kind) == RadioGadget && g.Group == group && (g.Activation & Selected)) {
        FlipSelected(g);
    }
}

Gadget* RunRadio(GadgetList list, Gadget& g) {
    if (g.Activation & Selected) {
        return nullptr;
    }
    if (!TrackMark(list, g)) {
        return nullptr;
    }
    const int32_t group = g.Group;
    for (Gadget* o = g.Prev; o != nullptr; o = o->Prev) {
        ClearGroupMate(*o, group);
    }
    for (Gadget* o = g.Next; o != nullptr; o = o->Next) {
        ClearGroupMate(*o, group);
    }
    return &g;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

Gadget* RunProp(Gadget& g) {
    const int mx = MouseX();
    const int my = MouseY();
    const bool horiz = g.Freedom & FreeHoriz;
    const bool vert = g.Freedom & FreeVert;
    if (mx < g.KnobX || mx > g.KnobX + g.KnobWidth || my < g.KnobY || my > g.KnobY + g.KnobHeight) {
        // Page once per click; holding the button does not repeat.
        if (horiz) {
            g.HorizPot += mx < g.KnobX ? -g.HorizStep : g.HorizStep;
            g.HorizPot = Clamp(g.HorizPot, 0, kPotMax);
        }
        if (vert) {
            g.VertPot += my < g.KnobY ? -g.VertStep : g.VertStep;
            g.VertPot = Clamp(g.VertPot, 0, kPotMax);
        }
        UpdatePropKnob(g);
        DrawGadget(g);
        WaitForRelease();
        return &g;
    }

    const int32_t kx = g.KnobX;
    const int32_t ky = g.KnobY;
    int32_t lastX = kx;
    int32_t lastY = ky;
    while (LeftButtonDown()) {
        const int px = MouseX();
        const int py = MouseY();
        const int32_t nx = horiz ? Clamp(kx + px - mx, g.X, g.X + g.Width - g.KnobWidth) : kx;
        const int32_t ny = vert ? Clamp(ky + py - my, g.Y, g.Y + g.Height - g.KnobHeight) : ky;
        if (nx == lastX && ny == lastY) {
            continue;
        }
        HidePointer();
        FillFace(lastX + 4, lastY + 4, g.KnobWidth - 8, g.KnobHeight - 8);
        DrawGroove(g.X + g.Width / 2 - 1, g.Y + 7, g.Height - 14);
        g.KnobX = nx;
        g.KnobY = ny;
        PotFromKnob(g);
        DrawButtonBox(nx + 4, ny + 4, g.KnobWidth - 8, g.KnobHeight - 8);
        ShowPointer();
        lastX = nx;
        lastY = ny;
        if (g.OnDrag != nullptr) {
            g.OnDrag(&g);
        }
    }
    PotFromKnob(g);
    DrawGadget(g);
    return &g;
}

// The choice pop-up: its rectangle, the window of entries it shows and the lit row.
struct ChoiceList {
    int x, y, w, h;
    int rows;
    // Entry shown in row 0; the entry under the light is first + lit.
    int first;
    int lit;  // row index, or -1 for none
};

constexpr int kNoRow = -1;

int RowTop(const ChoiceList& c, int row) {
    return c.y + 4 + row * LineHeight;
}

// Lighting a row a second time puts it back, which is how the tracking loop unlights it.
void LightRow(const ChoiceList& c, int row) {
    HidePointer();
    HighlightRect(c.x + 4, RowTop(c, row), c.x + c.w - 5, RowTop(c, row) + LineHeight - 1);
    ShowPointer();
}

void DrawChoiceList(const Gadget& g, const ChoiceList& c) {
    HidePointer();
    DrawRaisedBox(c.x, c.y, c.w, c.h);
    for (int i = 0; i < c.rows; i++) {
        const int entry = c.first + i;
        if (entry >= g.Count || g.Labels == nullptr) {
            break;
        }
        if (g.Labels[entry] != nullptr) {
            DrawLabel(c.x + 7, RowTop(c, i), g.Labels[entry]);
        }
    }
    ShowPointer();
}

Gadget* RunChoice(Gadget& g) {
    const int lh = LineHeight;
    const int count = g.Count;
    ChoiceList c;
    c.rows = g.VisibleRows;
    // A list taller than the screen could not be placed on it.
    const int maxRows = (ScreenHeight - 8) / lh;
    if (c.rows > maxRows) {
        c.rows = maxRows;
    }
    if (c.rows < 1) {
        c.rows = 1;
    }
    const int half = c.rows / 2;
    c.x = g.X - 4;
    c.w = g.Width + 8;
    c.h = lh * c.rows + 8;
    c.y = g.Y - half * lh - 4;
    c.first = g.Current - half;
    if (c.first < 0) {
        c.y += -c.first * lh;
        c.first = 0;
    } else if (c.first + c.rows > count) {
        const int t = count - c.rows > 0 ? count - c.rows : 0;
        c.y -= lh * (c.first - t);
        c.first = t;
    }
    if (c.y < 0) {
        c.y = 0;
    }
    if (c.y + c.h > ScreenHeight) {
        c.y = ScreenHeight - c.h;
    }

    SavedArea saved = {};
    if (SaveArea(saved, c.x, c.y, c.w, c.h) != 0) {
        return nullptr;
    }
    DrawChoiceList(g, c);
    c.lit = g.Current - c.first;
    if (c.lit < 0 || c.lit >= c.rows || c.first + c.lit >= count) {
        c.lit = kNoRow;  // a current entry outside the list lights nothing
    } else {
        LightRow(c, c.lit);
    }

    while (LeftButtonDown()) {
        const int px = MouseX();
        const int py = MouseY();
        if (px < c.x + 4 || px > c.x + c.w - 5) {
            if (c.lit != kNoRow) {
                LightRow(c, c.lit);
                c.lit = kNoRow;
            }
        } else if (py < c.y + 4) {
            if (c.first > 0 && c.lit != kNoRow) {
                c.first--;
                DrawChoiceList(g, c);
                c.lit = 0;
                LightRow(c, c.lit);
            }
        } else {
            const int r = (py - c.y - 4) / lh;
            if (r >= c.rows) {
                if (c.lit != kNoRow && c.first + c.rows < count) {
                    c.first++;
                    DrawChoiceList(g, c);
                    c.lit = c.rows - 1;
                    LightRow(c, c.lit);
                }
            } else if (r != c.lit && c.first + r < count) {
                if (c.lit != kNoRow) {
                    LightRow(c, c.lit);
                }
                c.lit = r;
                LightRow(c, c.lit);
            }
        }
    }
    if (c.lit != kNoRow) {
        g.Current = static_cast<int16_t>(c.first + c.lit);
    }
    RestoreArea(saved);
    DrawGadget(g);
    return &g;
}

}  // namespace

Gadget* FindGadgetAt(GadgetList list) {
    const int x = MouseX();
    const int y = MouseY();
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        if (g->Flags & Disabled) {
            continue;
        }
        // Right and bottom edges are exclusive, so adjoining gadgets share no pixel: X 10 with
        // Width 5 covers 10 to 14.
        if (g->X <= x && x < g->X + g->Width && g->Y <= y && y < g->Y + g->Height) {
            return g;
        }
    }
    return nullptr;
}

Gadget* HandleGadgetEvent(GadgetList list) {
    if (!LeftButtonDown()) {
        return nullptr;
    }
    Gadget* hit = FindGadgetAt(list);
    if (hit == nullptr) {
        return nullptr;
    }
    // Cleared only for the span of a click, so a string gadget can tell it from a direct
    // ActivateGadget call.
    SelectAllOnEntry = 0;
    Gadget* result = ActivateGadget(list, *hit);
    SelectAllOnEntry = 1;
    return result;
}

// Does not ask whether the button is down: called with it up, a push button or check box completes
// its press at once.
Gadget* ActivateGadget(GadgetList list, Gadget& g) {
    switch (FirstKind(g.Kind)) {
        case ButtonGadget:
            return RunButton(list, g);
        case StringGadget:
            return RunStringGadget(list, g);
        case PropGadget:
            return RunProp(g);
        case ChoiceGadget:
            return RunChoice(g);
        case RadioGadget:
            return RunRadio(list, g);
        case CheckGadget:
            return RunCheck(list, g);
        default:
            return nullptr;
    }
}

void ToggleHighlight(Gadget& g) {
    // Selected is left alone too, so a Toggle button with this flag does not record its state.
    if (g.Activation & NoHighlight) {
        return;
    }
    g.Activation ^= Selected;
    if (g.Label != nullptr) {
        DrawGadget(g);
    } else {
        HidePointer();
        HighlightRect(g.X, g.Y, g.X + g.Width - 1, g.Y + g.Height - 1);
        ShowPointer();
    }
}

void PotFromKnob(Gadget& g) {
    if (g.Freedom & FreeHoriz) {
        g.HorizPot =
            g.Width == g.KnobWidth ? kPotMax : (g.KnobX - g.X) * kPotMax / (g.Width - g.KnobWidth);
    }
    if (g.Freedom & FreeVert) {
        g.VertPot = g.Height == g.KnobHeight
                        ? kPotMax
                        : (g.KnobY - g.Y) * kPotMax / (g.Height - g.KnobHeight);
    }
}

// Slots are clamped the same way here and in GetEndReason, so -1 means slot 0 in both.
void SetEndReason(int slot, int32_t value) {
    endReasons[slot < 0 ? 0 : (slot > 3 ? 3 : slot)] = value;
}

int32_t GetEndReason(int slot) {
    return endReasons[slot < 0 ? 0 : (slot > 3 ? 3 : slot)];
}

// False before any edit, as the slots start at zero, which is kEndedByLeftClick.
bool EditEndedByKey() {
    return GetEndReason(0) == kEndedByKey;
}
