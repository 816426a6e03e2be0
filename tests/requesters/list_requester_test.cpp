// The list requester driven by scripted keys and clicks.
#include "requesters/list_requester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/screen.h"
#include "tests/support/script.h"
#include "toolkit/input.h"

namespace {

namespace fs = std::filesystem;

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "Line " + std::to_string(i) + "\r\n";
    }
    return text;
}

class RequestersListRequester : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = MakeScratchDir(
            "list-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::current_path(dir_);
        InitMouse();
    }
    void TearDown() override {
        PlatformUseScript(nullptr);
        fs::current_path(old_);
    }
    int Run(const std::string& items, const char* script) {
        WriteFile("items.txt", items);
        // The trailing wait keeps the polls after the last command from ending the script.
        script_ = std::string(script) + "wait 10000\n";
        PlatformUseScript(script_.c_str());
        int result = ListRequester({"Select a modem"}, "items.txt");
        EXPECT_FALSE(fs::exists("SRRQTEMP.TMP"));
        EXPECT_EQ(ReadFile("items.txt"), items) << "the item file is not changed";
        return result;
    }
    fs::path old_, dir_;
    std::string script_;
};

TEST_F(RequestersListRequester, KeysTable) {
    struct Case {
        int lines;
        const char* script;
        int result;
    } cases[] = {
        {3, "key Down\nkey Down\nkey Enter\n", 2},
        {3, "key Down\nkey Down\nkey Down\nkey Enter\n", 2},  // stops at the last line
        {3, "key Esc\n", -1},
        {40, "key PgDn\nkey Enter\n", 14},
        {40, "key PgDn\nkey PgDn\nkey Enter\n", 28},
        {40, "key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey Enter\n", 39},
        {40, "key Down\nkey Down\nkey Down\nkey PgUp\nkey Enter\n", 0},
        {40, "key Down\nkey Down\nkey Down\nkey PgUp\nkey PgUp\nkey Enter\n", 0},
        {40, "key PgDn\nkey PgDn\nkey PgUp\nkey Enter\n", 14},
        {40, "key PgDn\nkey PgDn\nkey PgUp\nkey PgUp\nkey Enter\n", 0},
        {20, "key PgDn\nkey Down\nkey Down\nkey Enter\n", 16},  // scrolls one line at a time
        {0, "key Enter\n", 0},
        {0, "key Esc\n", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(Lines(c.lines), c.script), c.result) << c.lines << " lines: " << c.script;
    }
}

TEST_F(RequestersListRequester, LastLineWithoutLineEndIsNotListed) {
    EXPECT_EQ(Run("a\r\nb\r\nc", "key Down\nkey Down\nkey Enter\n"), 1);
}

// A row is what one read of the 255-byte line buffer takes: at most 254 characters, CR LF
// counting as one, so a longer line fills several rows; only a lone CR stays in the text.
TEST_F(RequestersListRequester, LongLinesFillSeveralRows) {
    const std::string x253(253, 'x'), x254(254, 'x');
    const struct {
        const char* what;
        std::string items;
        int rows;
    } cases[] = {
        {"300 characters", std::string(300, 'x') + "\r\nb\r\n", 3},
        {"253 characters and CR LF", x253 + "\r\nb\r\n", 2},
        {"254 characters, then CR LF alone", x254 + "\r\nb\r\n", 3},
        {"253 characters and LF", x253 + "\nb\n", 2},
        {"255 characters and LF", std::string(255, 'x') + "\nb\n", 3},
        {"a lone CR is a character", std::string(252, 'x') + "\r\r\nb\r\n", 2},
        {"a NUL is a character", std::string("a\0b\r\n", 5) + "c\r\n", 2},
        {"a last read of 254 characters did not meet the end", "a\r\n" + x254, 2},
        {"a last line of 253 characters did", "a\r\n" + x253, 1},
    };
    // Each also after a first line, as the first read of the file differs from later ones.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.items, "key PgDn\nkey PgDn\nkey Enter\n"), c.rows - 1) << c.what;
        EXPECT_EQ(Run("a\r\n" + c.items, "key PgDn\nkey PgDn\nkey Enter\n"), c.rows)
            << "after a line: " << c.what;
    }
    // What a row shows: a lone CR keeps the character after it in the same row.
    const std::string shot = (dir_ / "rows.png").string();
    const std::string script = ShotLine(shot) + "key Esc\n";
    FreshScreen(0);
    Run("a\r\n\ry" + std::string(200, 'x') + "\nx\nb\n", script.c_str());
    const std::string expected = ReadFile(shot);
    ASSERT_FALSE(expected.empty());
    FreshScreen(0);
    Run("a\r\n\ry" + std::string(253, 'x') + "\r\nb\r\n", script.c_str());
    EXPECT_EQ(ReadFile(shot), expected);
}

