// The modem database built from the game's modem list, and the game's modem configuration.
#pragma once

#include <cstdint>

// 130 bytes: four NUL-terminated texts.
struct ModemRecord {
    char name[40];    // "Name"
    char init[60];    // "Init string"
    char hangup[20];  // "Hangup string"
    char speed[10];   // "Speed", as text
};
static_assert(sizeof(ModemRecord) == 130, "ModemRecord is stored byte for byte");

// The current modem: the dialog's fields edit it in place.
extern ModemRecord CurrentModem;

int ReadModemConfig();      // 1 read; 0 "modem.cfg" cannot be opened
int WriteModemConfig();     // 1 written; 0 failure (message shown)
int OpenModemDatabase();    // 1 open ("fragdock.mdm" opened or built from "modem.str")
void CloseModemDatabase();  // closes it when open
int SelectModem();          // 1 a modem was chosen into CurrentModem
// 0 without "modem.cfg" or on Cancel; 1 when the configuration was saved.
int16_t ModemSetupDialog();
