// Serial play set up in the dialogs of the real program and then started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "serial/modem.h"
#include "serial/serial_dialog.h"
#include "settings/settings.h"
#include "tests/support/e2e.h"
#include "tests/support/game_dir.h"
#include "tests/support/main_layout.h"
#include "waddb/record_file.h"
#include "waddb/wad_record.h"

namespace {

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// A gadget of the serial or modem dialog, found by its label or record in the dialog's table.
constexpr int kSerialLeft = CentredLeft(kSerialDialogWidth);
constexpr int kSerialTop = CentredTop(kSerialDialogHeight);
std::string ClickModem(const char* label) {
    return ClickLabelIn(ModemDialogLayout, CentredLeft(kModemDialogWidth),
                        CentredTop(kModemDialogHeight), label);
}
std::string ClickSerial(const char* label) {
    return ClickLabelIn(SerialDialogLayout, kSerialLeft, kSerialTop, label);
}
std::string ClickSerial(const Gadget& record) {
    return ClickRecordIn(SerialDialogLayout, kSerialLeft, kSerialTop, record);
}

TEST(SerialE2E, DialogChoicesReachTheResponseFile) {
    std::string dir = MakeGameDir("serial-dialog", "doom2.exe", "com1=1\nport2F8=1\nirq3=1\n");
    std::string script = ClickMainButton("Setup Serial") + "wait 200\n" + ClickSerial("COM3") +
                         ClickSerial(SettingGadgets::dial_phone) +
                         "wait 200\ntype 555-0199\nkey Enter\n" + ClickSerial("8250 UART") +
                         ClickSerial("57,600 bps") + ClickSerial("OK") + "key ShiftF3\nwait 5000\n";
    RunResult r = RunFragdock(dir, Script(script));
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/args.txt"), "/C\nSERSETUP @fragdock.rsp\n");
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"),
              Crlf("-dial 555-0199\n-com3\n-irq4\n-8250\n-port 0x3E8\n-57600\n"));
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    for (const char* line :
         {"dial=1\r\n", "com3=1\r\n", "com1=0\r\n", "port3E8=1\r\n", "port2F8=0\r\n", "irq4=1\r\n",
          "8250=1\r\n", "dial_phone=555-0199\r\n"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    }
}

// The port's configuration: each name padded to column 30, values quoted, LF line ends, a
// hundred other settings around the ten macro lines, the last line without a line end.
// `rewritten` gives the file as saved after the first macro was typed over.
std::string PortConfig(bool rewritten) {
    std::string text;
    auto add = [&text](const std::string& name, const std::string& value) {
        text += name + std::string(30 - name.size(), ' ') + value + "\n";
    };
    for (int i = 0; i < 50; ++i) {
        add("setting_" + std::to_string(i), std::to_string(i * 7));
    }
    for (int i = 0; i < 10; ++i) {
        std::string name = "chatmacro" + std::to_string(i);
        std::string value = i == 0 ? (rewritten ? "said 'hi'" : "old") : "macro " + name;
        if (rewritten) {
            text += name + "\t\t\"" + value + "\"\n";
        } else {
            add(name, "\"" + value + "\"");
        }
    }
    for (int i = 50; i < 100; ++i) {
        add("key_" + std::to_string(i), "\"x\"");
    }
    return text + "last_setting                  1";
}

TEST(SerialE2E, ChatMacrosAndModemAreWrittenFromTheMainScreen) {
    std::string dir = MakeGameDir("serial-files", nullptr, "");
    WriteFile(dir + "/default.cfg", PortConfig(false));
    WriteFile(dir + "/modem.cfg", "ATZ\r\nATH0\r\n9600\r\nOld modem\r\n\r\n");
    // Three blocks, two of one name in other cases: sorted by the upper-case name, the two
    // of one name in file order. A database of another format is rebuilt from them.
    WriteFile(dir + "/modem.str",
              "zeta 28.8\r\nAT&F&K0\r\n+++ATH0\r\n28800\r\n\r\n"
              "Alpha 14.4\r\nAT&F\r\n+++ATH\r\n14400\r\n\r\n"
              "ZETA 28.8\r\nAT&F1\r\n+++ATH1\r\n19200\r\n\r\n");
    WriteFile(dir + "/fragdock.mdm", "NOT A RECORD FILE, NOT EVEN CLOSE");
    // Chat macros: the first field starts selected, typing replaces it, Esc saves.
    // Modem: "Select" (at 290, 289), Down twice picks the second "zeta", Esc saves.
    std::string script = ClickMainButton("Chat macros") + "wait 200\ntype said \"hi\"\nkey Esc\n" +
                         ClickMainButton("Setup modem") + "wait 200\n" + ClickModem("Select") +
                         "wait 200\n" + "key Down\nkey Down\nkey Enter\nwait 200\n" +
                         "key Esc\nkey Esc\nkey Enter\nwait 5000\n";
    RunResult r = RunFragdock(dir, Script(script));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(ReadFile(dir + "/default.cfg"), PortConfig(true));
    EXPECT_EQ(ReadFile(dir + "/modem.cfg"), "AT&F1\r\n+++ATH1\r\n19200\r\nZETA 28.8\r\n\r\n");
    EXPECT_EQ(Names(dir),
              (std::set<std::string>{"COMMAND.COM", "DOOM.EXE", "default.cfg", "fragdock.cfg",
                                     "fragdock.mdm", "modem.cfg", "modem.str"}))
        << "the temporary files are gone";
}

// A game's play time waits in the RunInfo file while another Fragdock holds the database.
// Neither dialog's temporary file is that file: the play time stays for the next start.
TEST(SerialE2E, PendingPlayTimeOutlivesChatMacrosAndModemSelect) {
    const struct {
        const char* name;
        std::string actions;
        std::string config;  // default.cfg afterwards
        std::string modem;   // modem.cfg afterwards
    } cases[] = {
        {"chat macros", ClickMainButton("Chat macros") + "wait 200\ntype said \"hi\"\nkey Esc\n",
         PortConfig(true), "ATZ\r\nATH0\r\n9600\r\nOld modem\r\n\r\n"},
        {"modem select",
         ClickMainButton("Setup modem") + "wait 200\n" + ClickModem("Select") +
             "wait 200\nkey Enter\nwait 200\n" + "key Esc\n",
         PortConfig(false), "AT&F\r\n+++ATH\r\n14400\r\nAlpha 14.4\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeGameDir(std::string("serial-pending-") + c.name, nullptr, "");
        WriteFile(dir + "/default.cfg", PortConfig(false));
        WriteFile(dir + "/modem.cfg", "ATZ\r\nATH0\r\n9600\r\nOld modem\r\n\r\n");
        WriteFile(dir + "/modem.str", "Alpha 14.4\r\nAT&F\r\n+++ATH\r\n14400\r\n\r\n");
        std::string runInfo = "FRAGINFOMAPS.WAD";
        runInfo.resize(88, '\0');
        const uint32_t start = uint32_t(time(nullptr)) - 60;
        for (int i = 0; i < 4; ++i) {
            runInfo += char((start >> (8 * i)) & 0xFF);
        }
        WriteFile(dir + "/fragdock.___", runInfo);
        RecordFile::Close(
            RecordFile::Create((dir + "/fragdock.wdb").c_str(), kWadKeyLength, kWadRecordSize));
        const int held = open((dir + "/fragdock.wdb").c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const std::set<std::string> before = Names(dir);

        // Enter dismisses "The WAD database is in use by another Fragdock.".
        RunResult r = RunFragdock(dir, "wait 300\nkey Enter\nwait 30\n" + c.actions +
                                           "key Esc\nwait 30\nkey Enter\nwait 5000\n");
        close(held);
        EXPECT_EQ(r.status, 123) << r.err;
        EXPECT_EQ(ReadFile(dir + "/fragdock.___"), runInfo);
        EXPECT_EQ(ReadFile(dir + "/default.cfg"), c.config);
        EXPECT_EQ(ReadFile(dir + "/modem.cfg"), c.modem);
        std::set<std::string> after = Names(dir);
        after.erase("fragdock.mdm");
        EXPECT_EQ(after, before);
    }
}

// Ctrl-C while the modem list is open ends the program at once, and neither the list's index
// file nor its item file is left behind.
TEST(SerialE2E, InterruptInTheModemListLeavesNoIndexFile) {
    std::string dir = MakeGameDir("serial-list-interrupt", nullptr, "");
    WriteFile(dir + "/modem.cfg", "ATZ\r\nATH0\r\n9600\r\nOld modem\r\n\r\n");
    WriteFile(dir + "/modem.str", "Alpha 14.4\r\nAT&F\r\n+++ATH\r\n14400\r\n\r\n");
    std::string script = ClickMainButton("Setup modem") + "wait 200\n" + ClickModem("Select") +
                         "wait 200\n" + "key Down\ninterrupt\nwait 5000\n";
    RunResult r = RunFragdock(dir, Script(script));
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_EQ(Names(dir), (std::set<std::string>{"COMMAND.COM", "DOOM.EXE", "fragdock.cfg",
                                                 "fragdock.mdm", "modem.cfg", "modem.str"}));
}

}  // namespace
