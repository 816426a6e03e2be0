#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/main_screen.h"
#include "serial/serial_dialog.h"
#include "settings/addon_archives.h"
#include "settings/settings.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"

namespace {

using namespace SettingGadgets;

// Every key in file order, as the file on disk must have them.
const char* const kFileOrder[] = {
    "deathmatch", "altdeath",  "cooperative", "pwad",       "pwad2",   "players0",  "players1",
    "players2",   "skill0",    "skill1",      "skill2",     "skill3",  "skill4",    "episode0",
    "episode1",   "episode2",  "episode3",    "level0",     "level1",  "level2",    "level3",
    "level4",     "level5",    "level6",      "level7",     "level8",  "loadgame",  "nomonsters",
    "nomouse",    "nosound",   "nomusic",     "nosfx",      "respawn", "fast",      "devparm",
    "turbo",      "turbo_s",   "timer",       "timer_s",    "port",    "port_str",  "recdemo",
    "recdemo_s",  "maxdemo_s", "playdemo",    "playdemo_s", "nodemo",  "nullmodem", "dial",
    "dial_phone", "answer",    "com1",        "com2",       "com3",    "com4",      "irq3",
    "irq4",       "8250",      "port3F8",     "port2F8",    "port3E8", "port2E8",   "baud9600",
    "baud14400",  "baud38400", "baud57600",
};

// The row that builds a record's gadget on the main screen or in the serial dialog.
const LayoutRow* RowOf(const Gadget* g) {
    // Rows are matched by the address of the record, so two gadgets with the same label cannot be
    // confused.
    for (const LayoutRow& r : MainScreenLayout) {
        if (r.record == g) {
            return &r;
        }
    }
    for (const LayoutRow& r : SerialDialogLayout) {
        if (r.record == g) {
            return &r;
        }
    }
    // Null means that neither layout builds this gadget; callers assert on it before they read the
    // row.
    return nullptr;
}

// Turns every on/off setting on and fills every text with a distinct value.
void SetEverything() {
    int n = 0;
    for (const SettingEntry& e : SettingsTable) {
        n++;
        if (e.form == SettingForm::OnOff) {
            SetOn(*e.gadget, true);
        } else if (e.form == SettingForm::Text) {
            std::snprintf(e.text, static_cast<size_t>(e.size), "v%d", n);
        } else {
            e.gadget->Current = 6;
        }
    }
}

class SettingsFile : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // The records are globals and outlive a test. Without clearing them, the exact file
        // comparisons below would depend on which tests ran earlier.
        ClearSettings();
    }
};

TEST_F(SettingsFile, WritesSixtySixLinesInFileOrder) {
    SetOn(skill[2], true);
    SetOn(episode[3], true);
    SetOn(uart8250, true);
    SavegameChoice.Current = 3;
    std::strcpy(PwadPath1, "C:\\MY WADS\\A.WAD");
    std::strcpy(timer_s.Buffer, "20");
    SaveSettings("fragdock.ini");

    std::string expected = "[GADGETS]\r\n";
    for (const char* key : kFileOrder) {
        std::string value = "0";
        std::string k = key;
        if (k == "skill2" || k == "episode3" || k == "8250") {
            value = "1";
        } else if (k == "loadgame") {
            value = "3";
        } else if (k == "pwad") {
            value = "C:\\MY WADS\\A.WAD";
        } else if (k == "timer_s") {
            value = "20";
        } else if (k == "pwad2" || k.find('_') != std::string::npos) {
            value = "";
        }
        expected += k + "=" + value + "\r\n";
    }
    EXPECT_EQ(ReadFile("fragdock.ini"), expected);
    EXPECT_FALSE(FileExists("tempfile.$00"));
}

TEST_F(SettingsFile, RoundTripOfEverySetting) {
    for (bool everything : {true, false}) {
        if (everything) {
            SetEverything();
        }
        SaveSettings("fragdock.ini");
        std::string written = ReadFile("fragdock.ini");
        // Scramble the records, read back, and write again: the same file must come out.
        SetEverything();
        std::strcpy(PwadPath2, "garbage");
        LoadSettings("fragdock.ini");
        SaveSettings("fragdock.ini");
        EXPECT_EQ(ReadFile("fragdock.ini"), written);
        ClearSettings();
    }
}

