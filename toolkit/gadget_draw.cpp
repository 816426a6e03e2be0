// Gadget drawing: each of the six kinds in its current state.
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/string_edit.h"
#include "toolkit/video.h"

namespace {

// DrawPicture covers a square of this many pixels a side, so the size must match both the number
// of rows and the letters in each row of the tables below.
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
// Has '.' in the same cells as kRadioOff, so drawing either picture over the other replaces the
// old mark without erasing first. The two check pictures have no '.' at all.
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

// A picture as bit masks: for each row, the pixels of each of its four colours, leftmost
// pixel in bit 15. Built once from the letters, so drawing is a few byte writes a row.
constexpr int kPictureColours = 4;  // d k h f
// A letter's position here is its colour index k, so the colours array in DrawPicture must keep
// the same order: dark, shadow, highlight, face.
constexpr char kPictureLetters[kPictureColours + 1] = "dkhf";
constexpr int kPictureRows = kRadioSize;

// The rows masks stay fixed after MasksOf; drawn and planes are a cache that SetPictureColours
// rebuilds. One uint16_t per row limits a picture to 16 columns, and the 12-row check pictures
// leave the last row zero.
struct PictureMasks {
    uint16_t rows[kPictureRows][kPictureColours];
    int size;
    // The same rows as each plane's new bits under the colours they were last drawn in.
    int planeColours[kPictureColours];
    uint16_t drawn[kPictureRows];
    uint16_t planes[kPictureRows][4];
};

// Each letter sets one bit in the mask of its colour, and '.' matches none and sets nothing. The
// first radio row, "....dddd.....", has d in columns 4 to 7 and so gives 0x0F00 for d and 0 for
// the others.
PictureMasks MasksOf(const char* const* rows, int size) {
    PictureMasks m = {};
    m.size = size;
    for (int k = 0; k < kPictureColours; k++) {
        // No colour is -1, so the first SetPictureColours call finds a difference and fills the
        // plane rows.
        m.planeColours[k] = -1;
    }
    for (int r = 0; r < size; r++) {
        for (int c = 0; c < size && rows[r][c] != '\0'; c++) {
            for (int k = 0; k < kPictureColours; k++) {
                if (rows[r][c] == kPictureLetters[k]) {
                    m.rows[r][k] |= static_cast<uint16_t>(0x8000 >> c);
                }
            }
        }
    }
    return m;
}

// Brings the per-plane rows up to date with the colour scheme.
void SetPictureColours(PictureMasks& m, const int colours[kPictureColours]) {
    bool same = true;
    for (int k = 0; k < kPictureColours; k++) {
        // Compares and stores in one pass: every colour is stored, even after the first mismatch
        // has settled the result.
        same = same && m.planeColours[k] == colours[k];
        m.planeColours[k] = colours[k];
    }
    if (same) {
        return;
    }
    for (int r = 0; r < m.size; r++) {
        m.drawn[r] = 0;
        for (int plane = 0; plane < 4; plane++) {
            m.planes[r][plane] = 0;
        }
        for (int k = 0; k < kPictureColours; k++) {
            // The union of the four colour masks marks each pixel the picture owns; what stays 0
            // is a '.' pixel.
            m.drawn[r] |= m.rows[r][k];
            for (int plane = 0; plane < 4; plane++) {
                // A colour's bit n belongs to plane n: colour 5 (binary 0101) puts its pixels into
                // planes 0 and 2 and leaves them 0 in planes 1 and 3.
                if (colours[k] & (1 << plane)) {
                    m.planes[r][plane] |= m.rows[r][k];
                }
            }
        }
    }
}

// Finds the masks by the address of the letter table, not its contents; a table other than the
// first three gets checkOn. The statics are built on the first call and returned by reference, so
// the colour cache lasts between draws.
PictureMasks& Masks(const char* const* rows) {
    static PictureMasks radioOff = MasksOf(kRadioOff, kRadioSize);
    static PictureMasks radioOn = MasksOf(kRadioOn, kRadioSize);
    static PictureMasks checkOff = MasksOf(kCheckOff, kCheckSize);
    static PictureMasks checkOn = MasksOf(kCheckOn, kCheckSize);
    if (rows == kRadioOff) {
        return radioOff;
    }
    if (rows == kRadioOn) {
        return radioOn;
    }
    return rows == kCheckOff ? checkOff : checkOn;
}

// The picture with its top-left pixel at (x, y); pixels off the screen are dropped, '.'
// pixels left alone.
void DrawPicture(int x, int y, const char* const* rows, int size) {
    PictureMasks& m = Masks(rows);
    const int colours[kPictureColours] = {DarkColour, ShadowColour, HighlightColour, FaceColour};
    const int right = ScreenWidth < kPlaneRowBytes * 8 ? ScreenWidth : kPlaneRowBytes * 8;
    const int bottom = ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
    if (x < 0 || y < 0 || x + size > right || y + size > bottom) {
        // Partly off the screen: pixel by pixel, each one checked.
        for (int r = 0; r < size; r++) {
            for (int k = 0; k < kPictureColours; k++) {
                for (int c = 0; c < size; c++) {
                    if (m.rows[r][k] & (0x8000 >> c)) {
                        PutPixel(x + c, y + r, colours[k]);
                    }
                }
            }
        }
        return;
    }
    SetPictureColours(m, colours);
    VideoMemory& video = Video();
    const int pitch = ScreenWidth >> 3;
    const int shift = 8 - (x & 7);  // bit 15 of a row mask lands on pixel x in bit 23
    for (int r = 0; r < size; r++) {
        // The row's three bytes in each plane, as one word: the drawn bits replaced.
        const int offset = (y + r) * pitch + (x >> 3);
        const uint32_t drawn = ScreenOrderWord(uint32_t{m.drawn[r]} << shift);
        if (offset + 4 <= kPlaneBytes) {
            for (int plane = 0; plane < 4; plane++) {
                uint32_t word;
                std::memcpy(&word, video.planes[plane] + offset, 4);
                word = (word & ~drawn) | ScreenOrderWord(uint32_t{m.planes[r][plane]} << shift);
                std::memcpy(video.planes[plane] + offset, &word, 4);
            }
            continue;
        }
        for (int i = 0; i < 3 && offset + i < kPlaneBytes; i++) {
            const uint8_t mask =
                static_cast<uint8_t>((uint32_t{m.drawn[r]} << shift) >> (16 - 8 * i));
            for (int plane = 0; plane < 4; plane++) {
                const uint8_t bits =
                    static_cast<uint8_t>((uint32_t{m.planes[r][plane]} << shift) >> (16 - 8 * i));
                uint8_t& byte = video.planes[plane][offset + i];
                byte = static_cast<uint8_t>((byte & ~mask) | bits);
            }
        }
    }
}

// A bevelled button without a label is drawn as its bevel alone. An unbevelled one shows its
// selected state only when it has a label, by a dark fill.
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
        // Centres the label: X = 10, Width = 80 and a text 31 pixels wide give 10 + 40 - 15 = 35.
        tx = g.X + g.Width / 2 - TextWidth(SystemFont, g.Label) / 2;
        ty = g.Y + g.Height / 2 - LineHeight / 2;
        if (selected) {
            // The box is inset by one pixel on each side, leaving the outer ring for the outline
            // drawn below in both states.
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
    DrawShadowedText(SystemFont, tx, ty, g.Label, ShadowColour, HighlightColour, g.Width - 4);
}

void DrawString(Gadget& g) {
    // Borderless takes precedence over Bevelled and leaves the background as it is; the text is
    // drawn in every case.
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
    // The groove is three pixels wide, so starting one left of the middle centres it. The knob
    // comes last because it has to cover the groove.
    DrawGroove(g.X + g.Width / 2 - 1, g.Y + 7, g.Height - 14);
    DrawButtonBox(g.KnobX + 4, g.KnobY + 4, g.KnobWidth - 8, g.KnobHeight - 8);
}

void DrawChoice(Gadget& g) {
    DrawRaisedBox(g.X + g.Width - kChoiceArrowBox, g.Y, kChoiceArrowBox, kChoiceArrowBox);
    DrawRaisedBox(g.X, g.Y, g.Width - kChoiceArrowBox, g.Height);
    const int current = g.Current;
    if (g.Labels != nullptr && current >= 0 && current < g.Count && g.Labels[current] != nullptr) {
        // Cut before the face's right bevel: a long savegame title never runs into the arrow
        // box (the shadow, a pixel further right, decides where).
        const int width = g.Width - kChoiceArrowBox - 2 - 5;
        DrawShadowedText(SystemFont, g.X + 4, g.Y + 2, g.Labels[current], ShadowColour,
                         HighlightColour, width);
    }
    DrawLabel(g.X + g.Width - 14, g.Y + 2, kDownArrow);
}

void DrawMark(const Gadget& g, const char* const* off, const char* const* on, int size) {
    DrawPicture(g.X, g.Y, (g.Activation & Selected) ? on : off, size);
    if (g.Label != nullptr) {
        // The offset of 16 is common to both kinds, leaving 3 pixels after a radio picture and 4
        // after a check picture.
        DrawText(SystemFont, g.X + 16, g.Y - 1, g.Label, ShadowColour);
    }
}

}  // namespace

