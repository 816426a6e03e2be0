// The keys that move the edit between the fields of a dialog.
#include "toolkit/field_step.h"

#include "toolkit/event_loop.h"
#include "toolkit/input.h"

bool EditEndedByEnterOrTab() {
    return EditEndedByKey() && (GetEndReason(1) == kKeyEnter || GetEndReason(1) == kKeyTab);
}

FieldStep StepAfterEdit(const Gadget* edited) {
    // Without a finished edit the end reasons may belong to an earlier one, so they are not read.
    if (edited == nullptr || !EditEndedByKey()) {
        return FieldStep::Other;
    }
    switch (GetEndReason(1)) {
        case kKeyEsc:
            return FieldStep::Leave;
        case kKeyTab:
        case kKeyEnter:
        case kKeyDown:
            return FieldStep::Next;
        case kKeyShiftTab:
        case kKeyUp:
            return FieldStep::Previous;
        default:
            return FieldStep::Other;
    }
}

FieldStep EditCurrentField(GadgetList list, Gadget* fields, int count, int& current) {
    FieldStep step = StepAfterEdit(ActivateGadget(list, fields[current]));
    if (step == FieldStep::Next) {
        // Needs a count above zero. Leave and Other keep the current field.
        current = (current + 1) % count;
    } else if (step == FieldStep::Previous) {
        // Adding count first keeps the dividend from going negative: from field 0 of 3, (0 + 3 -
        // 1) % 3 is 2.
        current = (current + count - 1) % count;
    }
    return step;
}

void FollowFieldClick(const Gadget* hit, const Gadget* fields, int count, int& current) {
    for (int i = 0; i < count; ++i) {
        // Compared by address, so null or a gadget outside the array leaves current as it was.
        if (hit == &fields[i]) {
            current = i;
        }
    }
}

FieldStep FieldDialogTurn(GadgetList list, Gadget* fields, int count, int& current, Gadget** used,
                          void (*afterEdit)(int field), void (*afterEvent)(const Gadget* used)) {
    *used = nullptr;
    const int edited = current;
    FieldStep step = EditCurrentField(list, fields, count, current);
    if (afterEdit != nullptr) {
        afterEdit(edited);
    }
    if (step != FieldStep::Other) {
        return step;
    }
    *used = HandleGadgetEvent(list);
    if (*used != nullptr && afterEvent != nullptr) {
        afterEvent(*used);
    }
    FollowFieldClick(*used, fields, count, current);
    return step;
}