// Also after the byte-order mark an editor saving UTF-8 puts first.
TEST_F(SettingsFile, HandEditedFileReadsLikeTheWrittenForm) {
    for (const char* start : {"", "\xEF\xBB\xBF"}) {
        ClearSettings();
        WriteFile("fragdock.ini", std::string(start) +
                                      "[gadgets]\r\nSKILL2=1\r\nEPISODE1=01\r\nLEVEL3=$1\r\n"
                                      "PWAD=C:\\WADS\\X.WAD\r\nNOMONSTERS=2\r\nfast=yes\r\n"
                                      "respawn=\r\nLoadGame=4\r\n");
        LoadSettings("fragdock.ini");
        EXPECT_TRUE(IsOn(skill[2])) << start;
        EXPECT_TRUE(IsOn(episode[1])) << start;
        EXPECT_TRUE(IsOn(level[3])) << start;
        EXPECT_STREQ(PwadPath1, "C:\\WADS\\X.WAD") << start;
        EXPECT_FALSE(IsOn(nomonsters));
        EXPECT_FALSE(IsOn(fast));
        EXPECT_FALSE(IsOn(respawn));
        EXPECT_EQ(SavegameChoice.Current, 4) << start;
    }
}

TEST_F(SettingsFile, MissingKeysTakeTheirDefaults) {
    SetEverything();
    WriteFile("fragdock.ini", "[GADGETS]\r\nskill2=1\r\n");
    LoadSettings("fragdock.ini");
    for (const SettingEntry& e : SettingsTable) {
        if (e.form == SettingForm::OnOff) {
            EXPECT_EQ(IsOn(*e.gadget), e.gadget == &skill[2]) << e.key;
        } else if (e.form == SettingForm::Text) {
            EXPECT_STREQ(e.text, "") << e.key;
        } else {
            EXPECT_EQ(e.gadget->Current, 0);
        }
    }

    // No file at all: the same defaults, except that the first level, the middle skill and
    // "No demo" are on; nothing is created.
    SetEverything();
    LoadSettings("nothere.ini");
    for (const SettingEntry& e : SettingsTable) {
        if (e.form == SettingForm::OnOff) {
            const bool fresh = e.gadget == &episode[0] || e.gadget == &level[0] ||
                               e.gadget == &skill[2] || e.gadget == &nodemo;
            EXPECT_EQ(IsOn(*e.gadget), fresh) << e.key;
        }
    }
    EXPECT_STREQ(PwadPath1, "");
    EXPECT_FALSE(FileExists("nothere.ini"));
}

