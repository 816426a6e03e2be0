// Choosing one line of a text file of any length through a scrolling list.
#pragma once

// The number (from 0) of the chosen line, or -1 when cancelled or when a file or the
// screen area cannot be had. x or y -1 centres; width below 150 gives 150.
int ListRequester(const char* title, const char* selectText, const char* cancelText, int x, int y,
                  const char* itemFile, int width);
