// Panels: bevelled frame, optional title bar, recessed well and dithered drop shadow.
#include "toolkit/panel.h"

#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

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
