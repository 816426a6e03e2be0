// Mouse and keyboard polling and the KeyCode numbering.
#pragma once

#include <cstdint>

// KeyCodes the program acts on.
constexpr int kKeyNone = -1;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyCtrlBackspace = 127;
constexpr int kKeyF1 = 256;  // F1..F10: 256..265
constexpr int kKeyUp = 266;
constexpr int kKeyDown = 267;
constexpr int kKeyLeft = 268;
constexpr int kKeyRight = 269;
constexpr int kKeyPgUp = 270;
constexpr int kKeyPgDn = 271;
constexpr int kKeyHome = 272;
constexpr int kKeyEnd = 273;
constexpr int kKeyIns = 274;
constexpr int kKeyDel = 275;
constexpr int kKeyShiftTab = 276;
constexpr int kKeyAltA = 277;  // Alt-A..Alt-Z: 277..302
constexpr int kKeyAltU = 297;
constexpr int kKeyShiftF1 = 303;  // Shift-F1..Shift-F10: 303..312
constexpr int kKeyCtrlHome = 313;
constexpr int kKeyCtrlEnd = 314;
constexpr int kKeyCtrlLeft = 315;
constexpr int kKeyCtrlRight = 316;
constexpr int kKeyAltF1 = 317;  // Alt-F1..Alt-F10: 317..326

extern uint8_t MousePresent;

int InitMouse();        // 0 with a mouse, 1 without
void ShutdownMouse();   // the mouse counts as absent afterwards
void ShowPointer();     // one step up the driver's show counter
void HidePointer();     // one step down
int LeftButtonDown();   // nonzero while held; 0 without a mouse
int RightButtonDown();  // nonzero while held; 0 without a mouse
int MouseX();           // in screen pixels
int MouseY();

void InitKeyboard();
void ShutdownKeyboard();
void FlushKeys();              // drops every waiting key
int ReadKey();                 // never waits
void StuffKey(uint16_t word);  // one keystroke for the program started next
