// Gadget drawing: each of the six kinds in its current state.
#include <cstdint>

#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/string_edit.h"
#include "toolkit/video.h"

namespace {

constexpr int kRadioSize = 13;
constexpr int kCheckSize = 12;
constexpr int kChoiceArrowBox = 20;  // the square box holding the down arrow
constexpr char kDownArrow[] = {25, 0};

// Letters: d DarkColour, k ShadowColour, h HighlightColour, f FaceColour, '.' left alone.
const char* const kRadioOff[kRadioSize] = {
    "....dddd.....", "..dkkkkkkd...", ".dkdhhhhhkd..", ".kdhhhhhhhd..", "dkhhhhhhhhhdh",
    "dkhhhhhhhhhdh", "dkhhhhhhhhhdh", "dkhhhhhhhhhdh", ".khhhhhhhhhdh", ".dkhhhhhhhdh.",
    "..ddhhhhhd.h.", "....dddddhh..", "....hhhhh....",
};
const char* const kRadioOn[kRadioSize] = {
    "....dddd.....", "..dkkkkkkd...", ".dkdhhhhhkd..", ".kdhhdddhhd..", "dkhhkkkkkhhdh",
    "dkhdkkkkkdhdh", "dkhdkkkkkdhdh", "dkhdkkkkkdhdh", ".khhkkkkkhhdh", ".dkhhdddhhdh.",
    "..ddhhhhhd.h.", "....dddddhh..", "....hhhhh....",
};
const char* const kCheckOff[kCheckSize] = {
    "dddddddddddd", "dkkkkkkkkkkh", "dkfffffffffh", "dkfffffffffh", "dkfffffffffh", "dkfffffffffh",
    "dkfffffffffh", "dkfffffffffh", "dkfffffffffh", "dkfffffffffh", "dffffffffffh", "dhhhhhhhhhhh",
};
const char* const kCheckOn[kCheckSize] = {
    "dddddddddddd", "dkkkkkkkkkkh", "dkfffffffffh", "dkffffffkffh", "dkfffffkkffh", "dkfkkfkkfffh",
    "dkfkkkkffffh", "dkfkkkfffffh", "dkfkkffffffh", "dkfffffffffh", "dffffffffffh", "dhhhhhhhhhhh",
};

void DrawPicture(int x, int y, const char* const* rows, int size) {
    for (int r = 0; r < size; r++) {
        for (int c = 0; c < size && rows[r][c] != '\0'; c++) {
            switch (rows[r][c]) {
                case 'd':
                    PutPixel(x + c, y + r, DarkColour);
                    break;
                case 'k':
                    PutPixel(x + c, y + r, ShadowColour);
                    break;
                case 'h':
                    PutPixel(x + c, y + r, HighlightColour);
                    break;
                case 'f':
                    PutPixel(x + c, y + r, FaceColour);
                    break;
                default:
                    break;
            }
        }
    }
}

void DrawButton(const Gadget& g) {
    const bool selected = g.Activation & Selected;
    int tx = 0;
    int ty = 0;
    if (g.Flags & Bevelled) {
        if (g.Label == nullptr) {
            if (selected) {
                DrawBevelIn(g.X, g.Y, g.Width, g.Height);
            } else {
                DrawBevel(g.X, g.Y, g.Width, g.Height);
            }
            return;
        }
        tx = g.X + g.Width / 2 - TextWidth(SystemFont, g.Label) / 2;
        ty = g.Y + g.Height / 2 - LineHeight / 2;
        if (selected) {
            DrawPressedBox(g.X + 1, g.Y + 1, g.Width - 2, g.Height - 2);
            tx++;  // the label sinks with the face
            ty++;
        } else {
            DrawRaisedBox(g.X + 1, g.Y + 1, g.Width - 2, g.Height - 2);
        }
        DrawOutline(g.X, g.Y, g.Width, g.Height);
    } else {
        if (g.Label == nullptr) {
            FillFace(g.X, g.Y, g.Width, g.Height);
            return;
        }
        if (selected) {
            FillDark(g.X, g.Y, g.Width, g.Height);
        } else {
            FillFace(g.X, g.Y, g.Width, g.Height);
        }
        tx = g.X + 2;
        ty = g.Y + g.Height / 2 - LineHeight / 2;
    }
    DrawTextClipped(SystemFont, tx + 1, ty + 1, g.Label, ShadowColour, g.Width - 4);
    DrawTextClipped(SystemFont, tx, ty, g.Label, HighlightColour, g.Width - 4);
}

void DrawString(Gadget& g) {
    if (!(g.Flags & Borderless)) {
        if (g.Flags & Bevelled) {
            DrawRecessedBox(g.X, g.Y, g.Width, g.Height);
        } else {
            FillFace(g.X, g.Y, g.Width, g.Height);
        }
    }
    DrawStringText(g);
}

void DrawProp(const Gadget& g) {
    DrawButtonBox(g.X, g.Y, g.Width, g.Height);
    DrawGroove(g.X + g.Width / 2 - 1, g.Y + 7, g.Height - 14);
    DrawButtonBox(g.KnobX + 4, g.KnobY + 4, g.KnobWidth - 8, g.KnobHeight - 8);
}

void DrawChoice(Gadget& g) {
    DrawRaisedBox(g.X + g.Width - kChoiceArrowBox, g.Y, kChoiceArrowBox, kChoiceArrowBox);
    DrawRaisedBox(g.X, g.Y, g.Width - kChoiceArrowBox, g.Height);
    const int current = Current(g);
    if (g.Labels != nullptr && current >= 0 && current < Count(g) && g.Labels[current] != nullptr) {
        DrawLabel(g.X + 4, g.Y + 2, g.Labels[current]);
    }
    DrawLabel(g.X + g.Width - 14, g.Y + 2, kDownArrow);
}

void DrawMark(const Gadget& g, const char* const* off, const char* const* on, int size) {
    DrawPicture(g.X, g.Y, (g.Activation & Selected) ? on : off, size);
    if (g.Label != nullptr) {
        DrawText(SystemFont, g.X + 16, g.Y - 1, g.Label, ShadowColour);
    }
}

}  // namespace

