// Panels: the program's only window shape.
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
