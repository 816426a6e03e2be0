// The installed game, as a test chooses it.
#pragma once

#include "settings/game_mode.h"

enum Game { kDoom, kDoom2, kHeretic };

// Sets the game-mode flags as detecting `game` would.
inline void SetGame(Game game) {
    IsDoom2 = game == kDoom2;
    IsHeretic = game == kHeretic;
}
