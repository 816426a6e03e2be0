// Background music, the music set-up dialog, the splash picture and the desktop colours.
#include "music/music.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "requesters/message.h"
#include "settings/game_mode.h"
#include "settings/ini.h"
#include "toolkit/dialog.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/pcx.h"
#include "toolkit/video.h"

int8_t MusicDevice = 0;

namespace {

constexpr const char* kConfigFile = "fragdock.cfg";
constexpr const char* kDriverFile = "MIDPAK.COM";
constexpr const char* kDeviceFile = "MIDPAK.ADV";
constexpr const char* kDataFile = "MIDPAK.AD";
constexpr const char* kSongFile = "FRAGDOCK.XMI";
constexpr const char* kSplashFile = "fragdock.pcx";
constexpr const char* kRunInfoFile = "fragdock.___";
constexpr long kPortOffset = 262;
constexpr int kSplashSeconds = 4;            // shown while t0 + 4 >= t: four to five seconds
constexpr uint32_t kMaxSongSize = 1u << 20;  // a song is a few kilobytes

constexpr int kDeviceCount = 4;
constexpr int kRadioGroup = 1000;
constexpr int kDialogWidth = kMusicDialogWidth;
constexpr int kDialogHeight = kMusicDialogHeight;

struct DeviceChoice {
    const char* label;       // the dialog's radio button
    const char* driverFile;  // copied to MIDPAK.ADV
    uint16_t port;           // written into MIDPAK.COM
};

const DeviceChoice kDevices[kDeviceCount] = {
    {"No music", "GENMID.ADV", 0xFFFF},
    {"General Midi port 330h", "GENMID.ADV", 0xFFFF},
    {"SoundBlaster FM port 220h", "SBFM.ADV", 0xFFFF},
    {"SoundBlaster FM port 240h", "SBFM.ADV", 0x0240},
};

struct DesktopColours {
    uint8_t background[3];  // DAC 1
    uint8_t frame[3];       // DAC 3
};

constexpr DesktopColours kHereticColours = {{20, 32, 22}, {15, 40, 15}};
constexpr DesktopColours kDoom2Colours = {{32, 22, 20}, {52, 22, 22}};
constexpr DesktopColours kDoomColours = {{20, 22, 32}, {32, 32, 52}};

struct Music {
    uint8_t* song;      // FRAGDOCK.XMI as loaded; the driver plays from it
    uint32_t songSize;  // bytes
    bool started;       // the song was registered and played
};

Music music;

struct SetupDialog {
    Panel panel;
    Gadget choices[kDeviceCount];
    Gadget ok;
    GadgetList list;
};

SetupDialog dialog;

// The whole file in heap memory; false when it cannot be read.
bool LoadSong(const char* name) {
    FILE* f = DosOpen(name, "rb");
    if (f == nullptr) {
        return false;
    }
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long size = ok ? ftell(f) : -1;
    ok = ok && size > 0 && size <= long(kMaxSongSize) && fseek(f, 0, SEEK_SET) == 0;
    uint8_t* block = ok ? static_cast<uint8_t*>(malloc(size_t(size))) : nullptr;
    ok = block != nullptr && fread(block, 1, size_t(size), f) == size_t(size);
    fclose(f);
    if (!ok) {
        free(block);
        return false;
    }
    music.song = block;
    music.songSize = uint32_t(size);
    return true;
}

void FreeSong() {
    free(music.song);
    music.song = nullptr;
    music.songSize = 0;
}

void FailStart(const char* line) {
    PrepareDesktop();
    // Said at a session's first start; a return after each game would say it again and again.
    if (!PlatformSessionReturn()) {
        ShowError(line);
    }
}

// No audio to be had: said once, with the way out of hearing it at every start.
void FailInstall() {
    PrepareDesktop();
    if (PlatformSessionReturn()) {
        return;
    }
    if (MessageRequester(Ask("Error", "No music", "OK"),
                         {"Cannot init MIDPAK", "\"No music\" plays without music from now on."}) ==
        Answer::kAccepted) {
        StopMusic();
        MusicDevice = 0;
        IniWriteInt("Music", "Device", MusicDevice, kConfigFile);
    }
}

// Driver, song, volume and play; false after the message of the failed step.
bool StartSong() {
    if (!MidpakLoadDriver(kDriverFile, kDeviceFile, kDataFile)) {
        FailStart("Cannot load MIDPAK");
        return false;
    }
    if (!MidpakInstallDriver()) {
        FailInstall();
        return false;
    }
    FreeSong();
    // A song the driver cannot take is as good as one that cannot be read.
    if (!LoadSong(kSongFile) || !MidpakRegisterSong(music.song, music.songSize)) {
        FreeSong();
        FailStart("Cannot load FRAGDOCK.XMI");
        return false;
    }
    MidpakSetRelativeVolume(100, 0);
    MidpakPlaySequence(0);
    music.started = true;
    return true;
}

void ShowSplash() {
    // After a game the RunInfo file is there; a session's return after SETUP also counts.
    if (DosFileExists(kRunInfoFile) || PlatformSessionReturn()) {
        return;
    }
    // Without its picture a splash would be seconds of a black window.
    if (!DosFileExists(kSplashFile)) {
        return;
    }
    SetVideoMode(0x13);
    uint8_t palette[768];
    ShowPcx(kSplashFile, palette);
    int32_t t0 = PlatformTimeSeconds();
    int32_t t;
    do {
        if (ReadKey() != kKeyNone) {
            return;
        }
        if (LeftButtonDown() || RightButtonDown()) {
            // The click is consumed like a key: the main screen must not take it as its own.
            while (LeftButtonDown() || RightButtonDown()) {
            }
            return;
        }
        t = PlatformTimeSeconds();
    } while (t0 + kSplashSeconds >= t);
}

void CopyFile(const char* from, const char* to) {
    FILE* in = DosOpen(from, "rb");
    if (in == nullptr) {
        return;
    }
    // Through a replacement: a copy cut short (a full disk) leaves the old driver whole.
    FILE* out = DosOpenReplace(to, "wb");
    if (out != nullptr) {
        int c;
        while ((c = fgetc(in)) != EOF) {
            fputc(c, out);
        }
        DosClose(out);
    }
    fclose(in);
}

void WritePortWord(uint16_t port) {
    FILE* f = DosOpen(kDriverFile, "r+b");
    if (f == nullptr) {
        return;
    }
    if (fseek(f, kPortOffset, SEEK_SET) == 0) {
        fputc(port & 0xFF, f);
        fputc(port >> 8, f);
    }
    fclose(f);
}

void DrawSetupDialog() {
    SetupDialog& d = dialog;
    DrawGroupFrame(d.panel.X + 20, d.panel.Y + 34, 345, 115, "Music");
    // Whatever was configured, the dialog opens on "No music".
    d.choices[0].Activation |= Selected;
    DrawGadgets(d.list);
    ShowPointer();
}

DialogAct Leave(int) {
    return DialogAct::kLeave;
}

const DialogGadgetRow kGadgetRows[] = {{&dialog.ok, Leave}};
const DialogKeyRow kKeyRows[] = {{kKeyEsc, Leave}, {kKeyEnter, Leave}};

}  // namespace