void DrawPressedBox(int x, int y, int w, int h) {
    // The left and top edges are two pixels thick, and the inner line of each stops one pixel
    // short of the outer one, which gives slanted corners. The few pixels past those ends are not
    // painted here.
    VLinePair(x, x + 1, y, y + h - 3, DarkColour, DarkColour);  // x reaches y + h - 2
    // With h = 1 the pixel would land at y - 1, above the box.
    if (h >= 2) {
        PutPixel(x, y + h - 2, DarkColour);
    }
    HLine(x + 1, y, x + w - 2, DarkColour);
    HLine(x, y + 1, x + w - 3, DarkColour);
    FillRect(x + 2, y + 2, x + w - 1, y + h - 1, FaceColour);
}

void DrawGroove(int gx, int gy, int gh) {
    VLine(gx, gy, gy + gh - 1, DarkColour);
    HLine(gx, gy, gx + 2, DarkColour);
    // Drawn after the dark top line, so the top right pixel ends up highlighted. The shadow line
    // goes between the two ends and leaves both in place.
    VLine(gx + 2, gy, gy + gh - 1, HighlightColour);
    HLine(gx + 1, gy + gh - 1, gx + 2, HighlightColour);
    VLine(gx + 1, gy + 1, gy + gh - 2, ShadowColour);
}

// Hide and show must stay paired because they step a counter: each case has to break, not return,
// or the pointer would stay hidden. An unknown kind draws nothing.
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
    // Follows the list from its head, so where gadgets overlap, the one further down the list ends
    // on top.
    for (Gadget* g = list; g != nullptr; g = g->Next) {
        DrawGadget(*g);
    }
}
