// The display's set-up at start and its end at exit, fonts included.
#pragma once

// Chooses the mode, records the screen size, prepares SystemFont; 0 ok, 1 no mode.
int InitVideo();
// Back to text mode if the program changed it; frees the fonts.
void RestoreVideo();
