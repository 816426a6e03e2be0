// The serial-play dialogs and the list requester as they appear, against golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "requesters/list_requester.h"
#include "serial/chat_macros.h"
#include "serial/modem.h"
#include "serial/serial_dialog.h"
#include "settings/settings.h"
#include "tests/support/e2e.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/script.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "toolkit/video_setup.h"

namespace {

namespace fs = std::filesystem;

class SerialDialogScreens : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        InitVideo();
        SetVideoMode(0x12);
        // Covers all 640 x 480 pixels with one colour, so whatever surrounds the panel is the same
        // in each picture.
        FillRect(0, 0, 639, 479, 1);
        InitMouse();
    }
    void TearDown() override {
        PlatformUseScript(nullptr);
        ScratchDirTest::TearDown();
    }
    // Runs `show` with a script that takes a picture once `before` has been handled.
    std::string Shot(const std::string& before, const std::string& after) {
        shot_ = (dir_ / "shot.png").string();
        // The trailing wait keeps the polls after the last command from ending the script.
        script_ = before + "wait 30\nshot " + shot_ + "\n" + after + "wait 10000\n";
        PlatformUseScript(script_.c_str());
        return shot_;
    }
    // Members rather than locals of Shot: the script is handed over as a C string and is used
    // after Shot has returned.
    std::string shot_, script_;
};

TEST_F(SerialDialogScreens, SerialDialog) {
    using namespace SettingGadgets;
    BuildSerialDialog();
    strcpy(dial_phone.Buffer, "555-0123");
    SetOn(dial, true);
    SetOn(com[1], true);
    SetOn(irq3, true);
    SetOn(port2F8, true);
    SetOn(uart8250, true);
    SetOn(baud38400, true);
    std::string path = Shot("", "key Esc\n");
    SerialDialog();
    EXPECT_TRUE(MatchesGoldenFile("serial/serial-dialog", path));
}

TEST_F(SerialDialogScreens, ChatMacroDialog) {
    WriteFile("default.cfg",
              "chatmacro0                    \"I'm ready to kick butt!\"\n"
              "chatmacro1                    \"I'm OK.\"\n"
              "chatmacro9                    \"Yes\"\n");
    memset(ChatMacros, 0, sizeof ChatMacros);
    std::string path = Shot("", "key Esc\n");
    ChatMacroDialog("default.cfg");
    EXPECT_TRUE(MatchesGoldenFile("serial/chat-macro-dialog", path));
}

TEST_F(SerialDialogScreens, ModemSetupDialog) {
    WriteFile("modem.cfg", "ATZ\r\nATH0\r\n14400\r\nGeneric 14400\r\n\r\n");
    // The picture once the second field has taken the keyboard.
    const std::string f = kFieldTakesKeys;
    std::string path = Shot(f + "key Tab\n" + f, "key Esc\n");
    ModemSetupDialog();
    EXPECT_TRUE(MatchesGoldenFile("serial/modem-dialog", path));
}

TEST_F(SerialDialogScreens, ListRequesterScrolled) {
    std::string items;
    for (int i = 0; i < 40; ++i) {
        items += "Modem number " + std::to_string(i) + "\r\n";
    }
    WriteFile("items.txt", items);
    std::string path = Shot("key PgDn\nkey PgDn\nkey Up\n", "key Esc\n");
    ListRequester({"Select a modem"}, "items.txt");
    EXPECT_TRUE(MatchesGoldenFile("requesters/list-requester", path));
}

TEST_F(SerialDialogScreens, ListRequesterShortListKnobFillsTheTrack) {
    WriteFile("items.txt", "Hayes compatible 2400\r\nUS Robotics Sportster 14400\r\nZoom\r\n");
    std::string path = Shot("key Down\n", "key Esc\n");
    ListRequester({"Select a modem"}, "items.txt");
    EXPECT_TRUE(MatchesGoldenFile("requesters/list-requester-short", path));
}

}  // namespace
