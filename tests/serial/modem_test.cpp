// The modem database and "modem.cfg".
#include "serial/modem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "requesters/list_requester.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/hostile_fs.h"
#include "tests/support/layout_click.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"
#include "tests/support/script.h"
#include "toolkit/input.h"
#include "waddb/record_file.h"

namespace {

// The modem dialog's gadget labelled `label`, found in its table.
std::string ClickModem(const char* label) {
    return ClickLabelIn(ModemDialogLayout, CentredLeft(kModemDialogWidth),
                        CentredTop(kModemDialogHeight), label);
}

namespace fs = std::filesystem;

const char kModemStr[] =
    "zoom 14400\r\nATZ\r\n+++ATH0\r\n14400\r\nignored\r\n"
    "Acme Fast\r\nAT&F\r\nATH\r\n9600\r\n\r\n"
    "ZOOM 14400\r\nAT&F1\r\nATH1\r\n28800\r\nsecond zoom\r\n";

// A record-file header of the given key and data lengths, then `records` records of 'Q's.
std::string RecordFileOf(int keyLength, int dataLength, int records, bool magic = true) {
    std::string bytes = magic ? "KF94" : std::string(4, '\0');
    bytes += std::string("\x01\x00", 2);
    bytes += char(keyLength & 0xFF);
    bytes += char(keyLength >> 8);
    bytes += char(dataLength & 0xFF);
    bytes += char(dataLength >> 8);
    bytes += std::string(6, '\0');
    return bytes + std::string(size_t(records) * (keyLength + 1 + dataLength), 'Q');
}

class SerialModem : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        CloseModemDatabase();
        memset(&CurrentModem, 0, sizeof CurrentModem);
    }
    void TearDown() override {
        CloseModemDatabase();
        PlatformUseScript(nullptr);
        ScratchDirTest::TearDown();
    }
    // Names and speeds of the database's records in stored order.
    std::vector<std::string> Stored() {
        std::vector<std::string> rows;
        RecordFile* f = RecordFile::Open("fragdock.mdm", 40, kModemRecordSize);
        if (f == nullptr) {
            return rows;
        }
        char key[41];
        uint8_t data[kModemRecordSize];
        while (RecordFile::ReadNext(f, key, data) == 1) {
            ModemRecord r;
            DecodeModemRecord(data, r);
            rows.push_back(std::string(key) + "|" + r.name + "|" + r.speed);
        }
        RecordFile::Close(f);
        return rows;
    }
};

TEST_F(SerialModem, DatabaseIsSortedByUpperCaseNameWithDuplicatesInFileOrder) {
    WriteFile("modem.str", kModemStr);
    PlatformUseScript("wait 10000\n");
    ASSERT_EQ(OpenModemDatabase(), 1);
    CloseModemDatabase();
    std::vector<std::string> expected = {
        "ACME FAST|Acme Fast|9600",
        "ZOOM 14400|zoom 14400|14400",
        "ZOOM 14400|ZOOM 14400|28800",
    };
    EXPECT_EQ(Stored(), expected);

    // The file byte by byte: header, then each record's upper-case key and four texts, the
    // bytes after every NUL zero.
    auto text = [](const std::string& t, size_t width) {
        return t + std::string(width - t.size(), '\0');
    };
    auto record = [&](const char* key, const char* name, const char* init, const char* hangup,
                      const char* speed) {
        return text(key, 41) + text(name, 40) + text(init, 60) + text(hangup, 20) + text(speed, 10);
    };
    EXPECT_EQ(ReadFile("fragdock.mdm"),
              RecordFileOf(40, 130, 0) + record("ACME FAST", "Acme Fast", "AT&F", "ATH", "9600") +
                  record("ZOOM 14400", "zoom 14400", "ATZ", "+++ATH0", "14400") +
                  record("ZOOM 14400", "ZOOM 14400", "AT&F1", "ATH1", "28800"));
}

