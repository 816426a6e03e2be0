// The labels of the main screen's episode, level and skill buttons for the installed game.
#pragma once

#include "settings/settings.h"

// Episode (DOOM II: block of eight maps) and level labels of the installed game.
const char* const* EpisodeNames();  // EpisodeCount() entries
const char* const* LevelNames();    // DOOM, Heretic: episode * 9 + level; DOOM II: map - 1
const char* const* SkillNames();    // five

int EpisodeCount();  // 3; DOOM II, and DOOM with a fourth episode, 4
int LevelCount();    // 9, DOOM II 8
// DOOM II's map number (1..32) of level button `level` of block `episode`.
int Doom2MapNumber(int episode, int level);
// The label of level button `level` for `episode`; null outside the game's table.
const char* LevelName(int episode, int level);
