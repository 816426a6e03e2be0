// Showing and editing the text of a string gadget.
#pragma once

#include "toolkit/gadget.h"

constexpr int kMaxShownChars = 127;

struct EditResult {
    Gadget* gadget;
    bool endedByLeftClick;
};

Gadget* RunStringGadget(GadgetList list, Gadget& g);  // the modal edit
EditResult EditString(Gadget& g);                     // the key loop
void DrawStringText(Gadget& g);                       // the visible part of the text
void DrawStringCursor(Gadget& g);                     // the cursor or the selection over it
void SetCursor(Gadget& g, int index);                 // clamped to the text, scrolled into view
void SetSelection(Gadget& g, int a, int b);           // the characters from a to b, either order
void DeleteSelection(Gadget& g);                      // removes the selected characters