// Panel-relative, in the order they are built.
const LayoutRow MusicDialogLayout[kMusicDialogRows] = {
    {&dialog.choices[0], RadioGadget, 25, 46, 0, 0, kRadioGroup, kDevices[0].label, 0},
    {&dialog.choices[1], RadioGadget, 25, 66, 0, 0, kRadioGroup, kDevices[1].label, 0},
    {&dialog.choices[2], RadioGadget, 25, 86, 0, 0, kRadioGroup, kDevices[2].label, 0},
    {&dialog.choices[3], RadioGadget, 25, 106, 0, 0, kRadioGroup, kDevices[3].label, 0},
    {&dialog.ok, ButtonGadget, kDialogWidth / 2 - 75, kDialogHeight - 42, 150, 22, 0, "OK",
     Bevelled},
};

void StartMusicAndSplash() {
    if (ForceMusicSetup == 1 || !DosFileExists(kConfigFile)) {
        MusicSetupDialog();
    } else {
        MusicDevice = int8_t(IniReadInt("Music", "Device", 0, kConfigFile));
    }
    if (MusicDevice > 0 && !StartSong()) {
        return;  // no splash after a music failure
    }
    ShowSplash();
}

void PrepareDesktop() {
    SetVideoMode(0x12);
    const DesktopColours& c = IsHeretic == 1 ? kHereticColours
                              : IsDoom2 == 1 ? kDoom2Colours
                                             : kDoomColours;
    SetDacEntry(1, c.background[0], c.background[1], c.background[2]);
    SetDacEntry(3, c.frame[0], c.frame[1], c.frame[2]);
    SetDacEntry(7, 35, 35, 35);
    SetDacEntry(20, 20, 22, 32);
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, 1);
}

void MusicSetupDialog() {
    PrepareDesktop();
    SetupDialog& d = dialog;
    d.panel = {"Fragdock Music Configuration", int16_t(ScreenWidth / 2 - kDialogWidth / 2),
               int16_t((ScreenHeight - kDialogHeight) / 2), kDialogWidth, kDialogHeight};
    InitGadgetList(d.list);
    static_assert(kMusicDialogRows == kDeviceCount + 1, "a row for each device and OK");
    BuildLayout(MusicDialogLayout, kMusicDialogRows, d.list);
    OffsetGadgets(d.list, d.panel.X, d.panel.Y);
    const Dialog setup = {
        &d.panel, nullptr, DrawSetupDialog, d.list, DialogOrder::kKeyFirst, kGadgetRows, kKeyRows,
    };
    RunDialog(setup);

    HidePointer();
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, 1);
    ShowPointer();
    NoticeOpen({"Writing driver configuration..."});

    MusicDevice = 0;
    for (int i = 0; i < kDeviceCount; ++i) {
        if (d.choices[i].Activation & Selected) {
            MusicDevice = int8_t(i);
            break;
        }
    }
    // Failures here are silent: the next start reports what the driver files allow.
    IniWriteInt("Music", "Device", MusicDevice, kConfigFile);
    CopyFile(kDevices[MusicDevice].driverFile, kDeviceFile);
    WritePortWord(kDevices[MusicDevice].port);
    NoticeClose();
}

void KeepSongPlaying() {
    if (music.started && MidpakSequenceStatus() == 2) {
        MidpakPlaySequence(0);
    }
}

void StopMusic() {
    if (MidpakIsInstalled()) {
        MidpakStop();
    }
    if (MidpakIsLoaded()) {
        MidpakRemoveDriver();
    }
    music.started = false;
    FreeSong();
}
