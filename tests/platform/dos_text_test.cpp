// Line reading and the name rules the program's text files share.
#include "platform/dos_text.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct ReadLine {
    std::string text;
    bool tooLong;
};

// Every line ReadLineThrough gives for `file`, read into a buffer of `size` bytes.
std::vector<ReadLine> LinesOf(std::string file, int size) {
    std::vector<ReadLine> lines;
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    std::vector<char> line(size);
    bool tooLong = true;
    while (ReadLineThrough(f, line.data(), size, &tooLong)) {
        lines.push_back({line.data(), tooLong});
    }
    fclose(f);
    return lines;
}

TEST(PlatformDosText, ReadsLinesWithoutTheirEndsAndLongOnesThrough) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<ReadLine> lines;
    };
    const Case cases[] = {
        {"LF and CR LF ends",
         "one\ntwo\r\nthree",
         {{"one", false}, {"two", false}, {"three", false}}},
        {"only the last CR goes", "a\r\r\nb\rc\n", {{"a\r", false}, {"b\rc", false}}},
        {"empty lines", "\n\r\n", {{"", false}, {"", false}}},
        // Eight bytes hold seven characters: the rest of a longer line is not a line.
        {"a long line read through", "0123456789\nnext\n", {{"0123456", true}, {"next", false}}},
        {"a long last line", "0123456789", {{"0123456", true}}},
        {"a line and its LF filling the buffer", "012345\n", {{"012345", false}}},
        {"a line whose LF does not fit", "0123456\nx", {{"0123456", true}, {"x", false}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReadLine> got = LinesOf(c.file, 8);
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].text) << "line " << i;
            EXPECT_EQ(got[i].tooLong, c.lines[i].tooLong) << "line " << i;
        }
    }
}

TEST(PlatformDosText, LastNameOfAPathAndNamesMatchedWithoutCase) {
    const struct {
        const char* path;
        const char* last;
    } paths[] = {
        {"C:\\WADS\\MAPS.WAD", "MAPS.WAD"}, {"wads/sub/x.wad", "x.wad"}, {"D:X.WAD", "X.WAD"},
        {"PLAIN.WAD", "PLAIN.WAD"},         {"C:\\WADS\\", ""},          {"", ""},
    };
    for (const auto& p : paths) {
        EXPECT_STREQ(DosLastName(p.path), p.last) << p.path;
    }
    const struct {
        const char* a;
        const char* b;
        bool same;
    } names[] = {
        {"maps.wad", "MAPS.WAD", true},
        {"E1M1", "e1m1", true},
        {"MAPS", "MAPS.WAD", false},
        {"MAPS.WAD", "MAPS", false},
        {"", "", true},
        {"A_B", "a_b", true},
        {"A[", "a{", false},  // '[' and '{' differ by the case bit but are no letters
    };
    for (const auto& n : names) {
        EXPECT_EQ(DosSameName(n.a, n.b), n.same) << n.a << " ~ " << n.b;
    }
}

}  // namespace
