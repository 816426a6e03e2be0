// One picture of everything the toolkit's lowest layer draws: every primitive, both fonts
// with every glyph, a titled and an untitled panel.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen.h"
#include "tests/support/golden.h"
#include "toolkit/panel.h"

namespace {

// The codes first..last of a font as one text (NUL excluded).
std::string Codes(int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) {
        text += static_cast<char>(c);
    }
    return text;
}

void DrawSheet() {
    FillRect(0, 0, 639, 479, 1);
    const Panel sheet = {"Toolkit test sheet", 0, 0, 640, 318};
    OpenPanel(sheet);

    // SystemFont: every drawn glyph as a shadowed label, then plain text in black.
    DrawLabel(10, 26, Codes(33, 82).c_str());
    DrawLabel(10, 44, (Codes(83, 126) + "\x18\x19\x81\x82\x84\x87\x89\x8a").c_str());
    DrawText(SystemFont, 10, 62, "Start the game: Hurt me plenty, 3 players, map 07.", 0);

    // FixedFont: every glyph in 7-pixel cells.
    DrawFixedText(FixedFont, 10, 84, Codes(32, 111).c_str(), 0);
    DrawFixedText(FixedFont, 10, 100, Codes(112, 191).c_str(), 0);
    DrawFixedText(FixedFont, 10, 116, (Codes(192, 255) + "\tTab").c_str(), 0);

    // Fills in all sixteen colours, a dither over them and a highlight across them.
    for (int c = 0; c < 16; ++c) {
        FillRect(10 + c * 19, 136, 26 + c * 19, 152, c);
    }
    DitherRect(13, 140, 120, 149, 15);
    HighlightRect(170, 142, 300, 146);
    HLine(10, 156, 313, 0);
    VLine(317, 136, 156, 0);
    for (int i = 0; i < 30; ++i) {
        PutPixel(10 + i * 10, 159, 4);
    }

    // Lines of every slope from one point.
    for (int i = 0; i <= 8; ++i) {
        DrawLine(400, 200, 340 + i * 15, 140, 4);
        DrawLine(400, 200, 460, 140 + i * 15, 2);
    }
    DrawLine(480, 140, 620, 280, 0);

    // Boxes.
    DrawBevel(10, 170, 60, 24);
    DrawBevelIn(80, 170, 60, 24);
    DrawRaisedBox(150, 170, 60, 24);
    DrawRecessedBox(220, 170, 60, 24);
    DrawButtonBox(10, 200, 80, 22);
    DrawText(SystemFont, 28, 203, "Button", 0);
    DrawOutline(100, 200, 50, 22);
    FillFace(160, 200, 40, 22);
    FillDark(210, 200, 40, 22);
    DrawGroupFrame(10, 240, 300, 60, "Group frame");
    DrawLabel(24, 256, "Label in a group");

    // Clipping and tab stops.
    const int16_t stops[] = {90, 180};
    SetTabStops(2, stops);
    DrawText(SystemFont, 330, 220, "Name\tSize\tRating", 0);
    DrawTextClipped(SystemFont, 330, 240, "Clipped after twenty pixels", 0, 60);
    DrawText(SystemFont, 330, 260, "\xff\x80\x01", 0);  // empty glyphs

    // Two panels over the desktop: without and with a title (whose shadow shows the
    // desktop through it).
    const Panel plain = {nullptr, 20, 330, 290, 130};
    DrawPanel(plain);
    DrawLabel(40, 350, "An untitled panel");
    const Panel titled = {"A panel", 330, 330, 290, 130};
    DrawPanel(titled);
    DrawText(SystemFont, 350, 360, "Interior text", 0);
}

class ToolkitSheet : public ScreenTest {};

TEST_F(ToolkitSheet, MatchesItsGolden) {
    DrawSheet();
    EXPECT_TRUE(MatchesGolden("toolkit/toolkit-sheet"));
}

}  // namespace
