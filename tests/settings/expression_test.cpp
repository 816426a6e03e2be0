#include "settings/expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    int32_t value;
};

TEST(SettingsExpression, TableOfForms) {
    const Case cases[] = {
        // precedence and associativity
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-2-3", 5},
        {"100/10/5", 2},
        {"6|1&3", 7},
        {"1+2|8", 11},
        {"((2+3)*(4-1))", 15},
        {"2*(3+(4*(5-1)))", 38},
        // literal forms
        {"$ff", 255},
        {"$FF", 255},
        {"0xff", 255},
        {"0XFF", 255},
        {"0377", 255},
        {"#11111111", 255},
        {"$3F8", 1016},
        {"0x3F8", 1016},
        {"01770", 1016},
        {"#1111111000", 1016},
        {"1000+16", 1016},
        {"017", 15},
        {"0", 0},
        {"08", 0},
        {"#1010", 10},
        {"#102", 2},
        {"$", 0},
        {"#2", 0},
        {"0x", 0},
        // spaces: skipped between tokens and after prefixes, never inside digits
        {"  42  ", 42},
        {"1 + 2", 3},
        {"1 2", 1},
        {"0x 3F8", 1016},
        {"$ 10", 16},
        {"0 17", 15},
        {"# 101", 5},
        {"1 0", 1},
        // signs apply to literals only, repeatedly
        {"-5", -5},
        {"--5", 5},
        {"3--2", 5},
        {"~0", -1},
        {"-~0", 1},
        {"+7", 7},
        {"~$F0&$FF", 15},
        // the parse ends at the first character that cannot continue
        {"12K", 12},
        {"128K", 128},
        {"5%3", 5},
        {"1)+2", 1},
        {"(1+2", 3},
        {"((7", 7},
        // division
        {"5/0", 0},
        {"5/0+1", 1},
        {"7/2", 3},
        {"-7/2", -3},
        {"7/-2", -3},
        // wrap-around
        {"2147483647+1", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$100000000", 0},
        {"65536*65536", 0},
        {"-2147483647-1", INT32_MIN},
        {"(-2147483647-1)/-1", INT32_MIN},
        // no literal where one is expected
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-(3)", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateExpression(c.text), c.value) << "text: \"" << c.text << "\"";
    }
}

TEST(SettingsExpression, LooksAtNoMoreThan127Characters) {
    // 126 spaces then "12": the second digit is the 128th character and is cut off.
    std::string text(126, ' ');
    text += "12";
    EXPECT_EQ(EvaluateExpression(text.c_str()), 1);

    // A long sum: only the terms within the window count.
    std::string sum = "1";
    while (sum.size() < 400) {
        sum += "+1";
    }
    EXPECT_EQ(EvaluateExpression(sum.c_str()), 64);  // 127 characters hold 64 ones

    // Deep nesting and operator runs stay within the fixed tables.
    EXPECT_EQ(EvaluateExpression(std::string(200, '(').c_str()), 0);
    EXPECT_EQ(EvaluateExpression(std::string(200, '*').c_str()), 0);
    EXPECT_EQ(EvaluateExpression(std::string(200, '-').append("5").c_str()), 0);
}

TEST(SettingsExpression, CallsDoNotLeakIntoEachOther) {
    EXPECT_EQ(EvaluateExpression("1+2+3+4"), 10);
    EXPECT_EQ(EvaluateExpression("K"), 0);
    EXPECT_EQ(EvaluateExpression("9"), 9);
}

}  // namespace
