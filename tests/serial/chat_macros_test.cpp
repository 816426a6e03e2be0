// Chat macros against a configuration file in the format the source ports write.
#include "serial/chat_macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tests/support/e2e.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/script.h"

namespace {

namespace fs = std::filesystem;

// Each name padded to column 30, values quoted, LF line ends, other settings around.
std::string PortConfig(const std::string macro3) {
    std::string text;
    for (int i = 0; i < 50; ++i) {
        std::string name = "setting_" + std::to_string(i);
        // The padding count is unsigned, so a name must not exceed 30 characters; "setting_49" has
        // 10 and gets 20 spaces.
        text += name + std::string(30 - name.size(), ' ') + std::to_string(i * 7) + "\n";
    }
    for (int i = 0; i < 10; ++i) {
        std::string name = "chatmacro" + std::to_string(i);
        std::string value = i == 3 ? macro3 : "\"macro " + std::to_string(i) + "\"";
        text += name + std::string(30 - name.size(), ' ') + value + "\n";
    }
    for (int i = 50; i < 100; ++i) {
        std::string name = "key_" + std::to_string(i);
        text += name + std::string(30 - name.size(), ' ') + "\"x\"\n";
    }
    return text + "last_line_without_end         1";
}

// The hidden files here, where a temporary file of the rewrite would be.
std::string TemporaryFiles() {
    std::string names;
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (name[0] == '.') {
            names += name + " ";
        }
    }
    return names;
}

class SerialChatMacroFile : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = MakeScratchDir(
            "chat-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::current_path(dir_);
        memset(ChatMacros, 0, sizeof ChatMacros);
    }
    void TearDown() override { fs::current_path(old_); }
    fs::path old_, dir_;
};

TEST_F(SerialChatMacroFile, ReadsTheQuotedTexts) {
    WriteFile("default.cfg", PortConfig("\"Hi there\""));
    ASSERT_EQ(ReadChatMacros("DEFAULT.CFG"), 1);
    EXPECT_STREQ(ChatMacros[3], "Hi there");
    EXPECT_STREQ(ChatMacros[0], "macro 0");
    EXPECT_STREQ(ChatMacros[9], "macro 9");
}

TEST_F(SerialChatMacroFile, LineFormsTable) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"chatmacro3 \"Hi there\"\n", "Hi there"},
        {"chatmacro3 no quotes at all\n", ""},
        {"chatmacro3 \"unterminated\r\n", "unterminated"},
        {"chatmacro3=\"a\" \"b\"\n", "a"},
        {"Chatmacro3 \"wrong case\"\n", "old"},
        {"chatmacroX \"not a digit\"\n", "old"},
        {"chatmacro3 \"0123456789012345678901234567890123456789012345678901234567890123\"\n",
         "01234567890123456789012345678901234567890123456789012345678"},
    };
    for (const Case& c : cases) {
        strcpy(ChatMacros[3], "old");
        WriteFile("default.cfg", c.line);
        ASSERT_EQ(ReadChatMacros("default.cfg"), 1);
        EXPECT_STREQ(ChatMacros[3], c.text) << c.line;
    }
}

TEST_F(SerialChatMacroFile, WriteKeepsEveryOtherByteAndQuotesBecomeSingle) {
    std::string original = PortConfig("\"Hi there\"");
    WriteFile("default.cfg", original);
    ASSERT_EQ(ReadChatMacros("default.cfg"), 1);
    strcpy(ChatMacros[3], "say \"go\" now");
    ASSERT_EQ(WriteChatMacros("default.cfg"), 1);

    std::string expected;
    std::istringstream lines(original);
    std::string line;
    while (std::getline(lines, line)) {
        bool hasEnd = !lines.eof();
        if (line.rfind("chatmacro", 0) == 0) {
            char digit = line[9];
            std::string text = digit == '3' ? "say 'go' now" : "macro " + std::string(1, digit);
            line = std::string("chatmacro") + digit + "\t\t\"" + text + "\"";
        }
        expected += line + (hasEnd ? "\n" : "");
    }
    EXPECT_EQ(ReadFile("default.cfg"), expected);
    EXPECT_STREQ(ChatMacros[3], "say 'go' now");
    EXPECT_EQ(TemporaryFiles(), "");
}

TEST_F(SerialChatMacroFile, FileWithoutMacrosIsCopiedUnchanged) {
    const std::string text = std::string("a 1\r\nb \0 2\r\nchatmacr 3\r\n", 24) + "last";
    WriteFile("default.cfg", text);
    strcpy(ChatMacros[0], "kept");
    ASSERT_EQ(ReadChatMacros("default.cfg"), 1);
    EXPECT_STREQ(ChatMacros[0], "kept");
    ASSERT_EQ(WriteChatMacros("default.cfg"), 1);
    EXPECT_EQ(ReadFile("default.cfg"), text);
}

