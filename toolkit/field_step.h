// Where the edit goes after a program-activated text edit, in dialogs of several fields.
#pragma once

#include "toolkit/gadget.h"

enum class FieldStep {
    Leave,     // Esc
    Next,      // Tab, Enter or Down
    Previous,  // Shift-Tab or Up
    Other,     // a click, another key, or no edit at all (null)
};

// True when the last text edit ended with Enter or Tab, the keys that confirm a field.
bool EditEndedByEnterOrTab();

// Reads the end reason of the edit that returned `edited` (ActivateGadget's result).
FieldStep StepAfterEdit(const Gadget* edited);

// Edits fields[current] of a dialog's `count` fields (kept in one array) and, on Next or
// Previous, makes the field after or before it current, wrapping round; returns the step.
FieldStep EditCurrentField(GadgetList list, Gadget* fields, int count, int& current);

// After the dialog's own event: a click on one of the fields makes it current.
void FollowFieldClick(const Gadget* hit, const Gadget* fields, int count, int& current);

// One turn of a dialog whose fields hold the keyboard: the current field is edited and, when
// the edit ends with anything but Esc or a step to another field, the dialog's event is read
// (a click on a field makes it current). Leave on Esc; else the gadget the event used, or null.
// `afterEdit`, when given, runs after the edit with the edited field's index, and `afterEvent`
// with the gadget an event used.
FieldStep FieldDialogTurn(GadgetList list, Gadget* fields, int count, int& current, Gadget** used,
                          void (*afterEdit)(int field) = nullptr,
                          void (*afterEvent)(const Gadget* used) = nullptr);
