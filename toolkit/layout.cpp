#include "toolkit/layout.h"

void AddLayoutRow(const LayoutRow& row, GadgetList& list) {
    Gadget& g = *row.record;
    const char* label = row.label != nullptr ? row.label : g.Label;
    switch (row.kind) {
        case ButtonGadget:
            AddButton(g, list, row.x, row.y, row.w, row.h, label, row.flags, 0, nullptr);
            break;
        case StringGadget:
            AddStringGadget(g, list, row.x, row.y, row.w, g.Buffer, SharedUndoBuffer, g.MaxChars,
                            row.flags, 0, nullptr);
            break;
        case ChoiceGadget:
            AddChoiceGadget(g, list, row.x, row.y, row.w, row.group, 0, g.Count, g.Labels,
                            row.flags, 0, nullptr);
            break;
        case RadioGadget:
            AddRadioButton(g, list, row.x, row.y, row.group, label, row.flags, 0, nullptr);
            break;
        case CheckGadget:
            AddCheckBox(g, list, row.x, row.y, label, row.flags, 0, nullptr);
            break;
        default:
            break;
    }
}

void BuildLayout(const LayoutRow* rows, int count, GadgetList& list) {
    for (int i = 0; i < count; ++i) {
        AddLayoutRow(rows[i], list);
    }
}
