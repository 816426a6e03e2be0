// The text viewer driven by scripted keys; its screens are compared with golden pictures
// taken by the script's shot command while the viewer runs.
#include "requesters/text_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace {

class RequestersTextViewer : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        PlatformSetMode(0x12);
        SetScreenSize(0x12);
        InitSystemFont();
        InitFixedFont();
        InitMouse();
        FillRect(0, 0, 639, 479, 1);
    }
    void TearDown() override {
        PlatformUseScript(nullptr);
        ShutdownMouse();
        ScratchDirTest::TearDown();
    }
    // Lines "Line NNN: ..." with CR LF ends; a letter sequence shows sideways scrolling.
    static void WriteLines(const char* name, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "Line %03d: abcdefghijklmnopqrstuvwxyz %s\r\n", i,
                          i % 3 == 0 ? "<- every third line is longer than the others" : "");
            text += line;
        }
        WriteFile(name, text);
    }
    std::string Shot(const char* name) { return (dir_ / (std::string(name) + ".png")).string(); }
    ViewResult View(const std::string& script, const char* file = "HELP.TXT") {
        PlatformUseScript(script.c_str());
        return TextViewer({"Fragdock Help"}, file);
    }
};

TEST_F(RequestersTextViewer, ShortFileDoesNotScroll) {
    WriteLines("help.txt", 20);
    const std::string open = Shot("open"), after = Shot("after");
    EXPECT_EQ(View("shot " + open + "\nkey Down\nkey PgDn\nkey End\ntype  \nshot " + after +
                   "\nkey Esc\n"),
              ViewResult::kClosed);
    // Down, PgDn, End and Space leave the screen as it opened; the knob fills its track.
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-20-lines", open));
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-20-lines", after));
}

TEST_F(RequestersTextViewer, EndPageUpHomeAndLineSteps) {
    WriteLines("HELP.TXT", 100);
    const std::string open = Shot("open"), end = Shot("end"), pageUp = Shot("pgup"),
                      home = Shot("home"), down = Shot("down"), up = Shot("up");
    // A line step discards waiting keys: the script waits before its next command.
    EXPECT_EQ(View("shot " + open + "\nkey End\nshot " + end + "\nkey PgUp\nshot " + pageUp +
                   "\nkey Home\nshot " + home +
                   "\nkey Down\nwait 20\nkey Enter\nwait 20\nkey Up\nwait 20\nshot " + down +
                   "\nkey Up\nwait 20\nshot " + up + "\nkey Esc\n"),
              ViewResult::kClosed);
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-top", open));
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-end", end));  // lines 65 to 99
    EXPECT_TRUE(
        MatchesGoldenFile("requesters/text-viewer-100-lines-pgup", pageUp));  // lines 31 to 65
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-top", home));
    // Two lines down and one up by moving the picture: the same as line 1 drawn whole.
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-line1", down));
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-top", up));
}

TEST_F(RequestersTextViewer, ArrowButtonScrollerAndHelp) {
    WriteLines("HELP.TXT", 100);
    const std::string arrow = Shot("arrow"), drag = Shot("drag"), help = Shot("help");
    // The knob, at the top of its track, grabbed and dragged 130 pixels down.
    const LayoutRow bar = TextViewerOnScreen(TextViewerPart::kScroller);
    const std::string x = std::to_string(bar.x + bar.w / 2);
    const int grab = bar.y + 11;
    EXPECT_EQ(
        View(ClickTextViewer(TextViewerPart::kDown) + "wait 20\nshot " + arrow + "\nmove " + x +
             " " + std::to_string(grab) + "\ndown\nmove " + x + " " + std::to_string(grab + 130) +
             "\nup\nwait 20\nshot " + drag + "\nkey F1\nshot " + help + "\nkey Enter\nkey Esc\n"),
        ViewResult::kClosed);
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-100-lines-line1", arrow));
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-dragged", drag));
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-help", help));
}

TEST_F(RequestersTextViewer, SidewaysScrolling) {
    WriteLines("HELP.TXT", 40);
    const std::string right = Shot("right"), home = Shot("home");
    EXPECT_EQ(View("key Right\nwait 20\nkey Right\nwait 20\nkey Right\nwait 20\nshot " + right +
                   "\nkey Home\nshot " + home + "\nkey Esc\n"),
              ViewResult::kClosed);
    EXPECT_TRUE(
        MatchesGoldenFile("requesters/text-viewer-shift-6", right));  // "Line " and "0" gone
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-40-lines", home));
}

