// DOS text-mode reading over a binary stream.
#include "platform/dos_text.h"

#include <cstring>

// Reads text a line at a time, turning CR LF into a newline; a piece without a final newline means
// the size limit or end of file came first.
int DosReadPiece(FILE* file, char* buffer, int size, bool keepCr) {
    if (size <= 0) {
        return 0;
    }
    int stored = 0;
    for (int chars = 0; chars < size - 1; ++chars) {
        int c = getc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n') {
                if (keepCr) {
                    buffer[stored++] = '\r';
                }
                c = '\n';
            } else if (next != EOF) {
                // A lone CR stays as data, so the character after it goes back for the next getc.
                ungetc(next, file);
            }
        }
        buffer[stored++] = char(c);
        if (c == '\n') {
            break;
        }
    }
    buffer[stored] = '\0';
    return stored;
}

char* DosGets(char* buffer, int size, FILE* file) {
    // Zero means end of file, or a size below 2, which reads nothing.
    return DosReadPiece(file, buffer, size, false) > 0 ? buffer : nullptr;
}

void StripLineEnd(char* text) {
    size_t length = strlen(text);
    // Removes the whole trailing run: "AB\r\n\n" becomes "AB".
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        text[--length] = '\0';
    }
}
