// A folder that is not a game directory yet: said on the main screen before anything starts.
#pragma once

// When the game directory holds none of the games' programs, says so and how to set it up.
void SayWhenNoGameToStart();
