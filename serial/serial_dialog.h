// The "Serial/Modem parameters" dialog: its gadgets are the serial launch settings.
#pragma once

#include "toolkit/layout.h"

constexpr int kSerialDialogRows = 20;
// The dialog's panel, centred on the screen.
constexpr int kSerialDialogWidth = 300;
constexpr int kSerialDialogHeight = 385;
// The dialog's gadgets: the serial settings records and "OK".
extern const LayoutRow SerialDialogLayout[kSerialDialogRows];

// Builds the dialog's gadgets once, with the main screen.
void BuildSerialDialog();
// The "Setup Serial" command; every change stays in effect (there is no cancel).
void SerialDialog();
