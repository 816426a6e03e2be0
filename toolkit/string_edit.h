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
void DrawStringText(Gadget& g);
void DrawStringCursor(Gadget& g);
void SetCursor(Gadget& g, int index);
void SetSelection(Gadget& g, int a, int b);
void DeleteSelection(Gadget& g);
