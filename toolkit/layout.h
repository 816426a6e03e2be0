// A screen's gadgets as one table: each row builds one gadget on its record, in table order.
#pragma once

#include <cstdint>

#include "toolkit/command.h"
#include "toolkit/gadget.h"

struct LayoutRow {
    Gadget* record;     // the gadget built; a string's Buffer and MaxChars, a choice's Count and
                        // Labels are taken from it
    uint16_t kind;      // ButtonGadget, StringGadget, ChoiceGadget, RadioGadget or CheckGadget
    int16_t x, y;       // before the screen's OffsetGadgets
    int16_t w, h;       // button: both; string, choice: w; radio, check box: sized by the label
    int16_t group;      // radio: its group; choice: the rows shown when it opens
    const char* label;  // button, radio, check box; null: the record's own Label
    uint16_t flags;     // Bevelled, Borderless
    // What the screen runs when the gadget's interaction ends with it (a button's click, a
    // field's edit, a radio button's choice); left out: nothing.
    Command command = {};
};

// Adds the gadget of one row to `list` (newest first, as the Add functions do); nothing is
// drawn. A row of another kind adds nothing.
void AddLayoutRow(const LayoutRow& row, GadgetList& list);

// Adds the gadgets of `count` rows in table order.
void BuildLayout(const LayoutRow* rows, int count, GadgetList& list);
