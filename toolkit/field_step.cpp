// The keys that move the edit between the fields of a dialog.
#include "toolkit/field_step.h"

#include "toolkit/event_loop.h"
#include "toolkit/input.h"

FieldStep StepAfterEdit(const Gadget* edited) {
    if (edited == nullptr || GetEndReason(0) != 2) {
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
