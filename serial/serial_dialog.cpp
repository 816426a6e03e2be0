// The serial/modem parameters dialog over the serial settings records.
#include "serial/serial_dialog.h"

#include "settings/settings.h"
#include "toolkit/dialog.h"
#include "toolkit/field_step.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/layout.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"

namespace {

using namespace SettingGadgets;

constexpr int kPanelWidth = kSerialDialogWidth;
constexpr int kPanelHeight = kSerialDialogHeight;

struct SerialState {
    Panel panel;      // "Serial/Modem parameters"
    GadgetList list;  // the settings records and "OK"
    Gadget ok;        // "OK"
};
// Static storage, because the gadget list is filled by BuildSerialDialog and must still be intact
// each time SerialDialog opens.
SerialState dialog;

// The base address and interrupt line usual for each COM port, COM1 first.
struct Coupling {
    Gadget* port;
    Gadget* irq;
};
const Coupling kCouplings[kComPortRecords] = {
    {&port3F8, &irq4},
    {&port2F8, &irq3},
    {&port3E8, &irq4},
    {&port2E8, &irq3},
};

// Clicking a COM port selects its usual base address and interrupt line.
DialogAct CouplePort(int i) {
    const Coupling& c = kCouplings[i];
    for (Gadget* member : {&port3F8, &port2F8, &port3E8, &port2E8, &irq3, &irq4}) {
        SetOn(*member, false);
    }
    SetOn(*c.port, true);
    SetOn(*c.irq, true);
    DrawGadgets(dialog.list);
    return DialogAct::kStay;
}

// A number confirmed in the phone field means dialling it.
DialogAct PhoneEdited(int) {
    if (EditEndedByEnterOrTab()) {
        SetOn(dial, true);
        SetOn(nullmodem, false);
        SetOn(answer, false);
        DrawGadget(dial);
        DrawGadget(nullmodem);
        DrawGadget(answer);
    }
    return DialogAct::kStay;
}

DialogAct Leave(int) {
    return DialogAct::kLeave;
}

void DrawSerialDialog() {
    const Panel& p = dialog.panel;
    HidePointer();
    DrawGroupFrame(p.X + 20, p.Y + 34, kPanelWidth - 55, 75, "Connection");
    DrawGroupFrame(p.X + 20, p.Y + 118, kPanelWidth - 55, 147, "Port settings");
    DrawGroupFrame(p.X + 20, p.Y + 274, kPanelWidth - 55, 55, "Connection speed");
    DrawGadgets(dialog.list);
    ShowPointer();
}

const DialogGadgetRow kGadgetRows[] = {
    {&dialog.ok, Leave},
    {com, CouplePort, kComPortRecords},
    {&dial_phone, PhoneEdited},
};
const DialogKeyRow kKeyRows[] = {{kKeyEsc, Leave}, {kKeyEnter, Leave}};

// Used both when the gadgets are built and when the dialog opens, so the frame lands where the
// gadgets were offset to. That holds as long as the screen size is the same at both times. At 640
// by 480 the corner would be 170, 47.
void PlacePanel() {
    Panel& p = dialog.panel;
    p.Title = "Serial/Modem parameters";
    p.Width = kPanelWidth;
    p.Height = kPanelHeight;
    p.X = int16_t(ScreenWidth / 2 - kPanelWidth / 2);
    p.Y = int16_t((ScreenHeight - kPanelHeight) / 2);
}

}  // namespace

// Each gadget of the dialog, panel-relative, in the order it is built.
const LayoutRow SerialDialogLayout[kSerialDialogRows] = {
    {&nullmodem, RadioGadget, 25, 46, 0, 0, ConnectionGroup, "Already connected (nullmodem)", 0},
    {&dial, RadioGadget, 25, 66, 0, 0, ConnectionGroup, "Dial", 0},
    {&dial_phone, StringGadget, 75, 65, 180, 0, 0, nullptr, Bevelled | Borderless},
    {&answer, RadioGadget, 25, 86, 0, 0, ConnectionGroup, "Wait for call (answer)", 0},
    {&com[0], RadioGadget, 25, 130, 0, 0, ComPortGroup, "COM1", 0},
    {&com[1], RadioGadget, 155, 130, 0, 0, ComPortGroup, "COM2", 0},
    {&com[2], RadioGadget, 25, 150, 0, 0, ComPortGroup, "COM3", 0},
    {&com[3], RadioGadget, 155, 150, 0, 0, ComPortGroup, "COM4", 0},
    {&irq3, RadioGadget, 25, 174, 0, 0, IrqGroup, "IRQ 3", 0},
    {&irq4, RadioGadget, 155, 174, 0, 0, IrqGroup, "IRQ 4", 0},
    {&port3F8, RadioGadget, 25, 198, 0, 0, PortAddressGroup, "Port 0x3F8", 0},
    {&port2F8, RadioGadget, 155, 198, 0, 0, PortAddressGroup, "Port 0x2F8", 0},
    {&port3E8, RadioGadget, 25, 218, 0, 0, PortAddressGroup, "Port 0x3E8", 0},
    {&port2E8, RadioGadget, 155, 218, 0, 0, PortAddressGroup, "Port 0x2E8", 0},
    {&uart8250, CheckGadget, 25, 242, 0, 0, 0, "8250 UART", 0},
    {&baud9600, RadioGadget, 25, 286, 0, 0, BaudGroup, "9600 bps", 0},
    {&baud14400, RadioGadget, 155, 286, 0, 0, BaudGroup, "14,400 bps", 0},
    {&baud38400, RadioGadget, 25, 306, 0, 0, BaudGroup, "38,400 bps", 0},
    {&baud57600, RadioGadget, 155, 306, 0, 0, BaudGroup, "57,600 bps", 0},
    {&dialog.ok, ButtonGadget, kPanelWidth / 2 - 75, kPanelHeight - 42, 150, 22, 0, "OK", Bevelled},
};

// Must run before SerialDialog. The layout rows are panel-relative, so the offset comes after
// every gadget is in the list, and SerialDialog then draws the list without moving it again.
void BuildSerialDialog() {
    PlacePanel();
    InitGadgetList(dialog.list);
    BuildLayout(SerialDialogLayout, kSerialDialogRows, dialog.list);
    OffsetGadgets(dialog.list, dialog.panel.X, dialog.panel.Y);
}

void SerialDialog() {
    PlacePanel();
    const Dialog serial = {
        &dialog.panel,          nullptr,     DrawSerialDialog, dialog.list,
        DialogOrder::kKeyFirst, kGadgetRows, kKeyRows,
    };
    RunDialog(serial);
}
