// Reading the levels' own names where the main screen shows them, telling of the lumps it had
// to pass over.
#pragma once

// Reads the names of the game installed: the main WAD first, then the add-ons in load order,
// so that the last one naming a level wins. Files that are missing or no WADs
// add nothing, without a message. A lump too large to read gets a "Notice" naming it and its
// WAD, once: not again while the same WAD stays chosen.
void LoadLevelNames();
