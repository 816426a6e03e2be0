// The "Serial/Modem parameters" dialog: its gadgets are the serial launch settings.
#pragma once

// Builds the dialog's gadgets once, with the main screen.
void BuildSerialDialog();
// The "Setup Serial" command; every change stays in effect (there is no cancel).
void SerialDialog();
