#include "toolkit/dialog.h"

#include "toolkit/event_loop.h"
#include "toolkit/field_step.h"
#include "toolkit/input.h"

namespace {

const DialogKeyRow* KeyRow(const Dialog& d, int key) {
    for (int i = 0; i < d.keys.count; ++i) {
        const DialogKeyRow& row = d.keys.rows[i];
        if (key == row.key || (row.lastKey != 0 && key >= row.key && key <= row.lastKey)) {
            return &row;
        }
    }
    return nullptr;
}

const DialogGadgetRow* GadgetRow(const Dialog& d, const Gadget* g, int* index) {
    for (int i = 0; g != nullptr && i < d.gadgets.count; ++i) {
        const DialogGadgetRow& row = d.gadgets.rows[i];
        for (int k = 0; k < row.count; ++k) {
            if (g == row.gadget + k) {
                *index = k;
                return &row;
            }
        }
    }
    return nullptr;
}

bool RunKey(const Dialog& d, int key) {
    const DialogKeyRow* row = KeyRow(d, key);
    return row != nullptr && row->run(key) == DialogAct::kLeave;
}

bool RunGadget(const Dialog& d, const Gadget* g) {
    int index = 0;
    const DialogGadgetRow* row = GadgetRow(d, g, &index);
    return row != nullptr && row->run(index) == DialogAct::kLeave;
}

// The key the last edit ended with; kKeyNone when it ended otherwise.
int EditEndKey() {
    return EditEndedByKey() ? GetEndReason(1) : kKeyNone;
}

// One pass; true when a row left.
bool Pass(const Dialog& d, int& current) {
    if (d.beginPass != nullptr) {
        d.beginPass();
    }
    switch (d.order) {
        case DialogOrder::kKeyFirst:
            return RunKey(d, ReadKey()) || RunGadget(d, HandleGadgetEvent(d.list));
        case DialogOrder::kGadgetFirst:
            return RunGadget(d, HandleGadgetEvent(d.list)) || RunKey(d, ReadKey());
        case DialogOrder::kKeyOverGadget: {
            if (d.typing != nullptr && ActivateGadget(d.list, *d.typing) == d.typing &&
                KeyRow(d, EditEndKey()) != nullptr) {
                return RunKey(d, EditEndKey());
            }
            Gadget* g = HandleGadgetEvent(d.list);
            int key;
            if (d.typing != nullptr && g == d.typing) {
                key = EditEndKey();
                g = nullptr;
            } else {
                key = ReadKey();
            }
            return KeyRow(d, key) != nullptr ? RunKey(d, key) : RunGadget(d, g);
        }
        case DialogOrder::kFields: {
            Gadget* g = nullptr;
            if (FieldDialogTurn(d.list, d.fields, d.fieldCount, current, &g, d.afterEdit,
                                d.afterEvent) == FieldStep::Leave) {
                return true;
            }
            return RunGadget(d, g);
        }
    }
    return true;
}

}  // namespace

bool RunDialog(const Dialog& d) {
    const Panel& p = *d.panel;
    if (d.saved != nullptr) {
        *d.saved = {};
        if (SaveArea(*d.saved, p.X, p.Y, p.Width, p.Height) != 0) {
            return false;
        }
    }
    OpenPanel(p);
    d.draw();
    int current = 0;
    while (!Pass(d, current)) {
    }
    ClearPanel(p);
    if (d.saved != nullptr) {
        RestoreArea(*d.saved);
    }
    return true;
}
