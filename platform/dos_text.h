// Text-mode line reading as the DOS C library does it: CR LF on disk reads as LF.
#pragma once

#include <cstdio>

// Reads one piece of a line as DOS text-mode fgets cuts it: at most size - 1 characters up
// to and including the line end, CR LF counting as one. With keepCr the CR of a CR LF is
// stored as well, so the bytes on disk can be copied exactly (`buffer` then holds size + 1
// bytes). Returns the number of bytes stored (a NUL byte of the file counts like any other);
// 0 at the end of the file.
int DosReadPiece(FILE* file, char* buffer, int size, bool keepCr);

// fgets of a stream opened in DOS text mode; null at the end of the file with nothing read.
char* DosGets(char* buffer, int size, FILE* file);

// Removes a trailing line end (LF, CR LF or a lone CR) in place.
void StripLineEnd(char* text);

// Reads the next line of a binary stream into `line` (`size` bytes) without its end (LF, or CR
// LF); false at the end of the file. A line too long for `line` is read through to its end and
// `tooLong` set, its start kept in `line`.
bool ReadLineThrough(FILE* file, char* line, int size, bool* tooLong);
