// The loop of a modal dialog: its panel opened and drawn, then passes that read the gadget
// event and a key in the dialog's order and run what its tables say for them, until a row
// says to leave; then the panel is cleared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/gadget.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"

enum class DialogAct : uint8_t {
    kStay,   // the dialog goes on
    kLeave,  // the dialog ends after this row
};

using DialogRun = DialogAct (*)(int arg);

// What a gadget does when its interaction ends with it.
struct DialogGadgetRow {
    const Gadget* gadget;  // the gadget, or the first of `count` held in one array
    DialogRun run;         // given the index in that array (0 for a single gadget)
    int count = 1;
};

// What a key does.
struct DialogKeyRow {
    int key;          // a KeyCode
    DialogRun run;    // given the key
    int lastKey = 0;  // non-zero: the row stands for every key from `key` to this one
};

// The order of the reads in one pass.
enum class DialogOrder : uint8_t {
    kKeyFirst,       // a key, then (unless its row left) the gadget event
    kGadgetFirst,    // the gadget event, then (unless its row left) a key
    kKeyOverGadget,  // the gadget event, then a key; a key with a row runs in place of the
                     //   gadget's row. With `typing`, each pass edits that field first: an
                     //   edit ended by a key with a row runs that row alone; and when the
                     //   gadget event is the field, the key its edit ended with is the key.
    kFields,         // the current of `fields` is edited (Tab, Enter and the arrows move to
                     //   another, Esc leaves); when the edit ends otherwise, the gadget event
};

// A table of rows, taken from an array as it stands.
template <typename Row>
struct DialogTable {
    const Row* rows = nullptr;
    int count = 0;
    constexpr DialogTable() = default;
    template <size_t N>
    constexpr DialogTable(const Row (&table)[N]) : rows(table), count(int(N)) {}
};

struct Dialog {
    const Panel* panel;  // opened before the first pass, cleared after the last
    SavedArea* saved;    // non-null: what the panel covers is saved first, put back last
    void (*draw)();      // what stands on the opened panel: frames, gadgets, texts
    GadgetList list;     // the gadgets, in place
    DialogOrder order;
    DialogTable<DialogGadgetRow> gadgets;  // gadgets without a row do nothing
    DialogTable<DialogKeyRow> keys;        // keys without a row do nothing
    Gadget* typing = nullptr;  // kKeyOverGadget: the field that takes the typing, if any
    Gadget* fields = nullptr;  // kFields: the fields, in one array, the first current at first
    int fieldCount = 0;
    void (*afterEdit)(int field) = nullptr;  // kFields: run after each edit, given the field's
                                             //   index in `fields` (Esc's included)
    void (*afterEvent)(const Gadget* used) = nullptr;  // kFields: run with the gadget an event
                                                       //   used, before its row
    void (*beginPass)() = nullptr;                     // run at the start of every pass
};

// Runs the dialog (a row may run another one); false, with nothing shown, when the area under
// the panel could not be saved.
bool RunDialog(const Dialog& dialog);
