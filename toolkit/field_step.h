// Where the edit goes after a program-activated text edit, in dialogs of several fields.
#pragma once

#include "toolkit/gadget.h"

enum class FieldStep {
    Leave,     // Esc
    Next,      // Tab, Enter or Down
    Previous,  // Shift-Tab or Up
    Other,     // a click, another key, or no edit at all (null)
};

// Reads the end reason of the edit that returned `edited` (ActivateGadget's result).
FieldStep StepAfterEdit(const Gadget* edited);
