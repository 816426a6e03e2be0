#include "settings/game_mode.h"

#include <cstdio>

#include "platform/platform.h"

uint8_t ForceMusicSetup;
uint8_t IsDoom2;
uint8_t IsHeretic;

void DetectGame() {
    // Only existence counts; the DOS view matches the names without regard to case.
    FILE* f = DosOpen("DOOM2.exe", "rb");
    if (f != nullptr) {
        IsDoom2 = 1;
        std::fclose(f);
        return;
    }
    f = DosOpen("HERETIC.EXE", "rb");
    if (f != nullptr) {
        IsHeretic = 1;
        std::fclose(f);
    }
}