TEST_F(SerialChatMacroFile, LineEndsAndLongLinesInPieces) {
    // Pieces of 249 characters, CR LF counting as one, as a DOS text-mode read cuts them.
    const std::string x249(249, 'x');
    // A macro line of 248 characters: its CR LF still belongs to its first piece.
    const std::string long248 = "chatmacro2 \"" + std::string(248 - 12, 'y');
    struct Case {
        std::string in, out;
    } cases[] = {
        // The second piece of a long line starts with "chatmacro5" and counts as a line.
        {x249 + "chatmacro5 \"piece\"\nchatmacro1 \"one\"\n",
         x249 + "chatmacro5\t\t\"piece\"\nchatmacro1\t\t\"one\"\n"},
        {x249 + "chatmacro5 \"piece\"\r\n", x249 + "chatmacro5\t\t\"piece\"\r\n"},
        {long248 + "\r\nchatmacro1 \"one\"\r\n",
         "chatmacro2\t\t\"" + std::string(59, 'y') + "\"\r\nchatmacro1\t\t\"one\"\r\n"},
        // Every macro line keeps its own line end, a last one without any included.
        {"chatmacro1 \"one\"\nchatmacro2 \"two\"", "chatmacro1\t\t\"one\"\nchatmacro2\t\t\"two\""},
    };
    for (const Case& c : cases) {
        WriteFile("default.cfg", c.in);
        ASSERT_EQ(ReadChatMacros("default.cfg"), 1);
        ASSERT_EQ(WriteChatMacros("default.cfg"), 1);
        EXPECT_EQ(ReadFile("default.cfg"), c.out);
    }
    EXPECT_STREQ(ChatMacros[5], "piece");
}

TEST_F(SerialChatMacroFile, MissingFileShowsTheErrorAndWritesNothing) {
    PlatformUseScript(
        "key Enter\n"
        "wait 10000\n");
    EXPECT_EQ(ReadChatMacros("default.cfg"), 0);
    PlatformUseScript(
        "key Enter\n"
        "wait 10000\n");
    EXPECT_EQ(WriteChatMacros("default.cfg"), 0);
    EXPECT_FALSE(fs::exists("default.cfg"));
    EXPECT_EQ(TemporaryFiles(), "");
    PlatformUseScript(nullptr);
}

TEST_F(SerialChatMacroFile, ReadOnlyOrFullDiskKeepsTheConfigurationWhole) {
    const std::string old = PortConfig("\"Hi there\"");
    {
        UnprivilegedDir dir("dosview-chat");
        WriteFile("default.cfg", old);
        WriteFile("rw.cfg", old);
        GiveToUnprivileged(".");
        chmod("default.cfg", 0444);
        chmod("rw.cfg", 0640);
        std::strcpy(ChatMacros[0], "changed");
        // Enter leaves the error requester.
        RunUnprivileged([] {
            PlatformUseScript("key Enter\nwait 10000\n");
            EXPECT_EQ(WriteChatMacros("default.cfg"), 0);
            PlatformUseScript(nullptr);
            EXPECT_EQ(WriteChatMacros("rw.cfg"), 1);
        });
        EXPECT_EQ(ReadFile("default.cfg"), old);
        EXPECT_EQ(TemporaryFiles(), "");
        EXPECT_NE(ReadFile("rw.cfg").find("\"changed\""), std::string::npos);
        struct stat st;
        ASSERT_EQ(stat("rw.cfg", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }

    SmallTmpfs disk("dosview-chat", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    fs::current_path(disk.Path());
    WriteFile("default.cfg", old);
    ASSERT_TRUE(disk.Fill());
    PlatformUseScript("key Enter\nwait 10000\n");
    EXPECT_EQ(WriteChatMacros("default.cfg"), 0);
    PlatformUseScript(nullptr);
    EXPECT_EQ(ReadFile("default.cfg"), old);
    EXPECT_EQ(TemporaryFiles(), "");
    fs::current_path(dir_);
}

TEST_F(SerialChatMacroFile, DialogEditsWrapsAndSavesOnEsc) {
    WriteFile("default.cfg", PortConfig("\"Hi there\""));
    // Field 1 starts selected: typing replaces it. Up from field 1 wraps to field 10, Down
    // from field 10 back to field 1 and on to field 2. Each edit drops keys typed before it
    // starts, hence the keys it drops before each.
    const std::string f = kFieldTakesKeys;
    const std::string script = f + "type first\nkey Up\n" + f + "type tenth\nkey Down\n" + f +
                               "key Down\n" + f + "type second\nkey Esc\nwait 10000\n";
    PlatformUseScript(script.c_str());
    EXPECT_EQ(ChatMacroDialog("default.cfg"), 1);
    PlatformUseScript(nullptr);
    memset(ChatMacros, 0, sizeof ChatMacros);
    ASSERT_EQ(ReadChatMacros("default.cfg"), 1);
    EXPECT_STREQ(ChatMacros[0], "first");
    EXPECT_STREQ(ChatMacros[9], "tenth");
    EXPECT_STREQ(ChatMacros[1], "second");
    EXPECT_STREQ(ChatMacros[3], "Hi there");
}

}  // namespace
