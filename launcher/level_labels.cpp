#include "launcher/level_labels.h"

#include <cstdio>
#include <cstring>

#include "gamedata/level_names.h"
#include "screens/level_names_notice.h"
#include "settings/labels.h"
#include "settings/launch_settings.h"
#include "settings/settings.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"

namespace {

using namespace SettingGadgets;

// The level buttons end inside the "Level & Skill" frame, whose lines are at x 364 and 365.
constexpr int kLevelButtonRight = 363;
constexpr int kRadioLabelGap = 18;  // a radio button's width beyond its label

// The labels of the level buttons: the level's own name from the game data or the fixed
// table's, cut to the characters that fit the button (placed on the screen already).
char LevelLabels[kLevelRecords][kLevelNameSize];

const char* LevelLabel(int episodeIndex, int i) {
    const char* fixed = LevelName(episodeIndex, i);
    if (fixed == nullptr) {
        return nullptr;
    }
    char marker[16];
    LevelMarker(episodeIndex, i, marker, sizeof marker);
    const char* own = WadLevelName(marker);
    char whole[kLevelNameSize];
    std::snprintf(whole, sizeof whole, "%s", own != nullptr ? own : fixed);
    // A name that does not fit ends with a mark, so the player sees it is cut.
    const int maxWidth = kLevelButtonRight - level[i].X + 1;
    return CutTextToWidth(SystemFont, whole, std::strlen(whole), maxWidth - kRadioLabelGap,
                          LevelLabels[i], kLevelNameSize);
}

// The episode whose levels the buttons show: the selected one, else the first.
int ShownEpisode() {
    return ChosenLevel(TakeLaunchSettings()).episode;
}

}  // namespace

void SetLevelLabels(int episodeIndex) {
    for (int i = 0; i < LevelCount(); i++) {
        const char* label = LevelLabel(episodeIndex, i);
        if (label != nullptr) {
            level[i].Label = label;
            level[i].Width = TextWidth(SystemFont, label) + kRadioLabelGap;
        }
    }
}

void ShowLevelNames(int episodeIndex) {
    HidePointer();
    for (int i = 0; i < LevelCount(); i++) {
        Gadget& g = level[i];
        const char* label = LevelLabel(episodeIndex, i);
        if (label == nullptr) {
            continue;
        }
        FillRect(g.X, g.Y, g.X + g.Width - 1, g.Y + g.Height - 1, 7);
        g.Label = label;
        g.Width = TextWidth(SystemFont, label) + kRadioLabelGap;
        DrawGadget(g);
    }
    ShowPointer();
}

void RefreshLevelNames() {
    LoadLevelNames();
    ShowLevelNames(ShownEpisode());
}
