// Gadgets: the record, the list, the constructors and the drawing of the six kinds.
#pragma once

#include <cstdint>
#include <initializer_list>

// GadgetKind. Each kind is built, drawn and run by one function of each file:
//   kind      built by (gadget_build)  drawn by (gadget_draw)  run by (event_loop, string_edit)
//   button    AddButton                DrawButton              RunButton
//   string    AddStringGadget          DrawString              RunStringGadget, EditString
//   prop      AddPropGadget            DrawProp                RunProp (the PropDragCallback)
//   choice    AddChoiceGadget          DrawChoice              RunChoice
//   radio     AddRadioButton           DrawMark                RunRadio
//   check     AddCheckBox              DrawMark                RunCheck
// DrawGadget and ActivateGadget pick the one for a record's FirstKind.
constexpr uint16_t ButtonGadget = 1;
constexpr uint16_t StringGadget = 2;
constexpr uint16_t PropGadget = 4;
constexpr uint16_t ChoiceGadget = 16;
constexpr uint16_t RadioGadget = 32;
constexpr uint16_t CheckGadget = 64;

// The kind a record is drawn and run as: the first bit of 1, 2, 4, 16, 32, 64 it holds;
// 0 when none.
inline uint16_t FirstKind(uint16_t kind) {
    for (uint16_t k :
         {ButtonGadget, StringGadget, PropGadget, ChoiceGadget, RadioGadget, CheckGadget}) {
        if (kind & k) {
            return k;
        }
    }
    return 0;
}

// Flags
constexpr uint16_t Bevelled = 2;    // button: 3-D; string: recessed box
constexpr uint16_t Borderless = 4;  // string: black field, white text, height LineHeight
constexpr uint16_t Disabled = 8;    // never hit; still drawn

// Activation (button, choice, radio, check box)
constexpr uint16_t Immediate = 1;    // button acts on the press
constexpr uint16_t NoHighlight = 2;  // button shows no press feedback
constexpr uint16_t Toggle = 4;       // button keeps the state a click leaves
constexpr uint16_t Selected = 8;     // pressed, chosen, ticked

// Freedom (prop)
constexpr uint16_t FreeHoriz = 2;  // knob moves sideways
constexpr uint16_t FreeVert = 4;   // knob moves up and down

struct Gadget;
using PropDragCallback = void (*)(Gadget* g);

// Every kind has the fields up to Label; each kind's own fields follow under its name, and
// the other kinds leave them alone.
struct Gadget {
    int32_t X, Y, Width, Height;  // rectangle on screen
    uint16_t Kind;                // one GadgetKind
    uint16_t Flags;
    uint16_t Activation;  // not used by a prop
    void* UserData;       // the caller's value
    const char* Label;    // button, radio, check box text; null allowed for buttons

    // string
    char* Buffer;          // the text, NUL-terminated, MaxChars bytes
    char* UndoBuffer;      // a copy taken when an edit starts
    int16_t CursorPos;     // from ScrollPos
    int16_t MaxChars;      // capacity with NUL
    int16_t ScrollPos;     // first character shown
    int16_t VisibleChars;  // characters that fit
    int32_t SelStart, SelEnd;

    // prop
    uint16_t Freedom;             // FreeHoriz, FreeVert
    PropDragCallback OnDrag;      // called as the knob moves; may be null
    int32_t HorizPot, VertPot;    // knob position 0..65535
    int32_t HorizBody, VertBody;  // knob size 0..65535
    int32_t HorizStep, VertStep;  // pot change of a click beside the knob
    int32_t KnobX, KnobY, KnobWidth, KnobHeight;

    // choice
    int16_t Current;            // the entry shown
    int16_t Count;              // of Labels
    int16_t VisibleRows;        // of the pop-up
    const char* const* Labels;  // Count entry texts

    // radio
    int32_t Group;  // one member of a group is on at a time

    Gadget* Next;
    Gadget* Prev;
};

// Head of a list: the newest gadget, or null.
using GadgetList = Gadget*;

constexpr int kSharedUndoBufferSize = 256;
extern char SharedUndoBuffer[kSharedUndoBufferSize];

void InitGadgetList(GadgetList& list);
void AddButton(Gadget& g, GadgetList& list, int x, int y, int w, int h, const char* label,
               uint16_t flags, uint16_t activation, void* userData);
void AddStringGadget(Gadget& g, GadgetList& list, int x, int y, int w, char* buffer,
                     char* undoBuffer, int maxChars, uint16_t flags, uint16_t activation,
                     void* userData);
void AddPropGadget(Gadget& g, GadgetList& list, int x, int y, int w, int h, int horizPot,
                   int vertPot, int horizBody, int vertBody, int horizStep, int vertStep,
                   uint16_t flags, uint16_t freedom, PropDragCallback dragCallback);
void AddChoiceGadget(Gadget& g, GadgetList& list, int x, int y, int w, int visibleRows, int current,
                     int count, const char* const* labels, uint16_t flags, uint16_t activation,
                     void* userData);
void AddRadioButton(Gadget& g, GadgetList& list, int x, int y, int group, const char* label,
                    uint16_t flags, uint16_t activation, void* userData);
void AddCheckBox(Gadget& g, GadgetList& list, int x, int y, const char* label, uint16_t flags,
                 uint16_t activation, void* userData);
void OffsetGadgets(GadgetList list, int dx, int dy);
void SetPropValues(Gadget& g, int32_t horizPot, int32_t vertPot, int32_t horizBody,
                   int32_t vertBody, int32_t horizStep, int32_t vertStep);
void UpdatePropKnob(Gadget& g);
void DrawGadget(Gadget& g);
void DrawGadgets(GadgetList list);
void DrawPressedBox(int x, int y, int w, int h);
void DrawGroove(int gx, int gy, int gh);
