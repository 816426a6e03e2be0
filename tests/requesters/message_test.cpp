// The message requester and the notice: results by button and key, the layout rules, the
// stack of notices, and the screen put back afterwards.
#include "requesters/message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/dialog_layout.h"
#include "tests/support/gadgets.h"
#include "tests/support/golden.h"
#include "tests/support/script.h"

namespace {

using gadget_test::FreshScreen;
using gadget_test::PixelAt;

constexpr int kBackground = 1;  // a colour no panel uses

using Box = PixelBox;

// The bounding box of everything that is not background: the panel with its shadow.
Box DrawnBox() {
    return ScreenInk(kBackground);
}

std::vector<uint8_t> Screen() {
    const VideoMemory& v = Video();
    std::vector<uint8_t> all;
    for (int p = 0; p < 4; p++) {
        all.insert(all.end(), v.planes[p], v.planes[p] + kPlaneBytes);
    }
    return all;
}

// What the interrupt key saw while the requester was open.
Box openBox;
void LookAtRequester(int) {
    openBox = DrawnBox();
}

class RequestersMessage : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScreen(kBackground);
        openBox = Box{};
        PlatformSetInterruptHandler(LookAtRequester);
    }
    void TearDown() override {
        PlatformIgnoreInterrupt();
        PlatformUseScript(nullptr);
    }
};

struct AnswerCase {
    const char* name;
    bool withAccept;
    std::string script;
    Answer want;
};

// A click in the gap between the accept and the dismiss button.
std::string ClickBetweenButtons() {
    const int height = MessageRequesterHeight(1, kLayoutLineHeight);
    const LayoutRow accept =
        MessageRequesterLayout(MessagePart::kAccept, true, kMinMessageWidth, height);
    const LayoutRow dismiss =
        MessageRequesterLayout(MessagePart::kDismiss, true, kMinMessageWidth, height);
    const int x = CentredLeft(kMinMessageWidth) + (accept.x + accept.w + dismiss.x) / 2;
    const int y = CentredTop(height) + accept.y + accept.h / 2;
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST_F(RequestersMessage, ButtonsAndKeysGiveTheAnswer) {
    const AnswerCase cases[] = {
        {"enter without accept button", false, "key Enter", Answer::kAccepted},
        {"esc", false, "key Esc", Answer::kDismissed},
        {"the only button", false, ClickMessage(MessagePart::kDismiss, false), Answer::kDismissed},
        {"accept button", true, ClickMessage(MessagePart::kAccept, true), Answer::kAccepted},
        {"dismiss button", true, ClickMessage(MessagePart::kDismiss, true), Answer::kDismissed},
        {"enter", true, "key Enter", Answer::kAccepted},
        {"other keys are dropped", true, "type x\nkey F1\nkey Tab\nkey Enter", Answer::kAccepted},
        {"a click beside the buttons does nothing", true, ClickBetweenButtons() + "key Esc",
         Answer::kDismissed},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScreen(kBackground);
        const std::vector<uint8_t> before = Screen();
        PlatformUseScript(c.script.c_str());
        const Answer got = MessageRequester(
            c.withAccept ? Ask("Question", "Yes", "No") : Tell("Question"), {"Sure?"});
        PlatformUseScript(nullptr);
        EXPECT_EQ(got, c.want);
        EXPECT_TRUE(Screen() == before);  // the screen beneath is back
    }
}

struct LayoutCase {
    const char* name;
    const char* title;
    const char* line1;
    const char* line2;  // null: one line
    int x, y;
    int wantLeft, wantTop, wantWidth, wantHeight;
};

TEST_F(RequestersMessage, WidthHeightAndPlacementFollowTheText) {
    const std::string longLine(40, 'W');   // 40 x 12 = 480 pixels
    const std::string longTitle(30, 'M');  // 360 pixels
    const LayoutCase cases[] = {
        {"short lines: the minimum", "Error", "OK then", nullptr, -1, -1, 205, 189, 230, 102},
        {"a long line widens it", "Error", longLine.c_str(), "short", -1, -1, 69, 181, 502, 118},
        {"a wide title sets the width", longTitle.c_str(), "short", nullptr, -1, -1, 129, 189, 382,
         102},
        {"x centred, y given", "Error", "OK then", nullptr, -1, 100, 205, 100, 230, 102},
        {"both given", "Error", "OK then", nullptr, 10, 20, 10, 20, 230, 102},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshScreen(kBackground);
        PlatformUseScript("interrupt\nkey Esc");
        MessageOptions options = Tell(c.title);
        options.x = c.x;
        options.y = c.y;
        if (c.line2 != nullptr) {
            MessageRequester(options, {c.line1, c.line2});
        } else {
            MessageRequester(options, {c.line1});
        }
        PlatformUseScript(nullptr);
        EXPECT_EQ(openBox.left, c.wantLeft);
        EXPECT_EQ(openBox.top, c.wantTop);
        EXPECT_EQ(openBox.Width(), c.wantWidth);
        EXPECT_EQ(openBox.Height(), c.wantHeight);
    }
}

// White ink of one text line: the rows of its 16-row band, inside the panel's interior.
Box LineInk(int left, int right, int bandTop) {
    return InkBox([](int colour) { return colour == 15; }, left, bandTop, right, bandTop + 15);
}

struct LinePlace {
    int bandTop;  // the line's top - 1: where glyph row 0 lands
    int inkLeft, inkRight, inkTop, inkBottom;
};

// Lines "I" (4 wide, ink in columns 0..1 and rows 4..12) and "IIII" (16 wide). A line's left
// is panel x + width / 2 - its width / 2 - 3 and glyph column k lands at left + 1 + k.
void ExpectLines(const char* what, int interiorLeft, int interiorRight,
                 const LinePlace (&want)[2]) {
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(std::string(what) + " line " + std::to_string(i));
        const Box ink = LineInk(interiorLeft, interiorRight, want[i].bandTop);
        EXPECT_EQ(ink.left, want[i].inkLeft);
        EXPECT_EQ(ink.right, want[i].inkRight);
        EXPECT_EQ(ink.top, want[i].inkTop);
        EXPECT_EQ(ink.bottom, want[i].inkBottom);
        EXPECT_EQ(PixelAt(ink.right + 1, ink.top + 1), 0) << "shadow one right, one down";
    }
}

