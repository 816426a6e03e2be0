// The text viewer: a text file in a framed window of fixed-pitch text, scrolled by line,
// page and sideways. The help screen is one.
#pragma once

#include "requesters/message.h"

struct TextViewerOptions {
    const char* title = nullptr;
    int columns = 80;  // characters shown per row
    int rows = 35;
    int x = kCentred;  // else rounded down to a multiple of 8
    int y = kCentred;
};

enum class ViewResult {
    kClosed,      // shown until the user closed it
    kCannotShow,  // the file cannot be opened or indexed (said so where it cannot be opened)
};

// Shows fileName. The screen beneath is not restored: the caller redraws.
ViewResult TextViewer(const TextViewerOptions& options, const char* fileName);

// Copies `count` pixel rows of the band x1..x2 (both rounded down to a multiple of 8) from
// the rows at fromY to the rows at toY, all four planes at once; overlapping ranges are safe.
void MoveScreenRows(int x1, int x2, int fromY, int toY, int count);