// A database that does not fit its reader is only a copy of the list gone wrong: it is
// rebuilt, and the list chosen from is the list's. (The data length of 1000 once overran the
// 130-byte record buffer of the choice.)
TEST_F(SerialModem, DatabasesThatDoNotFitAreRebuiltFromTheList) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no record file", "NOTKF94 and more bytes"},
        {"longer data", RecordFileOf(40, 1000, 3)},
        {"shorter key", RecordFileOf(8, 130, 3)},
        {"a WAD database", RecordFileOf(8, 176, 2)},
        {"half-built by a kill: no magic yet", RecordFileOf(40, 130, 2, false)},
    };
    for (const auto& c : cases) {
        WriteFile("modem.str", kModemStr);
        WriteFile("fragdock.mdm", c.bytes);
        memset(&CurrentModem, 0, sizeof CurrentModem);
        PlatformUseScript("key Down\nkey Enter\nwait 10000\n");
        ASSERT_EQ(SelectModem(), 1) << c.what;
        EXPECT_STREQ(CurrentModem.name, "zoom 14400") << c.what;
        EXPECT_STREQ(CurrentModem.speed, "14400") << c.what;
        EXPECT_EQ(Stored().size(), 3u) << c.what;
    }
    // Later changes to the list are not seen while the database exists.
    WriteFile("modem.str", "Other\r\nAT\r\nATH\r\n2400\r\n\r\n");
    ASSERT_EQ(OpenModemDatabase(), 1);
    CloseModemDatabase();
    EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(SerialModem, DatabaseThatCannotBeMadeGivesTheError) {
    WriteFile("modem.str", kModemStr);
    fs::create_directory("fragdock.mdm");
    PlatformUseScript("key Enter\nwait 10000\n");  // dismisses the "Error"
    EXPECT_EQ(OpenModemDatabase(), 0);
    EXPECT_TRUE(fs::is_directory("fragdock.mdm"));
}

