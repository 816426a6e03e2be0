#include "launcher/main_screen.h"

#include <cstdio>
#include <cstring>

#include "gamedata/map_viewer.h"
#include "gamedata/savegames.h"
#include "gamedata/wad_inspect.h"
#include "launcher/launch.h"
#include "launcher/main_commands.h"
#include "launcher/program.h"
#include "launcher/response_file.h"
#include "music/music.h"
#include "requesters/text_viewer.h"
#include "serial/chat_macros.h"
#include "serial/modem.h"
#include "serial/serial_dialog.h"
#include "settings/expression.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "toolkit/event_loop.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"
#include "waddb/play_time.h"
#include "waddb/wad_browser.h"

Panel MainPanel;
GadgetList MainGadgetList;

namespace {

using namespace LaunchSettings;

constexpr const char* kTitle = "Fragdock V4.3 (02-09-95) for DOOM I/II/Heretic (F1=help)";
constexpr int kPanelMargin = 4;
constexpr int kFieldTextSize = kNumberTextSize;

// The commands of the main screen.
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
MainButtons B;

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

void DrawBufferCaption() {
    DrawText(SystemFont, 45, 373, "Buffer", 0);
}

int LevelButtonX() {
    return IsHeretic ? 210 : 190;
}

void BuildGadgets() {
    GadgetList& list = MainGadgetList;
    InitGadgetList(list);
    const int episodes = EpisodeCount();
    const int levels = LevelCount();

    for (int i = 0; i < episodes; i++) {
        AddRadioButton(episode[i], list, 25, 46 + 20 * i, EpisodeGroup, EpisodeNames()[i], 0, 0,
                       nullptr);
    }
    for (int i = 0; i < levels; i++) {
        AddRadioButton(level[i], list, LevelButtonX(), 46 + 20 * i, LevelGroup, LevelName(0, i), 0,
                       0, nullptr);
    }
    AddButton(B.viewMap, list, LevelButtonX(), 223, 140, 22, "View Map", Bevelled, 0, nullptr);
    DrawFrame(kLevelFrame);
    for (int i = 0; i < kSkillRecords; i++) {
        AddRadioButton(skill[i], list, 25, 146 + 20 * i, SkillGroup, SkillNames()[i], 0, 0,
                       nullptr);
    }

    static_assert(kSavegameLabelCount == kSavegameChoiceEntries, "one label per entry");
    AddChoiceGadget(SavegameChoice, list, 25, 271, 180, kSavegameChoiceEntries, 0,
                    kSavegameChoiceEntries, SavegameLabels, 0, 0, nullptr);
    DrawFrame(kSavegameFrame);

    AddRadioButton(nodemo, list, 25, 330, DemoGroup, "No demo", 0, 0, nullptr);
    AddRadioButton(recdemo, list, 25, 350, DemoGroup, "Record", 0, 0, nullptr);
    AddStringGadget(recdemo_s, list, 90, 349, 90, recdemo_s.Buffer, SharedUndoBuffer,
                    kDemoNameMaxChars, Borderless, 0, nullptr);
    AddStringGadget(maxdemo_s, list, 90, 369, 90, maxdemo_s.Buffer, SharedUndoBuffer,
                    kNumberTextSize, Borderless, 0, nullptr);
    DrawBufferCaption();
    AddRadioButton(playdemo, list, 25, 390, DemoGroup, "Play", 0, 0, nullptr);
    AddStringGadget(playdemo_s, list, 90, 389, 90, playdemo_s.Buffer, SharedUndoBuffer,
                    kDemoNameMaxChars, Borderless, 0, nullptr);
    AddButton(B.demoChooser, list, 185, 388, 18, 18, "?", Bevelled, 0, nullptr);
    DrawFrame(kDemoFrame);

    AddRadioButton(cooperative, list, 375, 46, GameTypeGroup, "Cooperative mode", 0, 0, nullptr);
    AddRadioButton(deathmatch, list, 375, 66, GameTypeGroup, "Deathmatch showdown", 0, 0, nullptr);
    AddRadioButton(altdeath, list, 375, 86, GameTypeGroup, "Alternate Deathmatch", 0, 0, nullptr);
    AddCheckBox(timer, list, 375, 106, "Timer", 0, 0, nullptr);
    AddStringGadget(timer_s, list, 435, 105, 100, timer_s.Buffer, SharedUndoBuffer, kNumberTextSize,
                    Bevelled | Borderless, 0, nullptr);
    DrawFrame(kNetworkFrame);

    for (int i = 0; i < kPlayersRecords; i++) {
        AddRadioButton(players[i], list, 375, 166 + 20 * i, PlayersGroup, PlayerCountNames[i], 0, 0,
                       nullptr);
    }
    AddCheckBox(port, list, 375, 226, "Port", 0, 0, nullptr);
    AddStringGadget(port_str, list, 435, 225, 60, port_str.Buffer, SharedUndoBuffer,
                    kNumberTextSize, Bevelled | Borderless, 0, nullptr);
    DrawFrame(kIpxFrame);

    AddButton(B.setupSerial, list, 510, 154, 96, 22, "Setup Serial", Bevelled, 0, nullptr);
    AddButton(B.setupModem, list, 510, 178, 96, 22, "Setup modem", Bevelled, 0, nullptr);
    AddButton(B.chatMacros, list, 510, 202, 96, 22, "Chat macros", Bevelled, 0, nullptr);
    AddButton(B.runSetup, list, 510, 226, 96, 22, "Run SETUP", Bevelled, 0, nullptr);

    AddCheckBox(respawn, list, 225, 270, "Respawn after 8 secs", 0, 0, nullptr);
    AddCheckBox(fast, list, 225, 290, "Fast mode (3x)", 0, 0, nullptr);
    AddCheckBox(devparm, list, 225, 310, "Development mode", 0, 0, nullptr);
    AddButton(B.wad[0], list, 225, 341, 150, 20, "", Bevelled, 0, nullptr);
    AddButton(B.wad[1], list, 225, 381, 150, 20, "", Bevelled, 0, nullptr);
    AddButton(B.wadDatabase[0], list, 385, 341, 20, 20, "?", Bevelled, 0, nullptr);
    AddButton(B.wadDatabase[1], list, 385, 381, 20, 20, "?", Bevelled, 0, nullptr);
    AddCheckBox(turbo, list, 435, 390, "Turbo", 0, 0, nullptr);
    AddStringGadget(turbo_s, list, 495, 389, 100, turbo_s.Buffer, SharedUndoBuffer, kNumberTextSize,
                    Bevelled | Borderless, 0, nullptr);
    AddCheckBox(nomonsters, list, 435, 270, "No monsters", 0, 0, nullptr);
    AddCheckBox(nomouse, list, 435, 290, "No mouse", 0, 0, nullptr);
    AddCheckBox(nosound, list, 435, 310, "No sound", 0, 0, nullptr);
    AddCheckBox(nomusic, list, 435, 330, "No music", 0, 0, nullptr);
    AddCheckBox(nosfx, list, 435, 350, "No SFX", 0, 0, nullptr);
    DrawFrame(kPlayingFrame);

    AddButton(B.startSingle, list, 16, 420, 142, 32, "Start Single Player", Bevelled, 0, nullptr);
    AddButton(B.startIpx, list, 166, 420, 142, 32, "Start IPX Game", Bevelled, 0, nullptr);
    AddButton(B.startSerial, list, 316, 420, 142, 32, "Start Serial/Modem", Bevelled, 0, nullptr);
    AddButton(B.quit, list, 466, 420, 142, 32, "Quit Fragdock", Bevelled, 0, nullptr);
}

// ---------------------------------------------------------------- field rules

bool EndedByEnterOrTab() {
    return GetEndReason(0) == 2 && (GetEndReason(1) == kKeyEnter || GetEndReason(1) == kKeyTab);
}

void SwitchOn(Gadget& g, bool on) {
    SetOn(g, on);
    DrawGadget(g);
}

// The field's text becomes `value` in `format`; it never grows past the field's capacity.
void RewriteField(Gadget& field, const char* format, long value) {
    std::snprintf(field.Buffer, static_cast<size_t>(field.MaxChars), format, value);
    int length = static_cast<int>(std::strlen(field.Buffer));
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

void ApplyNumberRule(Gadget& field, Gadget& box, long lo, long hi) {
    if (EndedByEnterOrTab()) {
        SwitchOn(box, true);
    }
    RewriteField(field, "%ld", Clamp(EvaluateExpression(field.Buffer), lo, hi));
}

void ApplyDemoNameRule(Gadget& chosen, Gadget& other) {
    if (!EndedByEnterOrTab()) {
        return;
    }
    SwitchOn(nodemo, false);
    SwitchOn(other, false);
    SwitchOn(chosen, true);
}

// True when g is a field with a rule (the rule has been applied).
bool ApplyFieldRules(Gadget* g) {
    if (g == &timer_s) {
        ApplyNumberRule(timer_s, timer, 1, 100);
    } else if (g == &turbo_s) {
        ApplyNumberRule(turbo_s, turbo, 0, 250);
    } else if (g == &port_str) {
        ApplyNumberRule(port_str, port, 0, kMaxPortValue);
    } else if (g == &maxdemo_s) {
        RewriteField(maxdemo_s, "%ldK", Clamp(EvaluateExpression(maxdemo_s.Buffer), 128, 30000));
    } else if (g == &recdemo_s) {
        ApplyDemoNameRule(recdemo, playdemo);
    } else if (g == &playdemo_s) {
        ApplyDemoNameRule(playdemo, recdemo);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void ShowLevelNames(int episodeIndex) {
    HidePointer();
    for (int i = 0; i < LevelCount(); i++) {
        Gadget& g = level[i];
        const char* label = LevelName(episodeIndex, i);
        if (label == nullptr) {
            continue;
        }
        FillRect(g.X, g.Y, g.X + g.Width - 1, g.Y + g.Height - 1, 7);
        g.Label = label;
        g.Width = TextWidth(SystemFont, label) + 18;
        DrawGadget(g);
    }
    ShowPointer();
}

void DrawMainGadgets() {
    DrawGadgets(MainGadgetList);
    const char* paths[2] = {PwadPath1, PwadPath2};
    for (int i = 0; i < 2; i++) {
        const Gadget& g = B.wad[i];
        DrawTextClipped(SystemFont, g.X + 5, g.Y + 1, paths[i][0] != '\0' ? paths[i] : "(none)", 0,
                        g.Width - 8);
    }
    DrawText(SystemFont, B.wad[0].X + 2, B.wad[0].Y - 14, "External WAD file:", 0);
    DrawText(SystemFont, B.wad[1].X + 2, B.wad[1].Y - 14, "External WAD file 2:", 0);
    DrawText(SystemFont, skill[0].X, skill[0].Y - 14, "Skill:", 0);
}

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
    MainPanel.X = kPanelMargin;
    MainPanel.Y = kPanelMargin;
    MainPanel.Width = static_cast<int16_t>(ScreenWidth - 2 * kPanelMargin);
    MainPanel.Height = static_cast<int16_t>(ScreenHeight - 2 * kPanelMargin);
    OpenPanel(MainPanel);
    HidePointer();
    BuildSavegameList();
    BuildSerialDialog();
    BuildGadgets();
    OffsetGadgets(MainGadgetList, MainPanel.X, MainPanel.Y);
    LoadSettings(kSettingsFileName);
    DrawMainGadgets();
    for (int i = 0; i < EpisodeCount(); i++) {
        if (IsOn(episode[i])) {
            ShowLevelNames(i);
        }
    }
    ShowPointer();
}

void MainScreenPass() {
    if (MusicDevice > 0) {
        KeepSongPlaying();
    }
    int key = ReadKey();
    if (key == kKeyEsc) {
        ConfirmQuit();
    } else if (key == kKeyF1) {
        TextViewer("Fragdock Help", -1, -1, 80, 35, "FRAGDOCK.TXT");
        DrawPanel(MainPanel);
        RedrawMainScreen();
    }
    Gadget* g = HandleGadgetEvent(MainGadgetList);
    if (g == &B.quit) {
        ConfirmQuit();
    } else if (g == &B.startSingle || key == kKeyShiftF1) {
        StartGame(kSinglePlayer);
    } else if (g == &B.startIpx || key == kKeyShiftF1 + 1) {
        StartGame(kIpxGame);
    } else if (g == &B.startSerial || key == kKeyShiftF1 + 2) {
        StartGame(kSerialGame);
    } else if (g == &B.wad[0] || g == &B.wad[1]) {
        SelectPwad(g == &B.wad[0] ? 0 : 1);
    } else if (g == &B.setupSerial) {
        SerialDialog();
        RedrawMainScreen();
    } else if (g == &B.chatMacros) {
        ChatMacroDialog("default.cfg");
        RedrawMainScreen();
    } else if (ApplyFieldRules(g)) {
        return;
    } else if (g != nullptr && g >= &episode[0] && g < &episode[kEpisodeRecords]) {
        ShowLevelNames(static_cast<int>(g - &episode[0]));
    } else if (g == &B.runSetup) {
        RunSetup();
    } else if (g == &B.demoChooser) {
        SelectRecording();
    } else if (g == &B.wadDatabase[0] || g == &B.wadDatabase[1]) {
        WadDatabaseScreen(g == &B.wadDatabase[0] ? 0 : 1);
    } else if (g == &B.setupModem) {
        ModemSetupDialog();
        RedrawMainScreen();
    } else if (g == &B.viewMap) {
        ViewSelectedMap();
    }
}

void RunMainScreen() {
    BuildMainScreen();
    ProcessRunInfo(RedrawMainScreen);
    for (;;) {
        MainScreenPass();
    }
}
