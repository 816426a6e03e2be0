// Gadget construction: list insertion, the six constructors, placement and prop knob geometry.
#include <cstdint>

#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/video.h"

// Fills in caller-owned gadget records and links them into a list. Each constructor puts its
// record at the head, sets the rectangle and the fields for its kind, and leaves the other fields
// untouched. Records, labels and buffers are held by pointer, so they must outlive their use in
// the list. Prop gadgets also need a knob rectangle derived from the gadget's rectangle, pots and
// bodies, which is recomputed whenever the functions here change any of these.
char SharedUndoBuffer[kSharedUndoBufferSize];

namespace {

constexpr int32_t kPotMax = 65535;
constexpr int32_t kMinKnobSize = 20;  // pixels: a knob never gets smaller than this

// Newest first: g becomes the head.
void Insert(Gadget& g, GadgetList& list) {
    g.Next = list;
    g.Prev = nullptr;
    if (list != nullptr) {
        list->Prev = &g;
    }
    list = &g;
}

void SetRect(Gadget& g, int x, int y, int w, int h) {
    g.X = x;
    g.Y = y;
    g.Width = w;
    g.Height = h;
}

int LabelWidth(const char* label) {
    return label != nullptr ? TextWidth(SystemFont, label) : 0;
}

// One axis of the knob: raises body to the smallest value giving a knob of at least
// kMinKnobSize pixels (or to kPotMax on a short track), then sizes and places the knob.
void FitKnob(int32_t origin, int32_t track, int32_t pot, int32_t& body, int32_t& knobPos,
             int32_t& knobSize) {
    // The product needs 64 bits: a 40000-pixel track times 65535 exceeds int32_t.
    int64_t size = int64_t{track} * body / kPotMax;
    if (size < kMinKnobSize && body < kPotMax) {
        // An empty track would divide by zero below.
        if (track <= 0) {
            body = kPotMax;
        } else {
            // Rounds up so that the division below cannot fall short of the minimum. With track
            // 100 and body 6553 the size is 9, so least becomes 13107 and the new size is exactly
            // 20. With track 10, least is 131070, which is capped at kPotMax, and the knob fills
            // the track.
            int64_t least = (int64_t{kMinKnobSize} * kPotMax + track - 1) / track;
            body = static_cast<int32_t>(least < kPotMax ? (least > body ? least : body) : kPotMax);
        }
        size = int64_t{track} * body / kPotMax;
    }
    knobSize = static_cast<int32_t>(size);
    // The pot scales the free travel, not the whole track: with track 100 and knob 20, pot 65535
    // gives offset 80, so the knob ends flush with the track.
    knobPos = static_cast<int32_t>(origin + int64_t{track - knobSize} * pot / kPotMax);
}

}  // namespace

// Call before the first Add function, since Insert reads the old head. Records on an existing list
// are neither freed nor unlinked.
void InitGadgetList(GadgetList& list) {
    list = nullptr;
}

void AddButton(Gadget& g, GadgetList& list, int x, int y, int w, int h, const char* label,
               uint16_t flags, uint16_t activation, void* userData) {
    Insert(g, list);
    SetRect(g, x, y, w, h);
    g.Label = label;
    g.Flags = flags;
    g.Activation = activation;
    g.UserData = userData;
    g.Kind = ButtonGadget;
}

void AddStringGadget(Gadget& g, GadgetList& list, int x, int y, int w, char* buffer,
                     char* undoBuffer, int maxChars, uint16_t flags, uint16_t activation,
                     void* userData) {
    Insert(g, list);
    int h = (flags & Borderless) ? LineHeight : LineHeight + 8;
    SetRect(g, x, y, w, h);
    g.Buffer = buffer;
    g.UndoBuffer = undoBuffer;
    g.MaxChars = static_cast<int16_t>(maxChars);
    g.Flags = flags;
    g.Activation = activation;
    g.UserData = userData;
    g.CursorPos = 0;
    g.ScrollPos = 0;
    g.Kind = StringGadget;
}

