// The colour text screen (80 x 25 cells of character and attribute), shown on standard
// output. Text is held until the program is done with it, because attributes are set
// after the text is written.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

struct TextScreen {
    Cell cells[kRows][kColumns];  // the screen memory at B800
    int row;                      // cursor
    int column;
};

TextScreen screen;

void ClearCells() {
    for (auto& row : screen.cells) {
        for (Cell& cell : row) {
            cell = Cell{' ', kDefaultAttribute};
        }
    }
    screen.row = 0;
    screen.column = 0;
}

struct Init {
    Init() { ClearCells(); }
} clearedAtStart;

// ANSI colour numbers in the order of the PC's colours (blue, green, cyan, red ...).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendAttribute(std::string* out, uint8_t attribute) {
    const int fg = attribute & 15;
    const int bg = attribute >> 4 & 7;
    *out += "\x1b[0;";
    if (fg >= 8) {
        *out += "1;";
    }
    *out +=
        "3" + std::to_string(kAnsiColour[fg & 7]) + ";4" + std::to_string(kAnsiColour[bg]) + "m";
}

// One row as UTF-8: up to its last visible cell (at least `minColumns` cells).
std::string RowText(int r, int minColumns, bool colour) {
    const Cell* cells = screen.cells[r];
    int last = minColumns;
    for (int c = kColumns - 1; c >= last; --c) {
        const bool blank = cells[c].character == ' ' || cells[c].character == 0;
        if (!blank || (colour && cells[c].attribute != kDefaultAttribute)) {
            last = c + 1;
            break;
        }
    }
    std::string out;
    uint8_t current = kDefaultAttribute;
    for (int c = 0; c < last; ++c) {
        const uint8_t a = cells[c].attribute;
        if (colour && a != current) {
            if (a == kDefaultAttribute) {
                out += "\x1b[0m";
            } else {
                AppendAttribute(&out, a);
            }
            current = a;
        }
        out += Cp437ToUtf8(cells[c].character);
    }
    if (current != kDefaultAttribute) {
        out += "\x1b[0m";
    }
    return out;
}

bool RowUsed(int r, bool colour) {
    for (const Cell& cell : screen.cells[r]) {
        if ((cell.character != ' ' && cell.character != 0) ||
            (colour && cell.attribute != kDefaultAttribute)) {
            return true;
        }
    }
    return false;
}

bool Colour() {
    return isatty(STDOUT_FILENO) == 1;
}

// The top row leaves the screen: it goes to standard output as it stands.
void ScrollUp() {
    const std::string line = RowText(0, 0, Colour()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::memmove(screen.cells[0], screen.cells[1], sizeof(Cell) * kColumns * (kRows - 1));
    for (Cell& cell : screen.cells[kRows - 1]) {
        cell = Cell{' ', kDefaultAttribute};
    }
    --screen.row;
}

void NewLine() {
    screen.column = 0;
    if (++screen.row >= kRows) {
        ScrollUp();
    }
}

}  // namespace

void PlatformTextPrint(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        switch (c) {
            case '\n':
                NewLine();
                break;
            case '\r':
                screen.column = 0;
                break;
            case '\t':
                do {
                    PlatformTextPrint(" ");
                } while (screen.column % 8 != 0);
                break;
            case '\b':
                if (screen.column > 0) {
                    --screen.column;
                }
                break;
            case '\a':
                break;
            default:
                screen.cells[screen.row][screen.column].character = c;
                if (++screen.column >= kColumns) {
                    NewLine();
                }
                break;
        }
    }
}

void PlatformTextSetAttribute(int row, int column, int count, uint8_t attribute) {
    if (row < 0 || row >= kRows) {
        return;
    }
    for (int c = column < 0 ? 0 : column; c < column + count && c < kColumns; ++c) {
        screen.cells[row][c].attribute = attribute;
    }
}

void TextScreenFlush() {
    const bool colour = Colour();
    int lastRow = screen.row - 1;
    // Rows below the cursor count only when something was put there.
    for (int r = kRows - 1; r > screen.row; --r) {
        if (RowUsed(r, colour)) {
            lastRow = r;
            break;
        }
    }
    std::string out;
    for (int r = 0; r <= lastRow; ++r) {
        out += RowText(r, 0, colour) + "\n";
    }
    // A line still being written goes out without its end.
    if (screen.row > lastRow) {
        out += RowText(screen.row, screen.column, colour);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    ClearCells();
}

void TextScreenReset() {
    TextScreenFlush();
}
