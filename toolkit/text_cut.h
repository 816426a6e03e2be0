// Text cut to a width with a mark, so that the reader sees that something is left out.
#pragma once

#include <cstddef>

struct Font;

// The mark a cut text carries where characters were left out.
constexpr const char* kCutMark = "...";

// Writes text into out (capacity bytes), cut with kCutMark to at most maxWidth pixels of font.
// The characters from tailFrom on lose their start (a path keeps its file name); when the
// text before them is too wide on its own, the whole text loses its end instead. A text
// that fits is copied whole. Returns out.
char* CutTextToWidth(const Font& font, const char* text, size_t tailFrom, int maxWidth, char* out,
                     size_t capacity);

// Draws text at (x, y) as DrawTextClipped does; one too wide for maxWidth shows its end (a
// path's file name) after the mark. The final pen x.
int DrawTextEnd(const Font& font, int x, int y, const char* text, int colour, int maxWidth);