void AddPropGadget(Gadget& g, GadgetList& list, int x, int y, int w, int h, int horizPot,
                   int vertPot, int horizBody, int vertBody, int horizStep, int vertStep,
                   uint16_t flags, uint16_t freedom, PropDragCallback dragCallback) {
    Insert(g, list);
    SetRect(g, x, y, w, h);
    // The screens pass 16-bit values; 65535 means the whole track.
    g.HorizPot = horizPot & 0xFFFF;
    g.VertPot = vertPot & 0xFFFF;
    g.HorizBody = horizBody & 0xFFFF;
    g.VertBody = vertBody & 0xFFFF;
    g.HorizStep = horizStep & 0xFFFF;
    g.VertStep = vertStep & 0xFFFF;
    g.Flags = flags;
    g.Activation = 0;
    g.Freedom = freedom;
    g.OnDrag = dragCallback;
    g.Kind = PropGadget;
    if (!(freedom & FreeHoriz)) {
        g.HorizBody = kPotMax;
    }
    if (!(freedom & FreeVert)) {
        g.VertBody = kPotMax;
    }
    UpdatePropKnob(g);
}

void AddChoiceGadget(Gadget& g, GadgetList& list, int x, int y, int w, int visibleRows, int current,
                     int count, const char* const* labels, uint16_t flags, uint16_t activation,
                     void* userData) {
    Insert(g, list);
    SetRect(g, x, y, w, LineHeight + 4);
    g.VisibleRows = static_cast<int16_t>(visibleRows);
    g.Current = static_cast<int16_t>(current);
    g.Count = static_cast<int16_t>(count);
    g.Labels = labels;
    g.Flags = flags;
    g.Activation = activation;
    g.UserData = userData;
    g.Kind = ChoiceGadget;
}

void AddRadioButton(Gadget& g, GadgetList& list, int x, int y, int group, const char* label,
                    uint16_t flags, uint16_t activation, void* userData) {
    Insert(g, list);
    SetRect(g, x, y, LabelWidth(label) + 18, LineHeight);
    g.Group = group;
    g.Label = label;
    g.Flags = flags;
    g.Activation = activation;
    g.UserData = userData;
    g.Kind = RadioGadget;
}

void AddCheckBox(Gadget& g, GadgetList& list, int x, int y, const char* label, uint16_t flags,
                 uint16_t activation, void* userData) {
    Insert(g, list);
    SetRect(g, x, y, LabelWidth(label) + 18, LineHeight);
    g.Label = label;
    g.Flags = flags;
    g.Activation = activation;
    g.UserData = userData;
    g.Kind = CheckGadget;
}

void OffsetGadgets(GadgetList list, int dx, int dy) {
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        g->X += dx;
        g->Y += dy;
        // Knob positions are screen coordinates and must follow the move. Other kinds must be
        // skipped: KnobX holds a radio button's group and a string's selection start, which
        // UpdatePropKnob would overwrite.
        if (FirstKind(g->Kind) == PropGadget) {
            UpdatePropKnob(*g);
        }
    }
}

// Values are stored unmasked, unlike in AddPropGadget, so pass 0..65535. The gadget is redrawn at
// once.
void SetPropValues(Gadget& g, int32_t horizPot, int32_t vertPot, int32_t horizBody,
                   int32_t vertBody, int32_t horizStep, int32_t vertStep) {
    g.HorizPot = horizPot;
    g.VertPot = vertPot;
    g.HorizBody = horizBody;
    g.VertBody = vertBody;
    g.HorizStep = horizStep;
    g.VertStep = vertStep;
    UpdatePropKnob(g);
    DrawGadget(g);
}

void UpdatePropKnob(Gadget& g) {
    if (g.Freedom & FreeHoriz) {
        FitKnob(g.X, g.Width, g.HorizPot, g.HorizBody, g.KnobX, g.KnobWidth);
    } else {
        g.KnobWidth = g.Width;
        g.KnobX = g.X;
    }
    if (g.Freedom & FreeVert) {
        FitKnob(g.Y, g.Height, g.VertPot, g.VertBody, g.KnobY, g.KnobHeight);
    } else {
        g.KnobHeight = g.Height;
        g.KnobY = g.Y;
    }
}
