// Choosing one line of a text file of any length through a scrolling list.
#pragma once

#include "requesters/message.h"

// What ListRequester answers when no line was chosen.
constexpr int kNoLineChosen = -1;

struct ListOptions {
    const char* title = nullptr;
    const char* selectText = "Select";
    const char* cancelText = "Cancel";
    int x = kCentred;
    int y = kCentred;
    int width = 0;  // of the list; below 150 gives 150
};

// The number (from 0) of the chosen line of itemFile, or kNoLineChosen when cancelled or when
// a file or the screen area cannot be had.
int ListRequester(const ListOptions& options, const char* itemFile);