// The item file is read in blocks: lines across a block's end, one with its CR and LF on
// either side, list and draw as the same lines ending in LF alone.
TEST_F(RequestersListRequester, LinesAcrossBlockEndsListWhole) {
    std::string crlf, lf;
    for (int i = 0; crlf.size() < 600000; ++i) {
        std::string line = "Line " + std::to_string(i);
        // One CR LF astride each multiple of 64 KB.
        const size_t next = (crlf.size() / 65536 + 1) * 65536;
        if (crlf.size() + line.size() + 2 > next && crlf.size() < next - 1) {
            line.append(next - 1 - crlf.size(), '.');
        }
        crlf += line + "\r\n";
        lf += line + "\n";
    }
    const int lines = int(std::count(lf.begin(), lf.end(), '\n'));
    const std::string drag = DragListToEnd();
    const std::string row14 = ClickListRequester(ListRequesterPart::kRow, 14);
    const std::string shot = (dir_ / "last.png").string();
    const std::string script = drag + ShotLine(shot) + row14 + row14;
    FreshScreen(0);
    EXPECT_EQ(Run(lf, script.c_str()), lines - 1);
    const std::string expected = ReadFile(shot);
    ASSERT_FALSE(expected.empty());
    FreshScreen(0);
    EXPECT_EQ(Run(crlf, script.c_str()), lines - 1);
    EXPECT_EQ(ReadFile(shot), expected);
}

TEST_F(RequestersListRequester, ClicksOnRows) {
    auto row = [](int k) { return ClickListRequester(ListRequesterPart::kRow, k); };
    // A click on another row selects it; a second click on it chooses it.
    std::string twice = row(2) + row(2);
    EXPECT_EQ(Run(Lines(5), twice.c_str()), 2);
    // A row past the last line does nothing.
    std::string past = row(7) + "key Enter\n";
    EXPECT_EQ(Run(Lines(5), past.c_str()), 0);
    std::string cancel = ClickListRequester(ListRequesterPart::kCancel);
    EXPECT_EQ(Run(Lines(5), cancel.c_str()), -1);
}

TEST_F(RequestersListRequester, ScrollerReachesTheEndOfAVeryLongList) {
    // 40000 lines: the last page starts past line 32767. The scroller is dragged from its knob
    // at the top of the track below the panel; then row 14 is clicked twice, and in a second
    // run Up scrolls one line back from the last line.
    const std::string drag = DragListToEnd();
    const std::string row14 = ClickListRequester(ListRequesterPart::kRow, 14);
    EXPECT_EQ(Run(Lines(40000), (drag + row14 + row14).c_str()), 39999);
    const std::string upFromLast = drag + row14 + "key Down\nkey Up\nkey Up\nkey Enter\n";
    EXPECT_EQ(Run(Lines(40000), upFromLast.c_str()), 39997);
}

TEST_F(RequestersListRequester, MissingItemFileGivesMinusOneAndLeavesNoIndex) {
    PlatformUseScript(nullptr);
    EXPECT_EQ(ListRequester({"t"}, "missing.txt"), -1);
    EXPECT_FALSE(fs::exists("SRRQTEMP.TMP"));
}

}  // namespace
