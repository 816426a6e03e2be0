// A folder that is not a game directory yet: said on the main screen before anything starts,
// with an offer to set it up for an installed source port.
#pragma once

// When the game directory holds none of the games' programs, says so and offers what
// fragdock-port would set up (its port and main WAD), else says what is missing. True when the
// folder was set up and the game detected again: the main screen is to be built anew.
bool OfferToSetUpFolder();
