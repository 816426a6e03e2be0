// The hit test, the dispatch and the interaction of gadgets under the mouse.
#pragma once

#include <cstdint>

#include "toolkit/gadget.h"

extern uint8_t SelectAllOnEntry;  // a string gadget entered by the program starts selected

// The first enabled gadget of `list` under the mouse, or null.
Gadget* FindGadgetAt(GadgetList list);
// Null unless the left button is down over a gadget; else runs its whole interaction.
Gadget* HandleGadgetEvent(GadgetList list);
// Runs the interaction of `g` by its kind; returns what HandleGadgetEvent returns.
Gadget* ActivateGadget(GadgetList list, Gadget& g);
// Flips the Selected state of `g` and redraws it, unless it is not highlighted.
void ToggleHighlight(Gadget& g);
// Sets the pots of a prop gadget from where its knob stands.
void PotFromKnob(Gadget& g);

// How the last text edit ended: slot 0 = one of the kEndedBy values below; slot 1 = the
// KeyCode when it ended by a key. Slots above 3 are slot 3.
constexpr int32_t kEndedByLeftClick = 0;
constexpr int32_t kEndedByRightClick = 1;
constexpr int32_t kEndedByKey = 2;
void SetEndReason(int slot, int32_t value);
int32_t GetEndReason(int slot);
// True when the last text edit ended by a key, which GetEndReason(1) then gives.
bool EditEndedByKey();
