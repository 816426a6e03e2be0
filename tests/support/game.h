// The installed game, as a test chooses it.
#pragma once

#include "settings/game_mode.h"

// kDoomE4: DOOM with a main WAD that holds a fourth episode.
enum Game { kDoom, kDoom2, kHeretic, kDoomE4 };

// Sets the game-mode flags as detecting `game` would.
inline void SetGame(Game game) {
    IsDoom2 = game == kDoom2;
    IsHeretic = game == kHeretic;
    HasFourthEpisode = game == kDoomE4;
}