void LookAtLines(int) {
    // Requester: 230 x 118 at (205, 181); line i's top is y + 16 (i + 2) + 16 / 4 - 3.
    const LinePlace requester[2] = {{213, 316, 317, 217, 225}, {229, 310, 323, 233, 241}};
    openBox = DrawnBox();
    ExpectLines("requester", 211, 422, requester);
}

TEST_F(RequestersMessage, LinesAreCentredBelowTheTitleAndInTheNotice) {
    PlatformSetInterruptHandler(LookAtLines);
    PlatformUseScript("interrupt\nkey Esc");
    MessageRequester(Tell("Error"), {"I", "IIII"});
    PlatformUseScript(nullptr);
    EXPECT_EQ(openBox.left, 205);
    EXPECT_EQ(openBox.top, 181);

    // Notice: 38 x 54 at (301, 213); line i's top is y + 16 i + 16 - 8.
    FreshScreen(kBackground);
    EXPECT_TRUE(NoticeOpen({"I", "IIII"}));
    const LinePlace notice[2] = {{220, 316, 317, 224, 232}, {236, 310, 323, 240, 248}};
    ExpectLines("notice", 307, 326, notice);
    NoticeClose();
}

TEST_F(RequestersMessage, LinesBeyondWhatFitsOnTheScreenAreLeftOut) {
    // 30 lines would make the requester 566 high; the first 24 give 16 x 29 + 6 = 470.
    const char* l = "Line";
    PlatformUseScript("interrupt\nkey Esc");
    EXPECT_EQ(MessageRequester(Tell("Error"), {l, l, l, l, l, l, l, l, l, l, l, l, l, l, l,
                                               l, l, l, l, l, l, l, l, l, l, l, l, l, l, l}),
              Answer::kDismissed);
    PlatformUseScript(nullptr);
    EXPECT_EQ(openBox.top, 5);
    EXPECT_EQ(openBox.Height(), 470);
}

