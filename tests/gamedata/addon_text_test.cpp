// The title a description text gives: the "Title : ..." line of the template add-on texts
// carry, read as players write it.
#include "gamedata/addon_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GamedataAddOnText, TitleLine) {
    struct Case {
        std::string text;
        const char* title;  // null: none
    };
    const std::string longTitle(49, 'x');  // a record's description: the rest is cut
    const Case cases[] = {
        {"====\nTitle                   : Scythe 2\nAuthor : Somebody\n", "Scythe 2"},
        {"title:Lower Case\r\n", "Lower Case"},
        {"  TITLE \t :  Blanks Around  \t\r\nTitle : Second\n", "Blanks Around"},
        // A value of nothing is no title: the next title line counts.
        {"Title :   \r\nTitle : Later\n", "Later"},
        {"Titles : not the title\nSubtitle : nor this\n", nullptr},
        {"Author : Somebody\nDescription : Title : inside a line\n", nullptr},
        {"Title : At the end, no line end", "At the end, no line end"},
        {"Title : " + longTitle + "yyyy\n", longTitle.c_str()},
        {"", nullptr},
        // A NUL ends the value as it ends the text shown: a value of nothing before it is none.
        {std::string("Title : \0\0 hidden\nTitle : Later\n", 32), "Later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char title[50] = "unchanged";
        const bool found = DescriptionTitle(c.text.data(), c.text.size(), title, sizeof title);
        EXPECT_EQ(found, c.title != nullptr);
        EXPECT_STREQ(title, c.title != nullptr ? c.title : "unchanged");
    }
}

}  // namespace
