// What the programs that start the game left to say when a start did not happen (a DOS
// program without DOSBox, a port without network play): shown in the window when Fragdock
// comes back, instead of only on a terminal nobody may see.
#pragma once

// The file those programs write in the game directory: a title ("Error" or "Notice"), then
// the lines of the message, each on a line of its own.
constexpr const char* kStartMessageFile = "fragdock.msg";

// Shows the message the last start left, if any, and removes it. After an "Error" the start
// did not happen, so its play-time file goes too: a refused start is no play.
void ShowStartMessage();
