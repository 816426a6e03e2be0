// DOS text-mode reading over a binary stream.
#include "platform/dos_text.h"

#include <cstring>

char* DosGets(char* buffer, int size, FILE* file) {
    if (size <= 0) {
        return nullptr;
    }
    int n = 0;
    while (n < size - 1) {
        int c = getc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, file);
            }
        }
        buffer[n++] = char(c);
        if (c == '\n') {
            break;
        }
    }
    buffer[n] = '\0';
    return n == 0 ? nullptr : buffer;
}

void StripLineEnd(char* text) {
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        text[--length] = '\0';
    }
}