TEST_F(SettingsFile, EachKeySwitchesItsOwnSetting) {
    // Settings with a fixed label, named by it; the game-dependent rows by their record.
    const struct {
        const char* key;
        const char* label;
        Gadget* record;
    } cases[] = {
        {"deathmatch", "Deathmatch showdown", nullptr},
        {"altdeath", "Alternate Deathmatch", nullptr},
        {"cooperative", "Cooperative mode", nullptr},
        {"players0", "Two players", nullptr},
        {"players1", "Three players", nullptr},
        {"players2", "Four players", nullptr},
        {"skill0", nullptr, &skill[0]},
        {"skill4", nullptr, &skill[4]},
        {"episode0", nullptr, &episode[0]},
        {"episode3", nullptr, &episode[3]},
        {"level0", nullptr, &level[0]},
        {"level8", nullptr, &level[8]},
        {"nomonsters", "No monsters", nullptr},
        {"nomouse", "No mouse", nullptr},
        {"nosound", "No sound", nullptr},
        {"nomusic", "No music", nullptr},
        {"nosfx", "No SFX", nullptr},
        {"respawn", "Respawn after 8 secs", nullptr},
        {"fast", "Fast mode (3x)", nullptr},
        {"devparm", "Development mode", nullptr},
        {"turbo", "Turbo", nullptr},
        {"timer", "Timer", nullptr},
        {"port", "Port", nullptr},
        {"recdemo", "Record", nullptr},
        {"playdemo", "Play", nullptr},
        {"nodemo", "No demo", nullptr},
        {"nullmodem", "Already connected (nullmodem)", nullptr},
        {"dial", "Dial", nullptr},
        {"answer", "Wait for call (answer)", nullptr},
        {"com1", "COM1", nullptr},
        {"com4", "COM4", nullptr},
        {"irq3", "IRQ 3", nullptr},
        {"irq4", "IRQ 4", nullptr},
        {"8250", "8250 UART", nullptr},
        {"port3F8", "Port 0x3F8", nullptr},
        {"port2F8", "Port 0x2F8", nullptr},
        {"port3E8", "Port 0x3E8", nullptr},
        {"port2E8", "Port 0x2E8", nullptr},
        {"baud9600", "9600 bps", nullptr},
        {"baud14400", "14,400 bps", nullptr},
        {"baud38400", "38,400 bps", nullptr},
        {"baud57600", "57,600 bps", nullptr},
    };
    for (const auto& c : cases) {
        ClearSettings();
        WriteFile("fragdock.ini", std::string("[GADGETS]\r\n") + c.key + "=1\r\n");
        LoadSettings("fragdock.ini");
        int on = 0;
        for (const SettingEntry& e : SettingsTable) {
            if (e.form != SettingForm::OnOff || !IsOn(*e.gadget)) {
                continue;
            }
            on++;
            if (c.record != nullptr) {
                EXPECT_EQ(e.gadget, c.record) << c.key;
            } else {
                const LayoutRow* row = RowOf(e.gadget);
                ASSERT_NE(row, nullptr) << c.key;
                ASSERT_NE(row->label, nullptr) << c.key;
                EXPECT_STREQ(row->label, c.label) << c.key;
            }
        }
        EXPECT_EQ(on, 1) << c.key;
    }
    // The text settings and their buffer sizes.
    const struct {
        const char* key;
        char* buffer;
        size_t size;
    } texts[] = {
        {"timer_s", timer_s.Buffer, 10},
        {"turbo_s", turbo_s.Buffer, 10},
        {"port_str", port_str.Buffer, 10},
        {"recdemo_s", recdemo_s.Buffer, 10},
        {"maxdemo_s", maxdemo_s.Buffer, 10},
        {"playdemo_s", playdemo_s.Buffer, 10},
        {"dial_phone", dial_phone.Buffer, 30},
        {"pwad", PwadPath1, 128},
        {"pwad2", PwadPath2, 128},
    };
    for (const auto& t : texts) {
        ClearSettings();
        WriteFile("fragdock.ini",
                  std::string("[GADGETS]\r\n") + t.key + "=" + std::string(200, 'Z') + "\r\n");
        LoadSettings("fragdock.ini");
        EXPECT_EQ(std::string(t.buffer), std::string(t.size - 1, 'Z')) << t.key;
    }
}

TEST(Settings, SerialRadioGroups) {
    const struct {
        Gadget* g;
        int group;
    } cases[] = {
        {&nullmodem, 2000}, {&dial, 2000},     {&answer, 2000},    {&com[0], 2001},
        {&com[3], 2001},    {&irq3, 2002},     {&irq4, 2002},      {&port3F8, 2003},
        {&port2E8, 2003},   {&baud9600, 2004}, {&baud57600, 2004}, {&episode[3], 1002},
        {&level[8], 1003},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.g->Kind, RadioGadget) << c.group;
        const LayoutRow* row = RowOf(c.g);
        ASSERT_NE(row, nullptr) << c.group;
        EXPECT_EQ(row->kind, RadioGadget) << c.group;
        EXPECT_EQ(row->group, c.group) << (row->label != nullptr ? row->label : "");
    }
    EXPECT_EQ(uart8250.Kind, CheckGadget);
    EXPECT_EQ(dial_phone.MaxChars, 30);
}

