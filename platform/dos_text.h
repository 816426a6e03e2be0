// Text-mode line reading as the DOS C library does it: CR LF on disk reads as LF.
#pragma once

#include <cstdio>

// fgets of a stream opened in DOS text mode: at most size - 1 characters, a line end
// included; a CR right before LF is dropped. Null at the end of the file with nothing read.
char* DosGets(char* buffer, int size, FILE* file);

// Removes a trailing line end (LF, CR LF or a lone CR) in place.
void StripLineEnd(char* text);
