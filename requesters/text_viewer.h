// The text viewer: a text file in a framed window of fixed-pitch text, scrolled by line,
// page and sideways. The help screen is one.
#pragma once

// Shows fileName under title with `columns` x `rows` characters; x or y -1 centres on that
// axis. 0 after the user closed it, 1 when the file cannot be shown. The screen beneath is
// not restored: the caller redraws.
int TextViewer(const char* title, int x, int y, int columns, int rows, const char* fileName);

// Copies `count` pixel rows of the band x1..x2 (both rounded down to a multiple of 8) from
// the rows at fromY to the rows at toY, all four planes at once; overlapping ranges are safe.
void MoveScreenRows(int x1, int x2, int fromY, int toY, int count);
