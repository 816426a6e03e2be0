// Panel geometry with and without a title, and clearing.
#include "toolkit/panel.h"

#include <gtest/gtest.h>

#include "tests/support/screen.h"

namespace {

constexpr int kUnder = 1;  // what lies beneath the panel

class ToolkitPanel : public ScreenTest {};

struct Probe {
    int dx, dy;  // from the panel's corner; negative: from the far edge (-1 is the last)
    int colour;  // -1: shadow dither, black where (x + y) is odd, else what lay beneath
};

void ExpectProbes(const Panel& panel, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const int x = p.dx >= 0 ? panel.X + p.dx : panel.X + panel.Width + p.dx;
        const int y = p.dy >= 0 ? panel.Y + p.dy : panel.Y + panel.Height + p.dy;
        const int expected = p.colour >= 0 ? p.colour : ((x + y) % 2 ? 0 : kUnder);
        EXPECT_EQ(PixelAt(x, y), expected) << "probe (" << p.dx << ", " << p.dy << ")";
    }
}

// Probes shared by both layouts: the raised frame, the ring, the shadow band.
const std::vector<Probe> kFrame = {
    {0, 0, 15},     {-7, -7, 8},     {1, 1, 15},      {2, 2, 3},    {-9, 2, 3},  // raised frame
    {2, -10, 3},    {-9, -9, 3},     {3, 40, 3},      {-10, 40, 3},              // ring
    {-6, 6, -1},    {-5, 6, -1},     {-1, 7, -1},     {-1, -1, -1}, {6, -6, -1},
    {7, -6, -1},    {-1, 5, kUnder}, {5, -1, kUnder},  // the shadow leaves the corners
    {-12, -12, 15}, {-11, -11, 15},                    // the well's light edge
    {-13, -13, 7},                                     // interior
};

TEST_F(ToolkitPanel, TitledPanelGeometry) {
    Clear(kUnder);
    Panel panel = {"Title", 100, 80, 300, 200};
    EXPECT_EQ(OpenPanel(panel), 0);
    ExpectProbes(panel, kFrame);
    ExpectProbes(panel, {{2, 19, 3},
                         {-9, 19, 3},  // title bar down to Y+19
                         {4, 20, 0},
                         {5, 21, 0},  // the well's dark edge at Y+20
                         {6, 22, 7},
                         {-13, 22, 7},  // interior from Y+22
                         {20, 10, 3}});
    // The title is centred on the frame (not counting the shadow) in white with a shadow.
    int left = 640, right = -1, white = 0, black = 0;
    for (int y = panel.Y + 2; y <= panel.Y + 19; ++y) {
        for (int x = panel.X + 2; x <= panel.X + panel.Width - 9; ++x) {
            const int c = PixelAt(x, y);
            if (c == 15 || c == 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                white += c == 15;
                black += c == 0;
            }
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(black, 20);
    const int centre = panel.X + (panel.Width - 6) / 2;
    EXPECT_LE(std::abs((left + right) / 2 - centre), 2);
}

TEST_F(ToolkitPanel, UntitledPanelGeometry) {
    Clear(kUnder);
    Panel panel = {nullptr, 60, 50, 200, 120};
    EXPECT_EQ(DrawPanel(panel), 0);
    ExpectProbes(panel, kFrame);
    ExpectProbes(panel, {{2, 3, 3}, {4, 4, 0}, {5, 5, 0}, {6, 6, 7}, {-13, 6, 7}, {20, 20, 7}});
}

TEST_F(ToolkitPanel, EmptyTitleKeepsTheTitleBar) {
    Clear(kUnder);
    Panel panel = {"", 60, 50, 200, 120};
    DrawPanel(panel);
    ExpectProbes(panel, {{20, 10, 3}, {6, 19, 3}, {6, 22, 7}});
}

TEST_F(ToolkitPanel, ClearPanelErasesTheShadowToo) {
    Clear(kUnder);
    Panel panel = {"Gone", 100, 80, 300, 200};
    DrawPanel(panel);
    EXPECT_EQ(ClearPanel(panel), 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 100 && x < 400 && y >= 80 && y < 280;
            ASSERT_EQ(PixelAt(x, y), inside ? 7 : kUnder) << x << ", " << y;
        }
    }
}

TEST_F(ToolkitPanel, WideTitleOverflowsTheBarUnclipped) {
    Clear(kUnder);
    Panel panel = {"A title far too wide for this panel", 200, 100, 80, 60};
    DrawPanel(panel);
    int outside = 0;
    for (int y = panel.Y + 2; y <= panel.Y + 19; ++y) {
        for (int x = 0; x < panel.X; ++x) {
            outside += PixelAt(x, y) == 15;
        }
    }
    EXPECT_GT(outside, 10);
}

}  // namespace
