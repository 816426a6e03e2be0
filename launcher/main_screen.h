// The main screen: every launch setting as a gadget, the commands of the other screens, and
// the program's one event loop, which runs the command of a gadget's row or of a key and then
// redraws what the command says it covered.
#pragma once

#include "launcher/level_labels.h"
#include "toolkit/gadget.h"
#include "toolkit/layout.h"
#include "toolkit/panel.h"

extern Panel MainPanel;
extern GadgetList MainGadgetList;

constexpr int kMainPanelMargin = 4;  // the panel's place: this far from each edge of the screen

constexpr int kMainScreenRows = 59;
// Every gadget the main screen can show, panel-relative, in build order, with its command.
extern const LayoutRow MainScreenLayout[kMainScreenRows];

// Builds the screen once, reads the settings file, draws, accounts the last run, then runs
// the event loop for ever.
[[noreturn]] void RunMainScreen();
// Builds the panel and the gadgets, reads the settings file and draws everything (the part
// of RunMainScreen before the run accounting and the loop).
void BuildMainScreen();
// One pass of the event loop.
void MainScreenPass();

// Frames, the "Buffer" caption and DrawMainGadgets, with the pointer hidden.
void RedrawMainScreen();
// The gadgets, the WAD paths inside their buttons and the captions beside them.
void DrawMainGadgets();
