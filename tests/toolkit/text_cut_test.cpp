// Cutting text to a width with a mark: a path loses its start, other text its end.
#include "toolkit/text_cut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/font.h"

namespace {

TEST(ToolkitTextCut, KeepsWhatFitsAndMarksTheCut) {
    InitSystemFont();
    // Each width is that of the cut wanted: one character more would not fit.
    const struct {
        const char* text;
        size_t tailFrom;
        const char* want;
    } cases[] = {
        {"MAP01 from WAD 'TINY.WAD'", 16, "MAP01 from WAD 'TINY.WAD'"},  // fits
        {"MAP01 from WAD '/deep/down/TINY.WAD'", 16, "MAP01 from WAD '...TINY.WAD'"},
        {"MAP01 from WAD '/deep/down/TINY.WAD'", 16, "MAP01 from WAD '...n/TINY.WAD'"},
        {"A long sentence without a path", 30, "A long sentence..."},
        {"Word and space to cut", 21, "Word and..."},  // no space before the mark
        // The head alone is too wide: the whole text keeps its start.
        {"A very long level name from WAD '/x/ADDON.WAD'", 33, "A very long..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        char out[64];
        std::memset(out, '#', sizeof out);
        const int width = TextWidth(SystemFont, c.want);
        EXPECT_STREQ(CutTextToWidth(SystemFont, c.text, c.tailFrom, width, out, sizeof out),
                     c.want);
    }
    // Not even the mark fits.
    char out[8];
    EXPECT_STREQ(CutTextToWidth(SystemFont, "Anything", 0, 2, out, sizeof out), "");
}

TEST(ToolkitTextCut, StaysInsideTheBuffer) {
    InitSystemFont();
    // Too small a buffer for the whole text: the cut is shorter still, and always ends.
    char out[12];
    std::memset(out, '#', sizeof out);
    const std::string path = "DEHACKED of '/a/b/c/d/e/f/FILE.WAD'";
    CutTextToWidth(SystemFont, path.c_str(), 12, 1000, out, sizeof out);
    EXPECT_LT(std::strlen(out), sizeof out);
    EXPECT_STREQ(out, "DEHACKED...");
}

}  // namespace
