// The launch settings: each one is the state of a static gadget record (the Selected bit of a
// radio button or check box, the Buffer of a string field, the Current of the savegame choice)
// plus the two add-on WAD paths. The records live for the whole process, whether or not their
// screen is open; screens build their gadgets on these records.
#pragma once

#include <cstdint>
#include <cstring>

#include "toolkit/gadget.h"

// Radio group ids (the Group of each member).
constexpr int EpisodeGroup = 1002;
constexpr int LevelGroup = 1003;
constexpr int SkillGroup = 1004;
constexpr int DemoGroup = 1005;
constexpr int PlayersGroup = 1006;
constexpr int GameTypeGroup = 1007;
constexpr int ConnectionGroup = 2000;
constexpr int ComPortGroup = 2001;
constexpr int IrqGroup = 2002;
constexpr int PortAddressGroup = 2003;
constexpr int BaudGroup = 2004;

// Records that exist whatever the game; how many are shown depends on it.
constexpr int kEpisodeRecords = 4;  // episode0..episode3
constexpr int kLevelRecords = 9;    // level0..level8
constexpr int kSkillRecords = 5;
constexpr int kPlayersRecords = 3;
constexpr int kComPortRecords = 4;

// Buffer sizes of the text settings (bytes, with the NUL) and their fields' MaxChars.
constexpr int kNumberTextSize = 10;   // timer_s, turbo_s, port_str, maxdemo_s: MaxChars 10
constexpr int kDemoNameSize = 10;     // recdemo_s, playdemo_s
constexpr int kDemoNameMaxChars = 9;  // at most 8 characters
constexpr int kPhoneSize = 30;        // dial_phone: MaxChars 30
constexpr int kPwadPathSize = 128;

constexpr int kSavegameChoiceEntries = 7;  // "No savegame" and slots 0..5

// The settings, named by their keys in the settings file.
namespace SettingGadgets {

// Main screen: radio groups.
extern Gadget episode[kEpisodeRecords];           // EpisodeGroup: episode0..episode3
extern Gadget level[kLevelRecords];               // LevelGroup: level0..level8
extern Gadget skill[kSkillRecords];               // SkillGroup: skill0..skill4
extern Gadget nodemo, recdemo, playdemo;          // DemoGroup
extern Gadget players[kPlayersRecords];           // PlayersGroup: players0..players2
extern Gadget cooperative, deathmatch, altdeath;  // GameTypeGroup

// Main screen: check boxes.
extern Gadget timer, port, turbo, respawn, fast, devparm;
extern Gadget nomonsters, nomouse, nosound, nomusic, nosfx;

// Main screen: text settings (Buffer and MaxChars are set from the start).
extern Gadget timer_s, turbo_s, port_str, recdemo_s, maxdemo_s, playdemo_s;

// Serial dialog.
extern Gadget nullmodem, dial, answer;                    // ConnectionGroup
extern Gadget com[kComPortRecords];                       // ComPortGroup: com1..com4
extern Gadget irq3, irq4;                                 // IrqGroup
extern Gadget port3F8, port2F8, port3E8, port2E8;         // PortAddressGroup
extern Gadget baud9600, baud14400, baud38400, baud57600;  // BaudGroup
extern Gadget uart8250;                                   // check box, key "8250"
extern Gadget dial_phone;                                 // text setting

}  // namespace SettingGadgets

// The savegame setting (key "loadgame"): Current 0 = none, 1..6 = slot 0..5.
extern Gadget SavegameChoice;

// `text` into the field `out`, cut to fit (every caller's texts fit their fields).
template <size_t N>
void CopyField(char (&out)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The add-on WAD paths (keys "pwad", "pwad2"); "" = none.
extern char PwadPath1[kPwadPathSize];
extern char PwadPath2[kPwadPathSize];

// The add-ons after those two, in load order (keys "addon3".."addon18", after every other key
// and written only when set): WADs and DEHACKED patches; the first "" ends the list.
constexpr int kAddOnCount = 16;           // the most the add-on list holds
constexpr int kMoreAddOns = kAddOnCount;  // room for a list of patches and one WAD
extern char MoreAddOns[kMoreAddOns][kPwadPathSize];

// Every add-on path field in load order, the two WAD paths (empty or not) first, then the list
// up to its first ""; returns how many were given to `slots`.
constexpr int kAddOnSlots = 2 + kMoreAddOns;
int AddOnSlots(char* (&slots)[kAddOnSlots]);

// The folder each file requester last showed, so that it opens there on the next run (keys
// "pwad_drawer" and "addon_drawer", after the add-ons and written only when set); "" = the
// game directory.
constexpr int kRequesterFolderSize = 128;  // the requester's Drawer
extern char WadRequesterFolder[kRequesterFolderSize];
extern char AddOnRequesterFolder[kRequesterFolderSize];

// The format a recorded demo is asked to be in (key "demo_format", after the folders and written
// only when set): one of kDemoFormatWords, as the response file gives it with -complevel; "" =
// the port's default.
constexpr int kDemoFormatSize = 8;
constexpr int kDemoFormatCount = 4;
extern const char* const kDemoFormatWords[kDemoFormatCount];  // "vanilla", "boom", "mbf", "mbf21"
extern char RecordingFormat[kDemoFormatSize];

// Whether an add-on names a DEHACKED patch (".deh" or ".bex", any case): the game is given it
// with -deh, not -file.
bool IsPatchPath(const char* path);

// True when a radio button's or check box's Selected bit is set.
inline bool IsOn(const Gadget& g) {
    return (g.Activation & Selected) != 0;
}
// Sets or clears the Selected bit; no drawing.
inline void SetOn(Gadget& g, bool on) {
    g.Activation =
        static_cast<uint16_t>(on ? (g.Activation | Selected) : (g.Activation & ~Selected));
}

// The settings file's keys in file order, and how each is stored.
enum class SettingForm : uint8_t {
    OnOff,   // Selected bit of `gadget`
    Text,    // NUL-terminated `text` of `size` bytes (a string field's Buffer, or a WAD path)
    Number,  // Current of `gadget` (loadgame)
};

struct SettingEntry {
    const char* key;
    SettingForm form;
    Gadget* gadget;  // OnOff, Number, and Text of a string field; null for the WAD paths
    char* text;      // Text only
    int size;        // Text: the buffer's size in bytes, with the NUL
};

constexpr int kSettingCount = 66;
extern const SettingEntry SettingsTable[kSettingCount];
