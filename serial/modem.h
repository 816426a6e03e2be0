// The modem database built from the game's modem list, and the game's modem configuration.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/layout.h"

constexpr int kModemRecordSize = 130;      // data bytes of a modem database record
constexpr int kModemEntrySize = 41 + 130;  // a record with its key: the upper-case name

// A modem: four NUL-terminated texts, stored one after another in this order.
struct ModemRecord {
    char name[40];    // "Name"
    char init[60];    // "Init string"
    char hangup[20];  // "Hangup string"
    char speed[10];   // "Speed", as text
};

// Reads the 130 bytes into r; a text without its NUL is cut at its last byte.
void DecodeModemRecord(const uint8_t* bytes, ModemRecord& r);
// Writes r as the 130 bytes of the layout.
void EncodeModemRecord(const ModemRecord& r, uint8_t* bytes);

// The modems of an open "modem.str" in file order, each as a database record (key, then
// data; kModemEntrySize bytes), in a heap block the caller frees; *count of them. Null when
// memory runs out.
uint8_t* ReadModemList(FILE* list, int32_t* count);

// The current modem: the dialog's fields edit it in place.
extern ModemRecord CurrentModem;

int ReadModemConfig();      // 1 read; 0 "modem.cfg" cannot be opened
int WriteModemConfig();     // 1 written; 0 failure (message shown)
int OpenModemDatabase();    // 1 open ("fragdock.mdm" opened or built from "modem.str")
void CloseModemDatabase();  // closes it when open
int SelectModem();          // 1 a modem was chosen into CurrentModem
// 0 without "modem.cfg" or on Cancel; 1 when the configuration was saved.
int16_t ModemSetupDialog();

// The "Modem setup" dialog's gadgets: the four fields and Save, Select, Cancel, on a centred
// panel.
constexpr int kModemDialogRows = 7;
constexpr int kModemDialogWidth = 400;
constexpr int kModemDialogHeight = 155;
extern const LayoutRow ModemDialogLayout[kModemDialogRows];
