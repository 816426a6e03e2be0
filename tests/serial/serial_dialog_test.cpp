// The serial dialog driven by scripted clicks and keys.
#include "serial/serial_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "settings/settings.h"
#include "tests/support/layout_click.h"
#include "toolkit/input.h"

namespace {

using namespace SettingGadgets;

// The panel is centred: corner (170, 47); a radio button's picture is 13 x 13.
constexpr int kX = 170;
constexpr int kY = 47;

class SerialParameterDialog : public ::testing::Test {
protected:
    void SetUp() override {
        InitMouse();
        BuildSerialDialog();
        dial_phone.Buffer[0] = '\0';
    }
    void TearDown() override { PlatformUseScript(nullptr); }
    // The trailing wait keeps the polls after the last command from ending the script.
    void Use(const std::string& script) {
        script_ = script + "wait 10000\n";
        PlatformUseScript(script_.c_str());
    }
    std::string script_;
};

// The dialog is its table walked onto the centred panel.
TEST_F(SerialParameterDialog, GadgetsAreTheTableOnThePanel) {
    for (const LayoutRow& r : SerialDialogLayout) {
        Gadget& g = *r.record;
        const char* at = r.label != nullptr ? r.label : "phone";
        EXPECT_EQ(g.Kind, r.kind) << at;
        EXPECT_EQ(g.X, kX + r.x) << at;
        EXPECT_EQ(g.Y, kY + r.y) << at;
        if (r.label != nullptr) {
            EXPECT_STREQ(g.Label, r.label) << at;
        }
        if (r.kind == RadioGadget) {
            EXPECT_EQ(g.Group, r.group) << at;
        }
    }
    EXPECT_EQ(dial_phone.MaxChars, kPhoneSize);
}

TEST_F(SerialParameterDialog, ComPortSelectsItsAddressAndInterrupt) {
    struct Case {
        Gadget* comPort;
        Gadget* port;
        Gadget* irq;
    } cases[] = {
        {&com[0], &port3F8, &irq4},
        {&com[1], &port2F8, &irq3},
        {&com[2], &port3E8, &irq4},
        {&com[3], &port2E8, &irq3},
    };
    Gadget* ports[] = {&port3F8, &port2F8, &port3E8, &port2E8};
    for (const Case& c : cases) {
        for (Gadget* g : {&port3F8, &port2F8, &port3E8, &port2E8, &irq3, &irq4, &com[0], &com[1],
                          &com[2], &com[3]}) {
            SetOn(*g, false);
        }
        SetOn(port2F8, c.port == &port2E8);  // some other choice beforehand
        SetOn(irq3, c.irq == &irq4);
        Use(ClickGadget(*c.comPort) + "key Esc\n");
        SerialDialog();
        for (Gadget* p : ports) {
            EXPECT_EQ(IsOn(*p), p == c.port) << p->Label << " after " << c.comPort->Label;
        }
        EXPECT_TRUE(IsOn(*c.irq));
        EXPECT_FALSE(IsOn(c.irq == &irq4 ? irq3 : irq4));
    }
}

TEST_F(SerialParameterDialog, ChoosingAPortDirectlyLeavesTheComPort) {
    SetOn(com[0], true);
    Use(ClickGadget(port2E8) + "key Enter\n");
    SerialDialog();
    EXPECT_TRUE(IsOn(port2E8));
    EXPECT_TRUE(IsOn(com[0]));
}

TEST_F(SerialParameterDialog, PhoneNumberEndedByEnterOrTabSelectsDial) {
    struct Case {
        const char* endKey;
        bool dials;
    } cases[] = {{"Enter", true}, {"Tab", true}, {"Esc", false}, {"Left", false}};
    for (const Case& c : cases) {
        SetOn(dial, false);
        SetOn(nullmodem, true);
        dial_phone.Buffer[0] = '\0';
        std::string script =
            ClickGadget(dial_phone) + "wait 30\ntype 5551234\nkey " + c.endKey + "\nkey Esc\n";
        if (!c.dials && std::string(c.endKey) == "Left") {
            // Left moves the cursor and does not end the edit: end it by a click elsewhere.
            script = ClickGadget(dial_phone) +
                     "wait 30\ntype 5551234\nkey Left\nclick 600 470\nkey Esc\n";
        }
        Use(script);
        SerialDialog();
        EXPECT_STREQ(dial_phone.Buffer, "5551234") << c.endKey;
        EXPECT_EQ(IsOn(dial), c.dials) << c.endKey;
        EXPECT_EQ(IsOn(nullmodem), !c.dials) << c.endKey;
    }
}

TEST_F(SerialParameterDialog, PhoneFieldHoldsTwentyNineCharacters) {
    std::string script = ClickGadget(dial_phone) + "wait 30\ntype " + std::string(35, '7') +
                         "\nkey Enter\nkey Esc\n";
    Use(script);
    SerialDialog();
    EXPECT_EQ(strlen(dial_phone.Buffer), 29u);
}

}  // namespace