// A line wider than the screen is cut to fit it with a mark; a path keeps its file name.
TEST_F(RequestersMessage, LinesWiderThanTheScreenAreCutToIt) {
    const std::string deep = "/home/player/games/" + std::string(60, 'x') + "/megawads/" +
                             std::string(40, 'y') + "/LASTONE.WAD";
    const std::string pathLine = "DEHACKED of '" + deep + "'";
    const std::string plainLine = "A sentence that goes on " + std::string(120, 'z') + " and on";
    const std::string shot = std::string(FRAGDOCK_BINARY_DIR) + "/message-cut-shot.png";
    PlatformUseScript(("interrupt\n" + ShotLine(shot) + "key Enter").c_str());
    EXPECT_EQ(
        MessageRequester(Tell("Notice"), {"Short line.", pathLine.c_str(), plainLine.c_str()}),
        Answer::kAccepted);
    PlatformUseScript(nullptr);
    // The whole frame on the screen, the background beside it, as wide as the cut lines need.
    EXPECT_GT(openBox.left, 0);
    EXPECT_LT(openBox.right, ScreenWidth - 1);
    EXPECT_GT(openBox.Width(), ScreenWidth - 40);
    // "DEHACKED of '..." with the path's end, and "A sentence that goes on zzz...".
    EXPECT_TRUE(MatchesGoldenFile("requesters/message-cut-lines", shot));
    std::remove(shot.c_str());

    // The notice cuts its lines the same way.
    EXPECT_TRUE(NoticeOpen({pathLine.c_str()}));
    const Box notice = DrawnBox();
    EXPECT_GT(notice.left, 0);
    EXPECT_LT(notice.right, ScreenWidth - 1);
    NoticeClose();
}

TEST_F(RequestersMessage, OneAndTwoButtonRequestersLookRight) {
    const std::string shot = std::string(FRAGDOCK_BINARY_DIR) + "/message-shot.png";
    FreshScreen(FaceColour);
    PlatformUseScript((ShotLine(shot) + "key Esc").c_str());
    ShowError("Cannot open WAD file!");
    EXPECT_TRUE(MatchesGoldenFile("requesters/message-error", shot));

    FreshScreen(FaceColour);
    PlatformUseScript((ShotLine(shot) + "key Esc").c_str());
    MessageRequester(Ask("Delete WAD record", "Delete", "Cancel"),
                     {"Are you sure you want to delete this record?", "It cannot be undone."});
    EXPECT_TRUE(MatchesGoldenFile("requesters/message-question", shot));
    std::remove(shot.c_str());
}

TEST_F(RequestersMessage, NoticesStackFiveDeepAndCloseBackToTheScreen) {
    const std::vector<uint8_t> before = Screen();
    NoticeClose();  // none open: nothing happens
    EXPECT_TRUE(Screen() == before);

    EXPECT_TRUE(NoticeOpen({"Scanning..."}));
    const Box first = DrawnBox();
    const int width = TextWidth(SystemFont, "Scanning...") + 22;  // no minimum
    EXPECT_EQ(first.Width(), width);
    EXPECT_EQ(first.Height(), 16 * 2 + 6);
    EXPECT_EQ(first.left, (640 - width) / 2);
    EXPECT_EQ(first.top, (480 - 38) / 2);

    std::vector<std::vector<uint8_t>> screens = {Screen()};
    for (int i = 1; i < 5; i++) {
        EXPECT_TRUE(NoticeOpen({"Writing driver", "configuration..."}, 20 * i, 20 * i));
        screens.push_back(Screen());
    }
    EXPECT_FALSE(NoticeOpen({"Sixth"}, 300, 300));
    EXPECT_TRUE(Screen() == screens.back());  // the sixth shows nothing
    NoticeClose();                            // and its caller's close takes nothing away
    EXPECT_TRUE(Screen() == screens.back());
    NoticeClose();
    for (int i = 3; i >= 1; i--) {
        EXPECT_TRUE(Screen() == screens[i]) << i;
        NoticeClose();
    }
    EXPECT_TRUE(Screen() == screens[0]);
    NoticeClose();
    EXPECT_TRUE(Screen() == before);
    NoticeClose();
    EXPECT_TRUE(Screen() == before);
}

}  // namespace
