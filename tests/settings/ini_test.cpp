#include "settings/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/hostile_fs.h"
#include "tests/support/scratch_dir.h"

namespace {

using SettingsIni = ScratchDirTest;

struct ReadCase {
    const char* file;  // null: no file
    const char* section;
    const char* key;
    const char* value;  // expected text
    int result;
};

TEST_F(SettingsIni, ReadStringCases) {
    const ReadCase cases[] = {
        // section and key compared without regard to case
        {"[GADGETS]\r\ndeathmatch=1\r\n", "Gadgets", "deathmatch", "1", 1},
        {"[gadgets]\r\nSKILL2=1\r\n", "GADGETS", "skill2", "1", 1},
        // values keep their spaces; nothing is trimmed around "="
        {"[G]\r\npwad=C:\\MY WADS\\X.WAD\r\n", "G", "pwad", "C:\\MY WADS\\X.WAD", 16},
        {"[G]\r\npwad = x\r\n", "G", "pwad", "def", 3},
        {"[G]\r\npwad= x \r\n", "G", "pwad", " x ", 3},
        // empty value, missing key, missing section, missing file
        {"[G]\r\nkey=\r\n", "G", "key", "", 0},
        {"[G]\r\nother=1\r\n", "G", "key", "def", 3},
        {"[H]\r\nkey=1\r\n", "G", "key", "def", 3},
        {nullptr, "G", "key", "", -1},
        // the first header and the first key win; the value runs to the line end only
        {"[G]\r\nk=1\r\nk=2\r\n[G]\r\nk=3\r\n", "G", "k", "1", 1},
        {"[G]\r\nk=a=b\r\n", "G", "k", "a=b", 3},
        // the reader does not stop at the section's end
        {"[G]\r\nx=1\r\n\r\n[H]\r\nk=9\r\n", "G", "k", "9", 1},
        // a key before its section does not count; a header must close right after the name
        {"k=7\r\n[G]\r\n", "G", "k", "def", 3},
        {"[GX]\r\nk=1\r\n", "G", "k", "def", 3},
        {"[G] comment\r\nk=1\r\n", "G", "k", "1", 1},
        // lenient line ends: LF alone, no line end at the end of the file
        {"[G]\nk=5\n", "G", "k", "5", 1},
        {"[G]\r\nk=5", "G", "k", "5", 1},
        // a prefix of a key does not match
        {"[G]\r\nport_str=5\r\nport=1\r\n", "G", "port", "1", 1},
        // a UTF-8 byte-order mark before the first line is no part of it; elsewhere it is
        {"\xEF\xBB\xBF[GADGETS]\r\nk=1\r\n", "Gadgets", "k", "1", 1},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[G]\r\nk=1\r\n", "G", "k", "def", 3},
        {"\xEF\xBB[G]\r\nk=1\r\n", "G", "k", "def", 3},
        {"\xEF\xBB\xBF", "G", "k", "def", 3},
    };
    for (const ReadCase& c : cases) {
        std::remove("test.ini");
        if (c.file != nullptr) {
            WriteFile("test.ini", c.file);
        }
        char out[64];
        std::memset(out, 'X', sizeof out);
        int result = IniReadString(c.section, c.key, "def", out, sizeof out, "test.ini");
        EXPECT_STREQ(out, c.value) << (c.file ? c.file : "(no file)");
        EXPECT_EQ(result, c.result) << (c.file ? c.file : "(no file)");
    }
}

// A loaded image must answer exactly as the file does, also for files no writer makes.
TEST_F(SettingsIni, ImageAnswersAsTheFile) {
    const std::string odd[] = {
        "[G]\r\nk=1\r\n",
        "[G]\r\nk=2\rj=2\r\n",                              // a CR alone does not end a line
        "[G]\r\r\nk=3\r\r\n",                               // CR CR LF
        "[G]\r\nk=4\r",                                     // a CR at the very end
        std::string("[G]\r\nk=5\0x\r\nj=6\r\n", 17),        // a NUL inside a line
        "[G]\r\n" + std::string(254, 'a') + "\r\nk=7\r\n",  // CR LF across a piece's end
        "[G]\r\n" + std::string(300, 'b') + "k=8\r\n",
        "[g]\nK=$1F|2\n[H]\nk=~0\n",
        "k=9\r\n[G]\r\n",
        "",
        "\xff\xfe[G]\r\nk=\xff\r\n",
        "[G]\r\nk=B=c\r\n=e\r\nkk=1\r\nk\r\n",  // keys with "=", empty and longer keys
        "\xEF\xBB\xBF[G]\r\nk=1\r\n",           // a byte-order mark
        "\xEF\xBB",
    };
    const char* const keys[][2] = {{"G", "k"},       {"g", "j"}, {"H", "K"},
                                   {"G", "missing"}, {"G", ""},  {"G", "k=b"}};
    for (const std::string& file : odd) {
        WriteFile("test.ini", file);
        IniImage image;
        IniLoadImage("test.ini", &image);
        ASSERT_TRUE(image.exists);
        for (const auto& key : keys) {
            char fromFile[64];
            char fromImage[64];
            int a = IniReadString(key[0], key[1], "def", fromFile, sizeof fromFile, "test.ini");
            int b = IniReadStringIn(image, key[0], key[1], "def", fromImage, sizeof fromImage);
            EXPECT_EQ(a, b) << file;
            EXPECT_STREQ(fromFile, fromImage) << file;
            EXPECT_EQ(IniReadInt(key[0], key[1], -3, "test.ini"),
                      IniReadIntIn(image, key[0], key[1], -3))
                << file;
        }
        IniFreeImage(&image);
    }
    std::remove("test.ini");
    IniImage none;
    IniLoadImage("test.ini", &none);
    char out[8];
    EXPECT_FALSE(none.exists);
    EXPECT_EQ(IniReadStringIn(none, "G", "k", "def", out, sizeof out), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(IniReadIntIn(none, "G", "k", 12), 12);
}

TEST_F(SettingsIni, ReadStringNeverOverrunsItsBuffer) {
    WriteFile("test.ini", "[G]\r\nk=" + std::string(300, 'v') + "\r\n");
    char out[12];
    out[10] = 'Z';
    EXPECT_EQ(IniReadString("G", "k", "", out, 10, "test.ini"), 9);
    EXPECT_EQ(std::string(out), std::string(9, 'v'));
    EXPECT_EQ(out[10], 'Z');

    // A line longer than 255 characters is seen in pieces: the rest is a line of its own.
    WriteFile("test.ini", "[G]\r\n" + std::string(255, 'a') + "k=4\r\n");
    char small[16];
    IniReadString("G", "k", "def", small, sizeof small, "test.ini");
    EXPECT_STREQ(small, "4");
}

TEST_F(SettingsIni, ReadInt) {
    WriteFile("test.ini",
              "[MUSIC]\r\nDevice=2\r\nhex=$2\r\nsum=1+1\r\nempty=\r\nbig=70000\r\nneg=-3\r\n");
    const struct {
        const char* key;
        int value;
    } cases[] = {
        {"device", 2},          {"hex", 2},  {"sum", 2}, {"empty", 7}, {"missing", 7},
        {"big", 70000 - 65536}, {"neg", -3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniReadInt("Music", c.key, 7, "test.ini"), c.value) << c.key;
    }
    EXPECT_EQ(IniReadInt("Music", "device", 7, "nofile.ini"), 7);
}

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(SettingsIni, WriteStringCases) {
    const WriteCase cases[] = {
        {"new file", nullptr, "Music", "Device", "3", "[MUSIC]\r\nDEVICE=3\r\n"},
        {"replace in place", "[MUSIC]\r\nDEVICE=3\r\n", "Music", "Device", "1",
         "[MUSIC]\r\nDEVICE=1\r\n"},
        {"append a missing section", "[OTHER]\r\nA=1\r\n", "Music", "Device", "3",
         "[OTHER]\r\nA=1\r\n\r\n[MUSIC]\r\nDEVICE=3\r\n"},
        {"insert before the empty line", "[MUSIC]\r\nA=1\r\n\r\n[OTHER]\r\nb=2\r\n", "Music",
         "Device", "3", "[MUSIC]\r\nA=1\r\nDEVICE=3\r\n\r\n[OTHER]\r\nb=2\r\n"},
        {"add at the end of a section running to the end", "[MUSIC]\r\nA=1\r\n", "Music", "Device",
         "3", "[MUSIC]\r\nA=1\r\nDEVICE=3\r\n"},
        {"lines before the key upper-cased, the rest copied exactly",
         "; note\r\n[music]\r\nvolume=5\r\ndevice=2\r\ntail=x\r\n\r\nlow=1\r\n", "MUSIC", "device",
         "0", "; note\r\n[music]\r\nVOLUME=5\r\nDEVICE=0\r\ntail=x\r\n\r\nlow=1\r\n"},
        {"a following section without an empty line counts as part of the first",
         "[MUSIC]\r\nA=1\r\n[OTHER]\r\nb=2\r\n", "Music", "Device", "3",
         "[MUSIC]\r\nA=1\r\n[OTHER]\r\nB=2\r\nDEVICE=3\r\n"},
        {"lone line feeds come back as CR LF", "[MUSIC]\nDEVICE=1\nX=2\n", "Music", "Device", "2",
         "[MUSIC]\r\nDEVICE=2\r\nX=2\r\n"},
        {"a last line without line end is not glued to the new key", "[MUSIC]\r\nA=1", "Music",
         "Device", "3", "[MUSIC]\r\nA=1\r\nDEVICE=3\r\n"},
        {"nor to the header of a section at the very end", "[MUSIC]", "Music", "Device", "3",
         "[MUSIC]\r\nDEVICE=3\r\n"},
        {"a new section: its line feed ends a last line that had none", "[OTHER]\r\nA=1", "Music",
         "Device", "3", "[OTHER]\r\nA=1\r\n[MUSIC]\r\nDEVICE=3\r\n"},
        {"an empty file gets the empty line before the header", "", "Music", "Device", "3",
         "\r\n[MUSIC]\r\nDEVICE=3\r\n"},
        {"empty value", "[MUSIC]\r\nDEVICE=3\r\n", "Music", "Device", "", "[MUSIC]\r\nDEVICE=\r\n"},
        {"a byte-order mark stays, the header after it found",
         "\xEF\xBB\xBF[MUSIC]\r\nDEVICE=3\r\n", "Music", "Device", "1",
         "\xEF\xBB\xBF[MUSIC]\r\nDEVICE=1\r\n"},
    };
    for (const WriteCase& c : cases) {
        std::remove("test.ini");
        if (c.before != nullptr) {
            WriteFile("test.ini", c.before);
        }
        EXPECT_EQ(IniWriteString(c.section, c.key, c.value, "test.ini"), 1) << c.name;
        EXPECT_EQ(ReadFile("test.ini"), c.after) << c.name;
        EXPECT_FALSE(FileExists("tempfile.$00")) << c.name;
    }
}

TEST_F(SettingsIni, WriteIntThenReadBack) {
    EXPECT_EQ(IniWriteInt("Music", "Device", -12, "test.ini"), 1);
    EXPECT_EQ(IniWriteInt("Music", "Volume", 100, "test.ini"), 1);
    EXPECT_EQ(ReadFile("test.ini"), "[MUSIC]\r\nDEVICE=-12\r\nVOLUME=100\r\n");
    EXPECT_EQ(IniReadInt("music", "device", 0, "test.ini"), -12);
    EXPECT_EQ(IniReadInt("music", "volume", 0, "test.ini"), 100);
}

TEST_F(SettingsIni, WriteFailsWithoutTouchingTheFile) {
    // A path in a folder that does not exist can be neither opened nor created.
    EXPECT_EQ(IniWriteString("Music", "Device", "3", "NOSUCHDIR\\X.INI"), 0);

    // Every temporary name taken: the writer gives up and the old file stays as it was.
    WriteFile("test.ini", "[MUSIC]\r\nDEVICE=1\r\n");
    for (int n = 0; n <= 99; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "tempfile.$%02d", n);
        WriteFile(name, "");
    }
    char temp[kIniTempNameSize];
    EXPECT_EQ(IniTempName(temp), 0);
    EXPECT_EQ(IniWriteString("Music", "Device", "3", "test.ini"), 0);
    EXPECT_EQ(ReadFile("test.ini"), "[MUSIC]\r\nDEVICE=1\r\n");
}

TEST_F(SettingsIni, WriteThatCannotBeCompletedKeepsTheOldFile) {
    const std::string old = "[MUSIC]\r\nDEVICE=1\r\n";
    const std::string big(8192, 'x');
    {
        UnprivilegedDir dir("dosview-ini");

        // A read-only file is not replaced; a replaced one keeps its permissions.
        WriteFile("ro.cfg", old);
        WriteFile("rw.cfg", old);
        GiveToUnprivileged(".");
        chmod("ro.cfg", 0444);
        chmod("rw.cfg", 0600);
        RunUnprivileged([] {
            EXPECT_EQ(IniWriteString("Music", "Device", "3", "RO.CFG"), 0);
            EXPECT_EQ(IniWriteString("Music", "Device", "3", "rw.cfg"), 1);
        });
        EXPECT_EQ(ReadFile("ro.cfg"), old);
        EXPECT_EQ(ReadFile("rw.cfg"), "[MUSIC]\r\nDEVICE=3\r\n");
        struct stat st;
        ASSERT_EQ(stat("rw.cfg", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    // A full disk: neither the rewrite nor a new file is left cut short, and no temporary file.
    SmallTmpfs disk("dosview-ini", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::filesystem::current_path(disk.Path());
    WriteFile("fragdock.cfg", old);
    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(IniWriteString("Music", "Device", big.c_str(), "fragdock.cfg"), 0);
    EXPECT_EQ(IniWriteString("Music", "Device", big.c_str(), "new.cfg"), 0);
    EXPECT_EQ(ReadFile("fragdock.cfg"), old);
    EXPECT_FALSE(FileExists("new.cfg"));
    EXPECT_FALSE(FileExists("tempfile.$00"));
    std::filesystem::current_path(dir_);
}

TEST_F(SettingsIni, TempNameTakesTheFirstFreeNumber) {
    char temp[kIniTempNameSize];
    EXPECT_EQ(IniTempName(temp), 1);
    EXPECT_STREQ(temp, "tempfile.$00");
    WriteFile("tempfile.$00", "");
    WriteFile("tempfile.$01", "");
    WriteFile("tempfile.$03", "");
    EXPECT_EQ(IniTempName(temp), 1);
    EXPECT_STREQ(temp, "tempfile.$02");
}

TEST(SettingsIniUpperKey, OnlyBeforeTheFirstEquals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"device=sb=x\n", "DEVICE=sb=x\n"},
        {"no equals here\n", "no equals here\n"},
        {"=value", "=value"},
        {"Mixed Case Key=lower", "MIXED CASE KEY=lower"},
    };
    for (const auto& c : cases) {
        char line[64];
        std::strcpy(line, c.in);
        IniUpperKey(line);
        EXPECT_STREQ(line, c.out);
    }
}

}  // namespace
