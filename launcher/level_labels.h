// The labels of the main screen's level buttons: the level names of the game and of its add-on
// WADs, cut to what fits beside the buttons inside the "Level & Skill" frame.
#pragma once

// Gives the level buttons the labels of `episode`, sized to them; nothing is drawn.
void SetLevelLabels(int episode);
// Relabels (and resizes) the level buttons for `episode`; the selection stays.
void ShowLevelNames(int episode);
// Reads the level names again after an add-on WAD may have changed, and relabels the buttons
// for the selected episode.
void RefreshLevelNames();
