// The serial/modem parameters dialog over the serial settings records.
#include "serial/serial_dialog.h"

#include "settings/settings.h"
#include "toolkit/event_loop.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"

namespace {

using namespace LaunchSettings;

constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 385;

struct SerialState {
    Panel panel;      // "Serial/Modem parameters"
    GadgetList list;  // the settings records and "OK"
    Gadget ok;        // "OK"
};
SerialState state;

struct RadioSpec {
    Gadget* g;
    int x, y, group;
    const char* label;
};

// Clicking a COM port selects its usual base address and interrupt line.
struct Coupling {
    Gadget* com;
    Gadget* port;
    Gadget* irq;
};
const Coupling kCouplings[] = {
    {&com[0], &port3F8, &irq4},
    {&com[1], &port2F8, &irq3},
    {&com[2], &port3E8, &irq4},
    {&com[3], &port2E8, &irq3},
};

void PlacePanel() {
    Panel& p = state.panel;
    p.Title = "Serial/Modem parameters";
    p.Width = kPanelWidth;
    p.Height = kPanelHeight;
    p.X = int16_t(ScreenWidth / 2 - kPanelWidth / 2);
    p.Y = int16_t((ScreenHeight - kPanelHeight) / 2);
}

void AddRadio(const RadioSpec& r) {
    AddRadioButton(*r.g, state.list, r.x, r.y, r.group, r.label, 0, 0, nullptr);
}

}  // namespace

void BuildSerialDialog() {
    PlacePanel();
    InitGadgetList(state.list);
    AddRadio({&nullmodem, 25, 46, ConnectionGroup, "Already connected (nullmodem)"});
    AddRadio({&dial, 25, 66, ConnectionGroup, "Dial"});
    AddStringGadget(dial_phone, state.list, 25 + 50, 66 - 1, 180, dial_phone.Buffer,
                    SharedUndoBuffer, kPhoneSize, Bevelled | Borderless, 0, nullptr);
    const RadioSpec radios[] = {
        {&answer, 25, 86, ConnectionGroup, "Wait for call (answer)"},
        {&com[0], 25, 130, ComPortGroup, "COM1"},
        {&com[1], 155, 130, ComPortGroup, "COM2"},
        {&com[2], 25, 150, ComPortGroup, "COM3"},
        {&com[3], 155, 150, ComPortGroup, "COM4"},
        {&irq3, 25, 174, IrqGroup, "IRQ 3"},
        {&irq4, 155, 174, IrqGroup, "IRQ 4"},
        {&port3F8, 25, 198, PortAddressGroup, "Port 0x3F8"},
        {&port2F8, 155, 198, PortAddressGroup, "Port 0x2F8"},
        {&port3E8, 25, 218, PortAddressGroup, "Port 0x3E8"},
        {&port2E8, 155, 218, PortAddressGroup, "Port 0x2E8"},
    };
    for (const RadioSpec& r : radios) {
        AddRadio(r);
    }
    AddCheckBox(uart8250, state.list, 25, 242, "8250 UART", 0, 0, nullptr);
    const RadioSpec bauds[] = {
        {&baud9600, 25, 286, BaudGroup, "9600 bps"},
        {&baud14400, 155, 286, BaudGroup, "14,400 bps"},
        {&baud38400, 25, 306, BaudGroup, "38,400 bps"},
        {&baud57600, 155, 306, BaudGroup, "57,600 bps"},
    };
    for (const RadioSpec& r : bauds) {
        AddRadio(r);
    }
    AddButton(state.ok, state.list, kPanelWidth / 2 - 75, kPanelHeight - 42, 150, 22, "OK",
              Bevelled, 0, nullptr);
    OffsetGadgets(state.list, state.panel.X, state.panel.Y);
}

void SerialDialog() {
    PlacePanel();
    const Panel& p = state.panel;
    OpenPanel(p);
    HidePointer();
    DrawGroupFrame(p.X + 20, p.Y + 34, kPanelWidth - 55, 75, "Connection");
    DrawGroupFrame(p.X + 20, p.Y + 118, kPanelWidth - 55, 147, "Port settings");
    DrawGroupFrame(p.X + 20, p.Y + 274, kPanelWidth - 55, 55, "Connection speed");
    DrawGadgets(state.list);
    ShowPointer();

    for (;;) {
        int key = ReadKey();
        if (key == kKeyEsc || key == kKeyEnter) {
            break;
        }
        Gadget* g = HandleGadgetEvent(state.list);
        if (g == nullptr) {
            continue;
        }
        if (g == &state.ok) {
            break;
        }
        for (const Coupling& c : kCouplings) {
            if (g == c.com) {
                for (Gadget* member : {&port3F8, &port2F8, &port3E8, &port2E8, &irq3, &irq4}) {
                    SetOn(*member, false);
                }
                SetOn(*c.port, true);
                SetOn(*c.irq, true);
                DrawGadgets(state.list);
            }
        }
        if (g == &dial_phone && GetEndReason(0) == 2 &&
            (GetEndReason(1) == kKeyEnter || GetEndReason(1) == kKeyTab)) {
            SetOn(dial, true);
            SetOn(nullmodem, false);
            SetOn(answer, false);
            DrawGadget(dial);
            DrawGadget(nullmodem);
            DrawGadget(answer);
        }
    }
    ClearPanel(p);
}
