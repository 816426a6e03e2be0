// The add-on list: every add-on file (WADs, DEHACKED patches) in load order, filled with the
// file requester, reordered and emptied. The main screen's two WAD paths are its first two
// WADs; the rest are the settings' MoreAddOns.
#pragma once

#include "gamedata/wad_inspect.h"
#include "settings/settings.h"
#include "toolkit/layout.h"

struct AddOnList {
    char paths[kAddOnCount][kPwadPathSize];
    int count;
};

// The add-ons the settings hold, in load order: the two WAD paths, then the others.
AddOnList GatherAddOns();

// Into the settings: the first two WADs to the two WAD paths ("" when there are fewer), every
// other entry after them in list order. The game is given the WADs and the patches in the
// list's order either way.
void StoreAddOns(const AddOnList& list);

// The add-ons beyond the two WAD paths: what the main screen does not show.
int MoreAddOnCount();

constexpr int kAddOnListWidth = 600;
constexpr int kAddOnListHeight = 420;

// The buttons of the list's panel (centred on the screen), from its top-left corner.
constexpr int kAddOnListButtons = 6;
extern const LayoutRow AddOnListLayout[kAddOnListButtons];

// Edits the list on a panel of its own until OK, Enter or Esc; the settings hold the result.
// A WAD added is inspected first (one that cannot be read is not added); when the user takes
// the offer of its first level, takeLevel is given its inspection. The caller redraws what it
// covered.
void EditAddOnList(void (*takeLevel)(const WadInspectionRecord&));