TEST_F(RequestersTextViewer, OnlyTheFirst10000LinesAreIndexed) {
    WriteLines("HELP.TXT", 10003);
    const std::string end = Shot("end");
    EXPECT_EQ(View("key End\nshot " + end + "\nkey Esc\n"), ViewResult::kClosed);
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-10000-lines-end", end));  // 9965 to 9999
}

TEST_F(RequestersTextViewer, SidewaysScrollingStopsAt200) {
    std::string line;
    for (int i = 0; i < 230; ++i) {
        line += char('!' + i % 90);
    }
    std::string script;
    for (int i = 0; i < 105; ++i) {
        script += "key Right\nwait 1\n";
    }
    const std::string at200 = Shot("at200"), at198 = Shot("at198");
    WriteFile("HELP.TXT", line + "\r\n");
    EXPECT_EQ(View(script + "shot " + at200 + "\nkey Left\nwait 1\nshot " + at198 + "\nkey Esc\n"),
              ViewResult::kClosed);
    // The same screens as the line without its first 200 or 198 characters, unshifted.
    struct Case {
        int cut;
        const std::string& shot;
    } cases[] = {{200, at200}, {198, at198}};
    for (const Case& c : cases) {
        WriteFile("CUT.TXT", line.substr(c.cut) + "\r\n");
        const std::string cut = Shot("cut");
        FillRect(0, 0, 639, 479, 1);  // the closed viewer left its panel behind
        EXPECT_EQ(View("shot " + cut + "\nkey Esc\n", "CUT.TXT"), ViewResult::kClosed);
        EXPECT_TRUE(ReadFile(cut) == ReadFile(c.shot)) << "shift " << c.cut;
    }
}

TEST_F(RequestersTextViewer, LongLineIsIndexedAsTwo) {
    std::string text = "before\r\n";
    for (int i = 0; i < 300; ++i) {
        text += char('A' + i / 10 % 26);
    }
    text += "\r\nafter\r\nno line end";
    WriteFile("HELP.TXT", text);
    const std::string open = Shot("open");
    EXPECT_EQ(View("shot " + open + "\nkey Esc\n"), ViewResult::kClosed);
    // The second part holds the last 46 characters; the unterminated last line is not shown.
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-long-line", open));
}

TEST_F(RequestersTextViewer, MissingFileIsReported) {
    const std::string shot = Shot("error");
    EXPECT_EQ(View("shot " + shot + "\nkey Enter\n", "NOHELP.TXT"), ViewResult::kCannotShow);
    EXPECT_TRUE(MatchesGoldenFile("requesters/text-viewer-missing-file", shot));
}

}  // namespace

namespace {

// Row y of plane p holds the byte (y * 7 + p * 50 + x) for every byte column x.
uint8_t PatternByte(int p, int y, int x) {
    return uint8_t(y * 7 + p * 50 + x);
}

TEST(RequestersMoveScreenRows, CopiesTheBandOfAllPlanesInEitherDirection) {
    struct Case {
        int x1, x2, fromY, toY, count;
    } cases[] = {
        {16, 100, 50, 61, 30},  // down, overlapping: the copy must start at the last row
        {23, 100, 61, 50, 30},  // up, overlapping; 23 rounds down to 16
        {0, 640, 0, 479, 1},    // the whole width
        {16, 100, 40, 40, 10},  // equal rows copy nothing
    };
    for (const Case& c : cases) {
        for (int p = 0; p < 4; ++p) {
            for (int y = 0; y < kPlaneRows; ++y) {
                for (int x = 0; x < kPlaneRowBytes; ++x) {
                    Video().planes[p][y * kPlaneRowBytes + x] = PatternByte(p, y, x);
                }
            }
        }
        MoveScreenRows(c.x1, c.x2, c.fromY, c.toY, c.count);
        int wrong = 0;
        for (int p = 0; p < 4; ++p) {
            for (int y = 0; y < kPlaneRows; ++y) {
                for (int x = 0; x < kPlaneRowBytes; ++x) {
                    bool moved = x >= c.x1 / 8 && x < c.x2 / 8 && y >= c.toY && y < c.toY + c.count;
                    int source = moved ? y - c.toY + c.fromY : y;
                    wrong += Video().planes[p][y * kPlaneRowBytes + x] != PatternByte(p, source, x);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.fromY << " -> " << c.toY;
    }
}

}  // namespace
