// Panels: bevelled frame, optional title bar, recessed well and dithered drop shadow; and the
// boxes of every gadget and dialog.
#include "toolkit/panel.h"

#include <initializer_list>

#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

// ---------------------------------------------------------------- boxes

namespace {

// The eight bevel lines; later ones overwrite earlier ones at the corners. The two vertical
// lines of a side have one colour and are drawn one after the other, so they are drawn as one
// pair over their common rows and the row only one of them has.
void Bevel(int x, int y, int w, int h, int light, int dark) {
    VLinePair(x, x + 1, y, y + h - 3, light, light);  // x reaches y + h - 2
    if (h >= 2) {
        PutPixel(x, y + h - 2, light);
    }
    HLine(x + 1, y, x + w - 2, light);
    HLine(x, y + 1, x + w - 3, light);
    if (h >= 2) {
        PutPixel(x + w - 1, y, dark);          // x + w - 1 covers y .. y + h - 2
        PutPixel(x + w - 2, y + h - 1, dark);  // x + w - 2 covers y + 1 .. y + h - 1
    }
    VLinePair(x + w - 1, x + w - 2, y + 1, y + h - 2, dark, dark);
    HLine(x, y + h - 1, x + w - 1, dark);
    HLine(x + 1, y + h - 2, x + w - 1, dark);
}

}  // namespace

void DrawBevel(int x, int y, int w, int h) {
    Bevel(x, y, w, h, HighlightColour, DarkColour);
}

void DrawBevelIn(int x, int y, int w, int h) {
    Bevel(x, y, w, h, ShadowColour, HighlightColour);
}

void DrawRaisedBox(int x, int y, int w, int h) {
    DrawBevel(x, y, w, h);
    FillRect(x + 2, y + 2, x + w - 3, y + h - 3, FaceColour);
}

void DrawRecessedBox(int x, int y, int w, int h) {
    DrawBevelIn(x, y, w, h);
    FillRect(x + 2, y + 2, x + w - 3, y + h - 3, FaceColour);
}

void FillFace(int x, int y, int w, int h) {
    FillRect(x, y, x + w - 1, y + h - 1, FaceColour);
}

void FillDark(int x, int y, int w, int h) {
    FillRect(x, y, x + w - 1, y + h - 1, DarkColour);
}

void DrawOutline(int x, int y, int w, int h) {
    HLine(x + 1, y, x + w - 2, ShadowColour);
    HLine(x + 1, y + h - 1, x + w - 2, ShadowColour);
    VLine(x, y + 1, y + h - 2, ShadowColour);
    VLine(x + w - 1, y + 1, y + h - 2, ShadowColour);
}

void DrawButtonBox(int x, int y, int w, int h) {
    DrawRaisedBox(x + 1, y + 1, w - 2, h - 2);
    DrawOutline(x, y, w, h);
}

void DrawLabel(int x, int y, const char* text) {
    HidePointer();
    DrawShadowedText(SystemFont, x, y, text, ShadowColour, HighlightColour, -1);
    ShowPointer();
}

void DrawGroupFrame(int x, int y, int w, int h, const char* caption) {
    HLine(x + 1, y + 1, x + w - 1, HighlightColour);
    HLine(x + 1, y + h - 1, x + w - 1, HighlightColour);
    if (w >= 4 && h >= 2) {
        // Each side's light and dark line side by side in one pass: the dark one, drawn later,
        // covers y .. y + h - 2, the light one y + 1 .. y + h - 1, and only the dark row across
        // at y + h - 2 (drawn between them) crosses the light one. Four distinct columns.
        for (const int left : {x, x + w - 2}) {
            PutPixel(left, y, DarkColour);
            VLinePair(left + 1, left, y + 1, y + h - 2, HighlightColour, DarkColour);
            PutPixel(left + 1, y + h - 1, HighlightColour);
        }
        HLine(x, y, x + w - 2, DarkColour);
        HLine(x, y + h - 2, x + w - 2, DarkColour);
    } else {
        VLine(x + 1, y + 1, y + h - 1, HighlightColour);
        VLine(x + w - 1, y + 1, y + h - 1, HighlightColour);
        HLine(x, y, x + w - 2, DarkColour);
        HLine(x, y + h - 2, x + w - 2, DarkColour);
        VLine(x, y, y + h - 2, DarkColour);
        VLine(x + w - 2, y, y + h - 2, DarkColour);
    }
    FillRect(x + 4, y, x + 5 + TextWidth(SystemFont, caption), y + 1, FaceColour);
    DrawText(SystemFont, x + 5, y - 7, caption, ShadowColour);
}

int OpenPanel(const Panel& panel) {
    return DrawPanel(panel);
}

int DrawPanel(const Panel& panel) {
    const int x = panel.X;
    const int y = panel.Y;
    const int w = panel.Width;
    const int h = panel.Height;
    // Without a title bar the well and the ring's sides start just below the top bevel.
    const int top = panel.Title ? y + 19 : y + 2;
    HidePointer();
    // The frame is 6 pixels smaller each way, leaving the right and bottom bands for the shadow.
    DrawBevel(x, y, w - 6, h - 6);
    if (panel.Title) {
        DrawBevelIn(x + 4, y + 20, w - 14, h - 30);
        FillRect(x + 2, y + 2, x + w - 9, y + 19, FrameColour);
    } else {
        DrawBevelIn(x + 4, y + 4, w - 14, h - 14);
        FillRect(x + 2, y + 2, x + w - 9, y + 3, FrameColour);
    }
    FillRect(x + 2, top, x + 3, y + h - 9, FrameColour);
    FillRect(x + w - 10, top, x + w - 9, y + h - 9, FrameColour);
    FillRect(x + 2, y + h - 10, x + w - 9, y + h - 9, FrameColour);
    // Both shadow strips start 6 pixels in from the panel's corner, so the shadow looks shifted
    // down and right.
    DitherRect(x + w - 6, y + 6, x + w - 1, y + h - 1, ShadowColour);
    DitherRect(x + 6, y + h - 6, x + w - 1, y + h - 1, ShadowColour);
    // Fills the well inside its two-pixel bevel: the well begins at x + 4 and ends at x + w - 11,
    // so the fill runs from x + 6 to x + w - 13.
    FillRect(x + 6, panel.Title ? y + 22 : y + 6, x + w - 13, y + h - 13, FaceColour);
    if (panel.Title) {
        DrawPanelTitle(panel);
    }
    ShowPointer();
    return 0;
}

int DrawPanelTitle(const Panel& panel) {
    HidePointer();
    // Repainting the bar first removes the old title, so this can be called alone to change it; a
    // null title leaves an empty bar.
    FillRect(panel.X + 2, panel.Y + 2, panel.X + panel.Width - 9, panel.Y + 19, FrameColour);
    const char* title = panel.Title ? panel.Title : "";
    // Centred on the frame without the shadow: X = 0, Width = 206 and a 40-pixel title give 100 -
    // 20 = 80.
    const int tx = panel.X + (panel.Width - 6) / 2 - TextWidth(SystemFont, title) / 2;
    const int ty = panel.Y + 3;
    DrawShadowedText(SystemFont, tx, ty, title, ShadowColour, HighlightColour, -1);
    ShowPointer();
    return 0;
}

int ClearPanel(const Panel& panel) {
    HidePointer();
    FillRect(panel.X, panel.Y, panel.X + panel.Width - 1, panel.Y + panel.Height - 1, 7);
    ShowPointer();
    return 0;
}