void DrawPressedBox(int x, int y, int w, int h) {
    VLine(x, y, y + h - 2, DarkColour);
    VLine(x + 1, y, y + h - 3, DarkColour);
    HLine(x + 1, y, x + w - 2, DarkColour);
    HLine(x, y + 1, x + w - 3, DarkColour);
    FillRect(x + 2, y + 2, x + w - 1, y + h - 1, FaceColour);
}

void DrawGroove(int gx, int gy, int gh) {
    VLine(gx, gy, gy + gh - 1, DarkColour);
    HLine(gx, gy, gx + 2, DarkColour);
    VLine(gx + 2, gy, gy + gh - 1, HighlightColour);
    HLine(gx + 1, gy + gh - 1, gx + 2, HighlightColour);
    VLine(gx + 1, gy + 1, gy + gh - 2, ShadowColour);
}

void DrawGadget(Gadget& g) {
    HidePointer();
    switch (FirstKind(g.Kind)) {
        case ButtonGadget:
            DrawButton(g);
            break;
        case StringGadget:
            DrawString(g);
            break;
        case PropGadget:
            DrawProp(g);
            break;
        case ChoiceGadget:
            DrawChoice(g);
            break;
        case RadioGadget:
            DrawMark(g, kRadioOff, kRadioOn, kRadioSize);
            break;
        case CheckGadget:
            DrawMark(g, kCheckOff, kCheckOn, kCheckSize);
            break;
        default:
            break;
    }
    ShowPointer();
}

void DrawGadgets(GadgetList list) {
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        DrawGadget(*g);
    }
}
