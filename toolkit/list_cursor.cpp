// Up and Down move one line, scrolling by one at the page's edge; PgUp and PgDn first move
// to the page's edge and from there page by rows - 1, so one line stays in view.
#include "toolkit/list_cursor.h"

#include "toolkit/input.h"

namespace {

// Writes *previous only when the selection really changes, so a caller may read it only after
// ListMove::Selection.
ListMove SelectWithinPage(ListCursor& c, int32_t to, int32_t* previous) {
    if (to == c.selected) {
        return ListMove::None;
    }
    *previous = c.selected;
    c.selected = to;
    return ListMove::Selection;
}

}  // namespace

ListMove MoveListCursor(ListCursor& c, int key, int32_t* previous) {
    // The line in the bottom row, which lies past the end when the list is shorter than the page.
    const int32_t last = c.top + c.rows - 1;
    switch (key) {
        case kKeyUp:
            if (c.selected <= 0) {
                return ListMove::None;
            }
            if (c.selected == c.top) {
                --c.top;
                --c.selected;
                return ListMove::Scrolled;
            }
            return SelectWithinPage(c, c.selected - 1, previous);
        case kKeyDown:
            if (c.selected >= c.count - 1) {
                return ListMove::None;
            }
            if (c.selected == last) {
                ++c.top;
                ++c.selected;
                return ListMove::Scrolled;
            }
            return SelectWithinPage(c, c.selected + 1, previous);
        case kKeyPgUp:
            if (c.selected <= 0) {
                return ListMove::None;
            }
            if (c.selected != c.top) {
                return SelectWithinPage(c, c.top, previous);
            }
            c.top -= c.rows - 1;
            c.selected -= c.rows - 1;
            if (c.top < 0) {
                c.top = 0;
                c.selected = 0;
            }
            return ListMove::Scrolled;
        case kKeyPgDn: {
            if (c.selected != last) {
                // Three lines in a 10-row page give last = 9 and a target of 2; an empty list
                // gives -1, raised to 0.
                int32_t to = last > c.count - 1 ? c.count - 1 : last;
                return SelectWithinPage(c, to < 0 ? 0 : to, previous);
            }
            c.top += c.rows - 1;
            // With 25 lines, 10 rows and top 10, top goes from 19 back to 15 and the selection
            // from 28 to 24. The check for 0 must follow, since count - rows is negative for a
            // short list.
            if (c.top > c.count - c.rows) {
                c.top = c.count - c.rows;
            }
            if (c.top < 0) {
                c.top = 0;
            }
            c.selected += c.rows - 1;
            if (c.selected > c.count - 1) {
                c.selected = c.count - 1;
            }
            return ListMove::Scrolled;
        }
        default:
            return ListMove::None;
    }
}
