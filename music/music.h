// Background music through the music driver, its set-up dialog, the splash picture and
// the desktop every screen is drawn on.
#pragma once

#include <cstdint>

#include "toolkit/layout.h"

// The configured device: 0 no music, 1 General MIDI, 2 and 3 SoundBlaster FM. Music is
// active only above 0.
extern int8_t MusicDevice;

// Start-up: the set-up dialog when forced or unconfigured, then driver, song and splash.
void StartMusicAndSplash();
// Mode 0x12, the game's desktop colours and the cleared background.
void PrepareDesktop();
// "Fragdock Music Configuration": writes fragdock.cfg, MIDPAK.ADV and the port word.
void MusicSetupDialog();
// Its gadgets, a radio button a device (device 0 first) and OK, on a centred panel.
constexpr int kMusicDialogRows = 5;
constexpr int kMusicDialogWidth = 400;
constexpr int kMusicDialogHeight = 185;
extern const LayoutRow MusicDialogLayout[kMusicDialogRows];
// Starts the song again when it has ended; a main-loop step.
void KeepSongPlaying();
// Ends the song and unloads the driver; safe when nothing is loaded.
void StopMusic();
