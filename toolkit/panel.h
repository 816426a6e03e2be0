// Panels, the program's only window shape, and the boxes and frames they are drawn with.
#pragma once

#include <cstdint>

struct Panel {
    const char* Title;  // null: no title bar
    int16_t X, Y;       // top-left corner
    int16_t Width;      // outer size including the 6-pixel shadow band
    int16_t Height;
};

int OpenPanel(const Panel& panel);       // DrawPanel; 0
int DrawPanel(const Panel& panel);       // frame, title, well, shadow, empty interior; 0
int DrawPanelTitle(const Panel& panel);  // 0
int ClearPanel(const Panel& panel);      // whole rectangle, shadow included, in colour 7; 0

// Boxes: x, y, w, h cover x..x+w-1, y..y+h-1.
void DrawBevel(int x, int y, int w, int h);
void DrawBevelIn(int x, int y, int w, int h);
void DrawRaisedBox(int x, int y, int w, int h);
void DrawRecessedBox(int x, int y, int w, int h);
void FillFace(int x, int y, int w, int h);
void FillDark(int x, int y, int w, int h);
void DrawOutline(int x, int y, int w, int h);
void DrawButtonBox(int x, int y, int w, int h);
// Shadowed white text in SystemFont; hides the pointer.
void DrawLabel(int x, int y, const char* text);
// Etched frame with a black caption in its top edge.
void DrawGroupFrame(int x, int y, int w, int h, const char* caption);