TEST_F(SerialModem, NoListLeavesAnEmptyDatabase) {
    EXPECT_EQ(OpenModemDatabase(), 0);
    EXPECT_TRUE(fs::exists("fragdock.mdm"));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(SerialModem, LastNameWithoutLineEndIsNotAdded) {
    WriteFile("modem.str", "One\r\nAT\r\nATH\r\n2400\r\n\r\nTwo");
    ASSERT_EQ(OpenModemDatabase(), 1);
    CloseModemDatabase();
    EXPECT_EQ(Stored(), std::vector<std::string>{"ONE|One|2400"});
}

TEST_F(SerialModem, ConfigRoundTripHasFiveLines) {
    WriteFile("modem.cfg", "ATZ\nATH0\n14400\nMy modem\n\n");
    ASSERT_EQ(ReadModemConfig(), 1);
    EXPECT_STREQ(CurrentModem.init, "ATZ");
    EXPECT_STREQ(CurrentModem.hangup, "ATH0");
    EXPECT_STREQ(CurrentModem.speed, "14400");
    EXPECT_STREQ(CurrentModem.name, "My modem");
    strcpy(CurrentModem.speed, "28800");
    ASSERT_EQ(WriteModemConfig(), 1);
    EXPECT_EQ(ReadFile("modem.cfg"), "ATZ\r\nATH0\r\n28800\r\nMy modem\r\n\r\n");
}

TEST_F(SerialModem, ConfigThatCannotBeWrittenStaysWhole) {
    const std::string old = "ATZ\r\nATH\r\n9600\r\nOld modem\r\n\r\n";
    {
        UnprivilegedDir dir("dosview-modem");
        WriteFile("modem.cfg", old);
        GiveToUnprivileged(".");
        chmod("modem.cfg", 0444);
        std::strcpy(CurrentModem.name, "New modem");
        // Enter leaves "Couldn't open modem config file for writing!".
        RunUnprivileged([] {
            PlatformUseScript("key Enter\nwait 10000\n");
            EXPECT_EQ(WriteModemConfig(), 0);
        });
        EXPECT_EQ(ReadFile("modem.cfg"), old);
    }

    SmallTmpfs disk("dosview-modem", 64 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    fs::current_path(disk.Path());
    WriteFile("modem.cfg", old);
    ASSERT_TRUE(disk.Fill());
    PlatformUseScript("key Enter\nwait 10000\n");
    EXPECT_EQ(WriteModemConfig(), 0);
    EXPECT_EQ(ReadFile("modem.cfg"), old);
    fs::current_path(dir_);
}

TEST_F(SerialModem, ConfigLinesAreCutToTheirFields) {
    // A line longer than its field is cut; the next line is still the next field. Lines that
    // fill their fields (as the dialog lets them be typed) come back whole.
    WriteFile("modem.cfg", "ATZ\r\nATH0\r\n1234567890123\r\n" + std::string(60, 'n') + "\r\n");
    ASSERT_EQ(ReadModemConfig(), 1);
    EXPECT_STREQ(CurrentModem.speed, "123456789");
    EXPECT_EQ(std::string(CurrentModem.name), std::string(39, 'n'));
    const std::string full = std::string(59, 'i') + "\r\n" + std::string(19, 'h') + "\r\n" +
                             std::string(9, 's') + "\r\n" + std::string(39, 'n') + "\r\n\r\n";
    WriteFile("modem.cfg", full);
    ASSERT_EQ(ReadModemConfig(), 1);
    ASSERT_EQ(WriteModemConfig(), 1);
    EXPECT_EQ(ReadFile("modem.cfg"), full);
}

// A name line of any length is one line: the modems after it keep their own strings, and the
// name itself is cut to its field (39 characters).
TEST_F(SerialModem, LongNamesShiftNoLaterModem) {
    InitMouse();
    for (size_t length : {37u, 38u, 39u, 45u, 300u}) {
        SCOPED_TRACE(length);
        fs::remove("fragdock.mdm");
        const std::string name(length, 'a');
        WriteFile("modem.str", name + "\r\nAT&F\r\nATH\r\n9600\r\n\r\n" +
                                   "Zed modem\r\nATZ7\r\n+++ATH7\r\n14400\r\nnote\r\n");
        WriteFile("modem.cfg", "ATZ\r\nATH0\r\n2400\r\nOld\r\n\r\n");
        // Down picks the second modem; Esc saves.
        const std::string script = "wait 30\n" + ClickModem("Select") +
                                   "key Down\nkey Enter\nwait 30\nkey Esc\nwait 10000\n";
        PlatformUseScript(script.c_str());
        ASSERT_EQ(ModemSetupDialog(), 1);
        EXPECT_EQ(ReadFile("modem.cfg"), "ATZ7\r\n+++ATH7\r\n14400\r\nZed modem\r\n\r\n");
        const std::string cut = name.substr(0, 39);
        std::string upper = cut;
        for (char& c : upper) {
            c = 'A';
        }
        EXPECT_EQ(Stored(), (std::vector<std::string>{upper + "|" + cut + "|9600",
                                                      "ZED MODEM|Zed modem|14400"}));
    }
}

TEST_F(SerialModem, SelectFillsAllFourFields) {
    WriteFile("modem.str", kModemStr);
    // "Creating database of modems...", "Scanning...", then the list: Down, Enter.
    PlatformUseScript(
        "key Down\nkey Enter\n"
        "wait 10000\n");
    ASSERT_EQ(SelectModem(), 1);
    EXPECT_STREQ(CurrentModem.name, "zoom 14400");
    EXPECT_STREQ(CurrentModem.init, "ATZ");
    EXPECT_STREQ(CurrentModem.hangup, "+++ATH0");
    EXPECT_STREQ(CurrentModem.speed, "14400");
    // The list's item file was a scratch file of its own: nothing is left of it.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"fragdock.mdm", "modem.str"}));
}

// A database of 100,000 modems: the list shows the names in key order from the first page to
// the last, and the last row chosen brings the last modem's own strings.
TEST_F(SerialModem, ListOfAHundredThousandModemsReachesTheLastOne) {
    constexpr int kCount = 100000;
    // Names in a scattered order, the case mixed: the list sorts by the upper-case key and
    // shows the name as written.
    auto name = [](int n) { return (n % 2 ? "Zoom " : "zoom ") + std::to_string(1000000 + n); };
    std::string list;
    for (int i = 0; i < kCount; ++i) {
        const int n = int(int64_t(i) * 7919 % kCount);
        list += name(n) + "\r\nATZ" + std::to_string(n) + "\r\nATH" + std::to_string(n) + "\r\n" +
                std::to_string(n % 9000 + 300) + "\r\n\r\n";
    }
    WriteFile("modem.str", list);
    ASSERT_EQ(OpenModemDatabase(), 1);
    CloseModemDatabase();
    std::string sorted;
    for (int n = 0; n < kCount; ++n) {
        sorted += name(n) + "\r\n";
    }
    WriteFile("expected.txt", sorted);

    // The first page, and the last after the scroller is dragged to the end (as in the list
    // requester's own tests); row 14 then holds the last modem.
    const std::string first = (dir_ / "first.png").string(), last = (dir_ / "last.png").string();
    const std::string drag = DragListToEnd();
    const std::string row14 = ClickListRequester(ListRequesterPart::kRow, 14);
    auto shots = [&](const std::string& suffix) {
        return "wait 1\n" + ShotLine(first + suffix) + drag + ShotLine(last + suffix) + row14 +
               row14 + "wait 10000\n";
    };
    FreshScreen(0);
    std::string script = shots(".expected");
    PlatformUseScript(script.c_str());
    ASSERT_EQ(ListRequester({"Select a modem"}, "expected.txt"), kCount - 1);

    FreshScreen(0);
    script = shots("");
    PlatformUseScript(script.c_str());
    ASSERT_EQ(SelectModem(), 1);
    ASSERT_FALSE(ReadFile(first + ".expected").empty());
    EXPECT_EQ(ReadFile(first), ReadFile(first + ".expected")) << "the first page";
    EXPECT_EQ(ReadFile(last), ReadFile(last + ".expected")) << "the last page";
    EXPECT_EQ(std::string(CurrentModem.name), name(kCount - 1));
    EXPECT_EQ(std::string(CurrentModem.init), "ATZ" + std::to_string(kCount - 1));
    EXPECT_EQ(std::string(CurrentModem.hangup), "ATH" + std::to_string(kCount - 1));
    EXPECT_EQ(std::string(CurrentModem.speed), std::to_string((kCount - 1) % 9000 + 300));
}

TEST_F(SerialModem, DialogWithoutConfigDoesNothing) {
    EXPECT_EQ(ModemSetupDialog(), 0);
}

TEST_F(SerialModem, DialogSavesOnEsc) {
    WriteFile("modem.cfg", "ATZ\r\nATH0\r\n14400\r\nOld\r\n\r\n");
    // The name field starts selected: typing replaces it; Up wraps to the speed field.
    const std::string f = kFieldTakesKeys;
    const std::string script =
        f + "type New name\nkey Up\n" + f + "type 2400\nkey Esc\nwait 10000\n";
    PlatformUseScript(script.c_str());
    ASSERT_EQ(ModemSetupDialog(), 1);
    EXPECT_EQ(ReadFile("modem.cfg"), "ATZ\r\nATH0\r\n2400\r\nNew name\r\n\r\n");
}

TEST_F(SerialModem, DialogFieldsHoldOneLessThanTheirWidthAndDownWraps) {
    WriteFile("modem.cfg", "ATZ\r\nATH0\r\n14400\r\nOld\r\n\r\n");
    // Up from the name goes to the speed; Down from the speed wraps to the name, then on.
    const std::string a45(45, 'a'), b65(65, 'b'), c25(25, 'c'), d15(15, 'd');
    const std::string f = kFieldTakesKeys;
    std::string script = f + "key Up\n" + f + "type " + d15 + "\nkey Down\n" + f + "type " + a45 +
                         "\nkey Down\n" + f + "type " + b65 + "\nkey Tab\n" + f + "type " + c25 +
                         "\nkey Esc\nwait 10000\n";
    PlatformUseScript(script.c_str());
    ASSERT_EQ(ModemSetupDialog(), 1);
    EXPECT_EQ(ReadFile("modem.cfg"), std::string(59, 'b') + "\r\n" + std::string(19, 'c') + "\r\n" +
                                         std::string(9, 'd') + "\r\n" + std::string(39, 'a') +
                                         "\r\n\r\n");
}

TEST_F(SerialModem, DialogCancelWritesNothing) {
    const std::string config = "ATZ\r\nATH0\r\n14400\r\nOld\r\n\r\n";
    WriteFile("modem.cfg", config);
    // The click on Cancel ends the edit first.
    InitMouse();
    const std::string script = "wait 30\ntype New\n" + ClickModem("Cancel") + "wait 10000\n";
    PlatformUseScript(script.c_str());
    EXPECT_EQ(ModemSetupDialog(), 0);
    EXPECT_EQ(ReadFile("modem.cfg"), config);
}

TEST_F(SerialModem, ShippedListFitsItsLineBuffersAndLoadsWhole) {
    // The shipped list keeps to the line lengths the list's readers have always taken whole.
    const std::string list = ReadFile(std::string(FRAGDOCK_SOURCE_DIR) + "/assets/modem.str");
    const size_t limits[] = {37, 57, 17, 7, 78};
    size_t lines = 0, start = 0;
    for (size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, limits[lines % 5]) << "line " << lines + 1;
        ++lines;
    }
    EXPECT_EQ(start, list.size()) << "every line ends in CR LF";
    ASSERT_GT(lines, 0u);
    EXPECT_EQ(lines % 5, 0u);
    WriteFile("modem.str", list);
    ASSERT_EQ(OpenModemDatabase(), 1);
    CloseModemDatabase();
    const std::vector<std::string> stored = Stored();
    EXPECT_EQ(stored.size(), lines / 5);
    for (const std::string& row : stored) {
        EXPECT_NE(row.back(), '|') << row << ": every modem has a speed";
    }
}

}  // namespace
