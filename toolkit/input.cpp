// Mouse and keyboard polling over the platform's input layer.
#include "toolkit/input.h"

#include "platform/platform.h"

uint8_t MousePresent = 0;

int InitMouse() {
    if (PlatformMouseInit()) {
        MousePresent = 1;
        return 0;
    }
    MousePresent = 0;
    return 1;
}

void ShutdownMouse() {
    MousePresent = 0;
}

void ShowPointer() {
    PlatformShowPointer();
}

void HidePointer() {
    PlatformHidePointer();
}

int LeftButtonDown() {
    if (!MousePresent) {
        return 0;
    }
    return PlatformMouseButtons() & 1;
}

int RightButtonDown() {
    if (!MousePresent) {
        return 0;
    }
    return PlatformMouseButtons() & 2;
}

int MouseX() {
    int x = 0;
    int y = 0;
    PlatformMousePosition(&x, &y);
    return x;
}

int MouseY() {
    int x = 0;
    int y = 0;
    PlatformMousePosition(&x, &y);
    return y;
}

// The console needs no set-up; start-up and every exit path still call these.
void InitKeyboard() {}

void ShutdownKeyboard() {}

void FlushKeys() {
    while (PlatformKeyWaiting()) {
        PlatformReadKey();
    }
}

// The platform already translates the console's 0-prefixed scan codes into KeyCodes.
int ReadKey() {
    return PlatformReadKey();
}

void StuffKey(uint16_t word) {
    PlatformStuffKey(word);
}
