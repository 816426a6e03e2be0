// Moving the selection through a list of any length shown a page of rows at a time, as the
// list screens do it with Up, Down, PgUp and PgDn.
#pragma once

#include <cstdint>

struct ListCursor {
    int32_t count;     // lines in the list
    int32_t top;       // line in the first row
    int32_t selected;  // highlighted line
    int32_t rows;      // rows shown at once
};

enum class ListMove {
    None,       // nothing changed
    Selection,  // only the selection moved within the page: move the highlight
    Scrolled,   // the page moved: draw the list and the knob again
};

// Applies Up, Down, PgUp or PgDn; any other key changes nothing. `previous` receives the
// selection before a Selection move.
ListMove MoveListCursor(ListCursor& c, int key, int32_t* previous);
