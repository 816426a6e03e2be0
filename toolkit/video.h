// Video mode, colour scheme and the drawing primitives of the planar 16-colour screen.
#pragma once

#include <cstdint>
#include <cstring>

// Screen size and character cell, set by SetScreenSize.
extern int16_t ScreenWidth;   // 640
extern int16_t ScreenHeight;  // 480 (350 in mode 0x10)
extern uint8_t CellWidth;     // 8
extern uint8_t LineHeight;    // 16

extern uint8_t RequestedMode;  // mode the toolkit wants; 0xFF: none usable
extern uint8_t ModeChanged;    // the program changed the mode: restore text mode at exit

// Colour scheme (colour indices).
extern uint8_t ShadowColour;     // 0
extern uint8_t HighlightColour;  // 15
extern uint8_t DarkColour;       // 8
extern uint8_t FaceColour;       // 7
extern uint8_t FrameColour;      // 3

// Switches the display (BIOS) and records the size.
void SetVideoMode(int mode);
// Updates CellWidth, LineHeight, ScreenWidth, ScreenHeight for the mode.
void SetScreenSize(int mode);

// Primitives: no clipping, no pointer hiding; corners inclusive.
void FillRect(int x1, int y1, int x2, int y2, int colour);
void HLine(int x1, int y, int x2, int colour);
void VLine(int x, int y1, int y2, int colour);
// VLine at xa, then VLine at xb, over the same rows: one write a row when they share a byte.
void VLinePair(int xa, int xb, int y1, int y2, int colourA, int colourB);
// The widest vector stores (16, 32 or 64 bytes) the fills may use, where the processor has
// them: 64 unless lowered, which lets the tests check every width on one machine. Returns
// the limit before.
int LimitFillVectors(int bytes);
void DitherRect(int x1, int y1, int x2, int y2, int colour);  // pixels with (x + y) odd
void HighlightRect(int x1, int y1, int x2, int y2);           // colour XOR 1 (plane 0)
void PutPixel(int x, int y, int colour);
// The word whose bytes in memory are the 24-bit row window's, its highest byte first (the
// leftmost screen byte), then 0: three bytes of a plane row merged with one word.
// Inline: it is in the inner loops of text and pictures.
inline uint32_t ScreenOrderWord(uint32_t window) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(window >> 16), static_cast<uint8_t>(window >> 8),
                              static_cast<uint8_t>(window), 0};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}
void DrawLine(int x1, int y1, int x2, int y2, int colour);  // recursive halving

// Palette: 6-bit components.
void SetDacEntry(int index, int red, int green, int blue);
void SetDacBlock256(const uint8_t* table768);
void SetPalette16(const uint8_t* table48);  // colour 6 at DAC 20, 8..15 at 56..63
