#include "launcher/main_screen.h"

#include <cstdio>
#include <cstring>

#include "gamedata/level_names.h"
#include "gamedata/savegames.h"
#include "gamedata/wad_inspect.h"
#include "launcher/addon_list.h"
#include "launcher/archive_addons.h"
#include "launcher/demo_format.h"
#include "launcher/launch.h"
#include "launcher/main_commands.h"
#include "launcher/program.h"
#include "launcher/response_file.h"
#include "launcher/set_up_offer.h"
#include "launcher/start_message.h"
#include "launcher/start_preview.h"
#include "music/music.h"
#include "screens/level_names_notice.h"
#include "serial/serial_dialog.h"
#include "settings/expression.h"
#include "settings/game_mode.h"
#include "settings/labels.h"
#include "settings/launch_settings.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "toolkit/event_loop.h"
#include "toolkit/field_step.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/layout.h"
#include "toolkit/panel.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"
#include "waddb/play_time.h"

Panel MainPanel;
GadgetList MainGadgetList;

namespace {

using namespace SettingGadgets;

constexpr const char* kTitle = "Fragdock V4.3 (02-09-95) for DOOM I/II/Heretic (F1=help)";

// The buttons of the main screen; what each one runs is in its row.
struct MainButtons {
    Gadget viewMap;
    Gadget demoChooser;
    Gadget setupSerial;
    Gadget setupModem;
    Gadget chatMacros;
    Gadget runSetup;
    Gadget wad[2];
    Gadget wadDatabase[2];
    Gadget startSingle;
    Gadget startIpx;
    Gadget startSerial;
    Gadget quit;
};
MainButtons buttons;

// Position and size in screen coordinates, without the panel offset the layout rows get. The right
// edge is x + w - 1: 20 + 346 - 1 = 365 for the level frame.
struct Frame {
    const char* title;
    int x, y, w, h;
};
const Frame kLevelFrame = {"Level & Skill", 20, 38, 346, 215};
const Frame kSavegameFrame = {"Savegame", 20, 262, 195, 44};
const Frame kDemoFrame = {"Demo recordings", 20, 322, 195, 95};
const Frame kNetworkFrame = {"Networkgame type", 370, 38, 240, 95};
const Frame kIpxFrame = {"IPX Options", 370, 158, 140, 95};
const Frame kPlayingFrame = {"Playing options", 220, 262, 390, 155};
const Frame* const kFrames[] = {&kLevelFrame,   &kSavegameFrame, &kDemoFrame,
                                &kNetworkFrame, &kIpxFrame,      &kPlayingFrame};

void DrawFrame(const Frame& f) {
    DrawGroupFrame(f.x, f.y, f.w, f.h, f.title);
}

// The recording buffer's field has no label of its own, so its caption is drawn apart. Its y is on
// the screen: the row's 369 plus the panel's 4 gives 373.
void DrawBufferCaption() {
    DrawText(SystemFont, 45, 373, "Buffer", 0);
}

// Heretic's longer episode names push the level column right.
constexpr int kHereticLevelShift = 20;

// ---------------------------------------------------------------- field rules

void SwitchOn(Gadget& g, bool on) {
    SetOn(g, on);
    DrawGadget(g);
}

// The field's text becomes `value` in `format`; it never grows past the field's capacity.
void RewriteField(Gadget& field, const char* format, long value) {
    // MaxChars counts the terminator, so text that is too long is cut but still ends properly.
    std::snprintf(field.Buffer, static_cast<size_t>(field.MaxChars), format, value);
    int length = static_cast<int>(std::strlen(field.Buffer));
    // A rewrite can leave less text than the view was scrolled past. Scrolled by 5 and rewritten
    // to "250", length 3, the field would show nothing, so view and cursor go back to the start.
    if (field.ScrollPos > length) {
        field.ScrollPos = 0;
        field.CursorPos = 0;
    }
    DrawGadget(field);
}

long Clamp(long v, long lo, long hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The largest port number whose digits fit the field (MaxChars - 1 characters).
constexpr long kMaxPortValue = 999999999;

// Rewrites the field with the clamped result however the edit ended, but ticks the box only after
// Enter or Tab. In the timer field, limited to 1 to 100, "150" becomes "100" and "0" becomes "1".
void ApplyNumberRule(Gadget& field, Gadget& box, long lo, long hi) {
    if (EditEndedByEnterOrTab()) {
        SwitchOn(box, true);
    }
    RewriteField(field, "%ld", Clamp(EvaluateExpression(field.Buffer), lo, hi));
}

// A name finished with Enter or Tab also selects its mode. The group's other two members are
// switched off one by one, so exactly one of the three stays on; a different end to the edit
// leaves the choice alone.
void ApplyDemoNameRule(Gadget& chosen, Gadget& other) {
    if (!EditEndedByEnterOrTab()) {
        return;
    }
    SwitchOn(nodemo, false);
    SwitchOn(other, false);
    SwitchOn(chosen, true);
}

// The rules as the commands of their fields.
CommandResult TimerRule(int) {
    ApplyNumberRule(timer_s, timer, 1, 100);
    return {};
}
CommandResult TurboRule(int) {
    ApplyNumberRule(turbo_s, turbo, 0, 250);
    return {};
}
CommandResult PortRule(int) {
    ApplyNumberRule(port_str, port, 0, kMaxPortValue);
    return {};
}
CommandResult MaxDemoRule(int) {
    RewriteField(maxdemo_s, "%ldK", Clamp(EvaluateExpression(maxdemo_s.Buffer), 128, 30000));
    return {};
}
CommandResult RecordNameRule(int) {
    ApplyDemoNameRule(recdemo, playdemo);
    return {};
}
CommandResult PlayNameRule(int) {
    ApplyDemoNameRule(playdemo, recdemo);
    return {};
}

CommandResult ShowEpisode(int episodeIndex) {
    ShowLevelNames(episodeIndex);
    return {};
}

}  // namespace

// The table's x of the level column and "View Map" is DOOM's and DOOM II's; the episode, level
// and skill labels are the game's, set before the walk; the rows of buttons the game does not
// show are left out. The last column is what the gadget runs when it is clicked or edited.
const LayoutRow MainScreenLayout[kMainScreenRows] = {
    {&episode[0], RadioGadget, 25, 46, 0, 0, EpisodeGroup, nullptr, 0, Command(ShowEpisode, 0)},
    {&episode[1], RadioGadget, 25, 66, 0, 0, EpisodeGroup, nullptr, 0, Command(ShowEpisode, 1)},
    {&episode[2], RadioGadget, 25, 86, 0, 0, EpisodeGroup, nullptr, 0, Command(ShowEpisode, 2)},
    {&episode[3], RadioGadget, 25, 106, 0, 0, EpisodeGroup, nullptr, 0, Command(ShowEpisode, 3)},
    {&level[0], RadioGadget, 190, 46, 0, 0, LevelGroup, nullptr, 0},
    {&level[1], RadioGadget, 190, 66, 0, 0, LevelGroup, nullptr, 0},
    {&level[2], RadioGadget, 190, 86, 0, 0, LevelGroup, nullptr, 0},
    {&level[3], RadioGadget, 190, 106, 0, 0, LevelGroup, nullptr, 0},
    {&level[4], RadioGadget, 190, 126, 0, 0, LevelGroup, nullptr, 0},
    {&level[5], RadioGadget, 190, 146, 0, 0, LevelGroup, nullptr, 0},
    {&level[6], RadioGadget, 190, 166, 0, 0, LevelGroup, nullptr, 0},
    {&level[7], RadioGadget, 190, 186, 0, 0, LevelGroup, nullptr, 0},
    {&level[8], RadioGadget, 190, 206, 0, 0, LevelGroup, nullptr, 0},
    {&buttons.viewMap, ButtonGadget, 190, 223, 140, 22, 0, "View Map", Bevelled, ViewSelectedMap},
    {&skill[0], RadioGadget, 25, 146, 0, 0, SkillGroup, nullptr, 0},
    {&skill[1], RadioGadget, 25, 166, 0, 0, SkillGroup, nullptr, 0},
    {&skill[2], RadioGadget, 25, 186, 0, 0, SkillGroup, nullptr, 0},
    {&skill[3], RadioGadget, 25, 206, 0, 0, SkillGroup, nullptr, 0},
    {&skill[4], RadioGadget, 25, 226, 0, 0, SkillGroup, nullptr, 0},
    {&SavegameChoice, ChoiceGadget, 25, 271, 180, 0, kSavegameChoiceEntries, nullptr, 0},
    {&nodemo, RadioGadget, 25, 330, 0, 0, DemoGroup, "No demo", 0},
    {&recdemo, RadioGadget, 25, 350, 0, 0, DemoGroup, "Record", 0},
    {&recdemo_s, StringGadget, 90, 349, 90, 0, 0, nullptr, Borderless, RecordNameRule},
    {&maxdemo_s, StringGadget, 90, 369, 90, 0, 0, nullptr, Borderless, MaxDemoRule},
    {&playdemo, RadioGadget, 25, 390, 0, 0, DemoGroup, "Play", 0},
    {&playdemo_s, StringGadget, 90, 389, 90, 0, 0, nullptr, Borderless, PlayNameRule},
    {&buttons.demoChooser, ButtonGadget, 185, 388, 18, 18, 0, "?", Bevelled, ChooseRecording},
    {&cooperative, RadioGadget, 375, 46, 0, 0, GameTypeGroup, "Cooperative mode", 0},
    {&deathmatch, RadioGadget, 375, 66, 0, 0, GameTypeGroup, "Deathmatch showdown", 0},
    {&altdeath, RadioGadget, 375, 86, 0, 0, GameTypeGroup, "Alternate Deathmatch", 0},
    {&timer, CheckGadget, 375, 106, 0, 0, 0, "Timer", 0},
    {&timer_s, StringGadget, 435, 105, 100, 0, 0, nullptr, Bevelled | Borderless, TimerRule},
    {&players[0], RadioGadget, 375, 166, 0, 0, PlayersGroup, "Two players", 0},
    {&players[1], RadioGadget, 375, 186, 0, 0, PlayersGroup, "Three players", 0},
    {&players[2], RadioGadget, 375, 206, 0, 0, PlayersGroup, "Four players", 0},
    {&port, CheckGadget, 375, 226, 0, 0, 0, "Port", 0},
    {&port_str, StringGadget, 435, 225, 60, 0, 0, nullptr, Bevelled | Borderless, PortRule},
    {&buttons.setupSerial, ButtonGadget, 510, 154, 96, 22, 0, "Setup Serial", Bevelled,
     SetUpSerial},
    {&buttons.setupModem, ButtonGadget, 510, 178, 96, 22, 0, "Setup modem", Bevelled, SetUpModem},
    {&buttons.chatMacros, ButtonGadget, 510, 202, 96, 22, 0, "Chat macros", Bevelled,
     EditChatMacros},
    {&buttons.runSetup, ButtonGadget, 510, 226, 96, 22, 0, "Run SETUP", Bevelled, RunSetup},
    {&respawn, CheckGadget, 225, 270, 0, 0, 0, "Respawn after 8 secs", 0},
    {&fast, CheckGadget, 225, 290, 0, 0, 0, "Fast mode (3x)", 0},
    {&devparm, CheckGadget, 225, 310, 0, 0, 0, "Development mode", 0},
    {&buttons.wad[0], ButtonGadget, 225, 341, 150, 20, 0, "", Bevelled, Command(SelectPwad, 0)},
    {&buttons.wad[1], ButtonGadget, 225, 381, 150, 20, 0, "", Bevelled, Command(SelectPwad, 1)},
    {&buttons.wadDatabase[0], ButtonGadget, 385, 341, 20, 20, 0, "?", Bevelled,
     Command(WadDatabaseScreen, 0)},
    {&buttons.wadDatabase[1], ButtonGadget, 385, 381, 20, 20, 0, "?", Bevelled,
     Command(WadDatabaseScreen, 1)},
    {&turbo, CheckGadget, 435, 390, 0, 0, 0, "Turbo", 0},
    {&turbo_s, StringGadget, 495, 389, 100, 0, 0, nullptr, Bevelled | Borderless, TurboRule},
    {&nomonsters, CheckGadget, 435, 270, 0, 0, 0, "No monsters", 0},
    {&nomouse, CheckGadget, 435, 290, 0, 0, 0, "No mouse", 0},
    {&nosound, CheckGadget, 435, 310, 0, 0, 0, "No sound", 0},
    {&nomusic, CheckGadget, 435, 330, 0, 0, 0, "No music", 0},
    {&nosfx, CheckGadget, 435, 350, 0, 0, 0, "No SFX", 0},
    {&buttons.startSingle, ButtonGadget, 16, 420, 142, 32, 0, "Start Single Player", Bevelled,
     Command(StartGame, kSinglePlayer)},
    {&buttons.startIpx, ButtonGadget, 166, 420, 142, 32, 0, "Start IPX Game", Bevelled,
     Command(StartGame, kIpxGame)},
    {&buttons.startSerial, ButtonGadget, 316, 420, 142, 32, 0, "Start Serial/Modem", Bevelled,
     Command(StartGame, kSerialGame)},
    {&buttons.quit, ButtonGadget, 466, 420, 142, 32, 0, "Quit Fragdock", Bevelled, ConfirmQuit},
};

namespace {

// The keys of the main screen and what they run, as the buttons do.
struct MainKey {
    int key;
    Command command;
};
const MainKey kMainKeys[] = {
    {kKeyEsc, ConfirmQuit},
    {kKeyF1, ShowHelp},
    {kKeyF1 + 1, Command(PreviewStart, kSinglePlayer)},
    {kKeyF1 + 2, EditAddOns},
    {kKeyF1 + 3, ChooseDemoFormat},
    {kKeyShiftF1, Command(StartGame, kSinglePlayer)},
    {kKeyShiftF1 + 1, Command(StartGame, kIpxGame)},
    {kKeyShiftF1 + 2, Command(StartGame, kSerialGame)},
};

// The one place the main screen is drawn again after a command.
void RedrawCovered(Covered covered) {
    switch (covered) {
        case kCoveredNothing:
            break;
        case kCoveredGadgets:
            DrawMainGadgets();
            break;
        case kCoveredContents:
            RedrawMainScreen();
            break;
        case kCoveredPanel:
            DrawPanel(MainPanel);
            RedrawMainScreen();
            break;
    }
}

// The row as the installed game shows it; false when the game has no such button.
bool FitRowToGame(LayoutRow& row) {
    // The address of the settings record tells which button a row is for; the table has no other
    // key.
    const Gadget* g = row.record;
    if (g >= &episode[0] && g < &episode[kEpisodeRecords]) {
        return g - &episode[0] < EpisodeCount();
    }
    // "View Map" belongs to the column and moves with it, from 190 to 210 in Heretic.
    const bool levelColumn = (g >= &level[0] && g < &level[kLevelRecords]) || g == &buttons.viewMap;
    if (levelColumn && IsHeretic) {
        row.x = static_cast<int16_t>(row.x + kHereticLevelShift);
    }
    if (g >= &level[0] && g < &level[kLevelRecords]) {
        return g - &level[0] < LevelCount();
    }
    return true;
}

void BuildGadgets() {
    for (int i = 0; i < EpisodeCount(); i++) {
        episode[i].Label = EpisodeNames()[i];
    }
    for (int i = 0; i < LevelCount(); i++) {
        level[i].Label = LevelName(0, i);
    }
    for (int i = 0; i < kSkillRecords; i++) {
        skill[i].Label = SkillNames()[i];
    }
    static_assert(kSavegameLabelCount >= kSavegameChoiceEntries, "a label for every entry");
    SavegameChoice.Labels = SavegameLabels;
    SavegameChoice.Count = static_cast<int16_t>(SavegameLabelsShown);

    InitGadgetList(MainGadgetList);
    for (const LayoutRow& tableRow : MainScreenLayout) {
        LayoutRow row = tableRow;
        if (FitRowToGame(row)) {
            AddLayoutRow(row, MainGadgetList);
        }
    }
    DrawFrame(kLevelFrame);
    DrawFrame(kSavegameFrame);
    DrawBufferCaption();
    DrawFrame(kDemoFrame);
    DrawFrame(kNetworkFrame);
    DrawFrame(kIpxFrame);
    DrawFrame(kPlayingFrame);
}

}  // namespace

void DrawMainGadgets() {
    DrawGadgets(MainGadgetList);
    const char* paths[2] = {PwadPath1, PwadPath2};
    for (int i = 0; i < 2; i++) {
        const Gadget& g = buttons.wad[i];
        // A path too long for the button shows its end: the file name tells WADs apart.
        DrawTextEnd(SystemFont, g.X + 5, g.Y + 1, paths[i][0] != '\0' ? paths[i] : "(none)", 0,
                    g.Width - 8);
    }
    DrawText(SystemFont, buttons.wad[0].X + 2, buttons.wad[0].Y - 14, "External WAD file:", 0);
    const int caption = DrawText(SystemFont, buttons.wad[1].X + 2, buttons.wad[1].Y - 14,
                                 "External WAD file 2:", 0);
    // Only a list beyond the two paths shows: the screen of one or two WADs stays as it was.
    const int more = MoreAddOnCount();
    if (more > 0) {
        char hint[16];
        std::snprintf(hint, sizeof hint, "+%d: F3", more);
        DrawText(SystemFont, caption + 6, buttons.wad[1].Y - 14, hint, 0);
    }
    DrawText(SystemFont, skill[0].X, skill[0].Y - 14, "Skill:", 0);
}

// Draws only what lies on the panel, not the panel itself; the F1 branch of MainScreenPass
// therefore calls DrawPanel first.
void RedrawMainScreen() {
    HidePointer();
    for (const Frame* f : kFrames) {
        DrawFrame(*f);
    }
    DrawBufferCaption();
    DrawMainGadgets();
    ShowPointer();
}

void BuildMainScreen() {
    MainPanel.Title = kTitle;
    MainPanel.X = kMainPanelMargin;
    MainPanel.Y = kMainPanelMargin;
    MainPanel.Width = static_cast<int16_t>(ScreenWidth - 2 * kMainPanelMargin);
    MainPanel.Height = static_cast<int16_t>(ScreenHeight - 2 * kMainPanelMargin);
    OpenPanel(MainPanel);
    HidePointer();
    BuildSavegameList();
    BuildSerialDialog();
    // Again after a folder is set up: its main WAD decides whether a fourth episode shows.
    FindFourthEpisode();
    BuildGadgets();
    OffsetGadgets(MainGadgetList, MainPanel.X, MainPanel.Y);
    LoadSettings(kSettingsFileName);
    // The level names come from the add-ons: an emptied archive cache is filled again first.
    RestoreArchiveAddOns(false);
    LoadLevelNames();
    SetLevelLabels(0);
    DrawMainGadgets();
    const int shown = ChosenMember(TakeLaunchSettings().episodes, EpisodeCount());
    if (shown >= 0) {
        ShowLevelNames(shown);
    }
    ShowPointer();
}

void MainScreenPass() {
    if (MusicDevice > 0) {
        KeepSongPlaying();
    }
    const int key = ReadKey();
    for (const MainKey& k : kMainKeys) {
        if (k.key == key) {
            RunCommand(k.command, RedrawCovered);
            break;
        }
    }
    const Gadget* g = HandleGadgetEvent(MainGadgetList);
    for (const LayoutRow& row : MainScreenLayout) {
        if (g != nullptr && row.record == g) {
            RunCommand(row.command, RedrawCovered);
            break;
        }
    }
}

void RunMainScreen() {
    BuildMainScreen();
    ShowStartMessage();
    if (OfferToSetUpFolder()) {
        BuildMainScreen();
    }
    ProcessRunInfo(RedrawMainScreen);
    for (;;) {
        MainScreenPass();
    }
}