TEST_F(SettingsFile, GroupsAreNotCorrectedOnReading) {
    WriteFile("fragdock.ini", "[GADGETS]\r\nskill1=1\r\nskill3=1\r\nport2F8=1\r\nport3E8=1\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_TRUE(IsOn(skill[1]));
    EXPECT_TRUE(IsOn(skill[3]));
    EXPECT_TRUE(IsOn(port2F8));
    EXPECT_TRUE(IsOn(port3E8));
}

TEST_F(SettingsFile, BadValuesStayInsideTheirRecords) {
    WriteFile("fragdock.ini",
              "[GADGETS]\r\nloadgame=7\r\nrecdemo_s=ABCDEFGHIJKLMNOP\r\n"
              "timer_s=123456789012345\r\npwad=" +
                  std::string(200, 'P') + "\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_EQ(SavegameChoice.Current, 0);
    EXPECT_STREQ(recdemo_s.Buffer, "ABCDEFGHI");  // what the buffer holds
    EXPECT_STREQ(timer_s.Buffer, "123456789");
    EXPECT_EQ(std::string(PwadPath1), std::string(127, 'P'));

    // A lone CR stays inside a line: such a value is damaged and read as empty, so it can
    // never add lines to the response file.
    WriteFile("fragdock.ini",
              "[GADGETS]\r\npwad=X.WAD\r-devparm\r\npwad2=B.WAD\r\nplaydemo_s=D\x1b\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_STREQ(PwadPath1, "");
    EXPECT_STREQ(PwadPath2, "B.WAD");
    EXPECT_STREQ(playdemo_s.Buffer, "");

    for (const char* value : {"-1", "65536", "$FFFF"}) {
        WriteFile("fragdock.ini", std::string("[GADGETS]\r\nloadgame=") + value + "\r\n");
        SavegameChoice.Current = 5;
        LoadSettings("fragdock.ini");
        EXPECT_EQ(SavegameChoice.Current, 0) << value;
    }
}

TEST_F(SettingsFile, WrittenInPlaceEvenWhenNoTemporaryNameIsFree) {
    for (int n = 0; n <= 99; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "tempfile.$%02d", n);
        WriteFile(name, "");
    }
    WriteFile("fragdock.ini", "[GADGETS]\r\nskill0=1\r\n");
    SetOn(skill[0], false);
    SetOn(skill[4], true);
    SaveSettings("fragdock.ini");
    const std::string ini = ReadFile("fragdock.ini");
    EXPECT_NE(ini.find("\r\nskill0=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nskill4=1\r\n"), std::string::npos);
}

TEST_F(SettingsFile, AnUnwritablePathChangesNothing) {
    SetOn(skill[0], true);
    SaveSettings("NOSUCHDIR\\FRAGDOCK.INI");
    EXPECT_FALSE(FileExists("tempfile.$00"));
}

TEST_F(SettingsFile, ReadOnlyOrFullDiskKeepsTheOldSettings) {
    const std::string old = "[GADGETS]\r\nskill2=1\r\n";
    {
        UnprivilegedDir dir("dosview-settings");
        SetEverything();
        WriteFile("fragdock.ini", old);
        GiveToUnprivileged(".");
        chmod("fragdock.ini", 0444);
        RunUnprivileged([] { SaveSettings("fragdock.ini"); });
        EXPECT_EQ(ReadFile("fragdock.ini"), old);
    }

    SmallTmpfs disk("dosview-settings", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    std::filesystem::current_path(disk.Path());
    WriteFile("fragdock.ini", old);
    ASSERT_TRUE(disk.Fill());
    SaveSettings("fragdock.ini");
    EXPECT_EQ(ReadFile("fragdock.ini"), old);
    std::filesystem::current_path(dir_);
}

}  // namespace

namespace {

// The add-ons beyond the two WAD paths: read in order without gaps, written after every other
// key, and gone again when a file without them is read.
TEST_F(SettingsFile, MoreAddOnsFollowEveryOtherKeyInLoadOrder) {
    WriteFile("fragdock.ini",
              "[GADGETS]\r\npwad=A.WAD\r\naddon5=C.DEH\r\naddon3=B.WAD\r\naddon16=LAST.WAD\r\n"
              "addon4=\r\naddon7=BAD\rVALUE\r\naddon19=BEYOND.WAD\r\nbaud57600=1\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_STREQ(PwadPath1, "A.WAD");
    EXPECT_STREQ(MoreAddOns[0], "B.WAD");
    EXPECT_STREQ(MoreAddOns[1], "C.DEH");
    EXPECT_STREQ(MoreAddOns[2], "LAST.WAD");
    EXPECT_STREQ(MoreAddOns[3], "");

    SaveSettings("fragdock.ini");
    const std::string written = ReadFile("fragdock.ini");
    EXPECT_EQ(written.substr(written.find("baud57600=1\r\n")),
              "baud57600=1\r\naddon3=B.WAD\r\naddon4=C.DEH\r\naddon5=LAST.WAD\r\n");

    // A file of the two WAD paths alone: none of them is left.
    WriteFile("fragdock.ini", "[GADGETS]\r\npwad=A.WAD\r\npwad2=B.WAD\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_STREQ(MoreAddOns[0], "");
    EXPECT_STREQ(PwadPath2, "B.WAD");

    // No more than the list holds with the two WAD paths: sixteen in all.
    std::string full = "[GADGETS]\r\npwad=A.WAD\r\npwad2=B.WAD\r\n";
    for (int i = 3; i <= 18; i++) {
        full += "addon" + std::to_string(i) + "=F" + std::to_string(i) + ".WAD\r\n";
    }
    WriteFile("fragdock.ini", full);
    LoadSettings("fragdock.ini");
    EXPECT_STREQ(MoreAddOns[13], "F16.WAD");
    EXPECT_STREQ(MoreAddOns[14], "");
}

// The archive an add-on was unpacked from is read with it and written after the add-ons under
// the add-on's number, which a gap in a hand-edited file changes; a damaged one is none.
TEST_F(SettingsFile, ArchivesFollowTheirAddOns) {
    WriteFile("fragdock.ini",
              "[GADGETS]\r\npwad=C:\\CACHE\\01\\A.WAD\r\naddon5=C:\\CACHE\\02\\C.DEH\r\n"
              "addon3=B.WAD\r\naddon6=D.WAD\r\narchive1=MEGA.ZIP\r\narchive5=D:\\GET\\MEGA.ZIP\r\n"
              "archive3=\r\narchive6=BAD\rVALUE\r\narchive4=STRAY.ZIP\r\nbaud57600=1\r\n");
    LoadSettings("fragdock.ini");
    ASSERT_STREQ(MoreAddOns[1], "C:\\CACHE\\02\\C.DEH");
    ASSERT_NE(AddOnArchiveOf(PwadPath1), nullptr);
    EXPECT_STREQ(AddOnArchiveOf(PwadPath1), "MEGA.ZIP");
    ASSERT_NE(AddOnArchiveOf(MoreAddOns[1]), nullptr);
    EXPECT_STREQ(AddOnArchiveOf(MoreAddOns[1]), "D:\\GET\\MEGA.ZIP");
    EXPECT_EQ(AddOnArchiveOf(MoreAddOns[0]), nullptr);
    EXPECT_EQ(AddOnArchiveOf(MoreAddOns[2]), nullptr);

    SaveSettings("fragdock.ini");
    const std::string written = ReadFile("fragdock.ini");
    EXPECT_EQ(written.substr(written.find("baud57600=1\r\n")),
              "baud57600=1\r\naddon3=B.WAD\r\naddon4=C:\\CACHE\\02\\C.DEH\r\naddon5=D.WAD\r\n"
              "archive1=MEGA.ZIP\r\narchive4=D:\\GET\\MEGA.ZIP\r\n");

    // Read afresh: a file without them forgets them.
    WriteFile("fragdock.ini", "[GADGETS]\r\npwad=C:\\CACHE\\01\\A.WAD\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_EQ(AddOnArchiveOf(PwadPath1), nullptr);
}

}  // namespace

namespace {

// The requesters' folders: after the add-ons, each only when set, so that a file of a player
// who never left the game directory stays as it was; read back as written, and a damaged or
// missing key leaves the game directory.
TEST_F(SettingsFile, RequesterFoldersFollowTheAddOnsOnlyWhenSet) {
    struct Case {
        const char* wad;
        const char* addOn;
        const char* tail;  // what follows baud57600=0
    };
    const Case cases[] = {
        {"", "", ""},
        {"SUB", "", "addon3=B.WAD\r\npwad_drawer=SUB\r\n"},
        {"", "C:\\MY WADS", "addon3=B.WAD\r\naddon_drawer=C:\\MY WADS\r\n"},
        {"..\\..", "D:\\", "addon3=B.WAD\r\npwad_drawer=..\\..\r\naddon_drawer=D:\\\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        ClearSettings();
        if (c.tail[0] != '\0') {
            std::strcpy(MoreAddOns[0], "B.WAD");
        }
        std::strcpy(WadRequesterFolder, c.wad);
        std::strcpy(AddOnRequesterFolder, c.addOn);
        SaveSettings("fragdock.ini");
        const std::string written = ReadFile("fragdock.ini");
        EXPECT_EQ(written.substr(written.find("baud57600=0\r\n") + 13), c.tail);

        std::strcpy(WadRequesterFolder, "garbage");
        std::strcpy(AddOnRequesterFolder, "garbage");
        LoadSettings("fragdock.ini");
        EXPECT_STREQ(WadRequesterFolder, c.wad);
        EXPECT_STREQ(AddOnRequesterFolder, c.addOn);
        SaveSettings("fragdock.ini");
        EXPECT_EQ(ReadFile("fragdock.ini"), written);
    }

    WriteFile("fragdock.ini", "[GADGETS]\r\naddon_drawer=SUB\rX\r\npwad_drawer=A\r\n");
    LoadSettings("fragdock.ini");
    EXPECT_STREQ(WadRequesterFolder, "A");
    EXPECT_STREQ(AddOnRequesterFolder, "");
}

}  // namespace

namespace {

// The demo format: last, only when set, read back as written; a word of another case is taken
// as its own, anything else (a cut or unknown word) is the port's default.
TEST_F(SettingsFile, DemoFormatIsTheLastKeyOnlyWhenSet) {
    for (const char* format : {"", "vanilla", "boom", "mbf", "mbf21"}) {
        SCOPED_TRACE(format);
        ClearSettings();
        std::strcpy(AddOnRequesterFolder, "SUB");
        std::strcpy(RecordingFormat, format);
        SaveSettings("fragdock.ini");
        const std::string written = ReadFile("fragdock.ini");
        const std::string tail =
            std::string("addon_drawer=SUB\r\n") +
            (format[0] != '\0' ? "demo_format=" + std::string(format) + "\r\n" : "");
        EXPECT_EQ(written.substr(written.find("addon_drawer=")), tail);
        std::strcpy(RecordingFormat, "boom");
        LoadSettings("fragdock.ini");
        EXPECT_STREQ(RecordingFormat, format);
        SaveSettings("fragdock.ini");
        EXPECT_EQ(ReadFile("fragdock.ini"), written);
    }
    const struct {
        const char* value;
        const char* taken;
    } read[] = {{"MBF21", "mbf21"}, {"Boom", "boom"},  {"mbf2", ""},
                {"vanilla1", ""},   {"complevel", ""}, {"21", ""}};
    for (const auto& r : read) {
        WriteFile("fragdock.ini", std::string("[GADGETS]\r\ndemo_format=") + r.value + "\r\n");
        LoadSettings("fragdock.ini");
        EXPECT_STREQ(RecordingFormat, r.taken) << r.value;
    }
}

}  // namespace
