#include "settings/settings.h"

namespace {

constexpr Gadget Radio(int group, const char* label) {
    Gadget g{};
    g.Kind = RadioGadget;
    g.KnobX = group;  // Group
    g.Label = label;
    return g;
}

constexpr Gadget Check(const char* label) {
    Gadget g{};
    g.Kind = CheckGadget;
    g.Label = label;
    return g;
}

constexpr Gadget Text(char* buffer, int maxChars) {
    Gadget g{};
    g.Kind = StringGadget;
    g.Buffer = buffer;
    g.MaxChars = static_cast<int16_t>(maxChars);
    return g;
}

// Buffers of the text settings.
char TimerText[kNumberTextSize];
char TurboText[kNumberTextSize];
char PortText[kNumberTextSize];
char RecordNameText[kDemoNameSize];
char MaxDemoText[kNumberTextSize];
char PlayNameText[kDemoNameSize];
char PhoneText[kPhoneSize];

constexpr Gadget Choice(int count) {
    Gadget g{};
    g.Kind = ChoiceGadget;
    g.MaxChars = static_cast<int16_t>(count);  // Count
    return g;
}

}  // namespace

char PwadPath1[kPwadPathSize];
char PwadPath2[kPwadPathSize];
Gadget SavegameChoice = Choice(kSavegameChoiceEntries);

namespace LaunchSettings {

// The episode, level and skill labels depend on the game; the main screen sets them.
Gadget episode[kEpisodeRecords] = {Radio(EpisodeGroup, nullptr), Radio(EpisodeGroup, nullptr),
                                   Radio(EpisodeGroup, nullptr), Radio(EpisodeGroup, nullptr)};
Gadget level[kLevelRecords] = {
    Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr),
    Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr),
    Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr), Radio(LevelGroup, nullptr)};
Gadget skill[kSkillRecords] = {Radio(SkillGroup, nullptr), Radio(SkillGroup, nullptr),
                               Radio(SkillGroup, nullptr), Radio(SkillGroup, nullptr),
                               Radio(SkillGroup, nullptr)};
Gadget nodemo = Radio(DemoGroup, "No demo");
Gadget recdemo = Radio(DemoGroup, "Record");
Gadget playdemo = Radio(DemoGroup, "Play");
Gadget players[kPlayersRecords] = {Radio(PlayersGroup, "Two players"),
                                   Radio(PlayersGroup, "Three players"),
                                   Radio(PlayersGroup, "Four players")};
Gadget cooperative = Radio(GameTypeGroup, "Cooperative mode");
Gadget deathmatch = Radio(GameTypeGroup, "Deathmatch showdown");
Gadget altdeath = Radio(GameTypeGroup, "Alternate Deathmatch");

Gadget timer = Check("Timer");
Gadget port = Check("Port");
Gadget turbo = Check("Turbo");
Gadget respawn = Check("Respawn after 8 secs");
Gadget fast = Check("Fast mode (3x)");
Gadget devparm = Check("Development mode");
Gadget nomonsters = Check("No monsters");
Gadget nomouse = Check("No mouse");
Gadget nosound = Check("No sound");
Gadget nomusic = Check("No music");
Gadget nosfx = Check("No SFX");

Gadget timer_s = Text(TimerText, kNumberTextSize);
Gadget turbo_s = Text(TurboText, kNumberTextSize);
Gadget port_str = Text(PortText, kNumberTextSize);
Gadget recdemo_s = Text(RecordNameText, kDemoNameMaxChars);
Gadget maxdemo_s = Text(MaxDemoText, kNumberTextSize);
Gadget playdemo_s = Text(PlayNameText, kDemoNameMaxChars);

Gadget nullmodem = Radio(ConnectionGroup, "Already connected (nullmodem)");
Gadget dial = Radio(ConnectionGroup, "Dial");
Gadget answer = Radio(ConnectionGroup, "Wait for call (answer)");
Gadget com[kComPortRecords] = {Radio(ComPortGroup, "COM1"), Radio(ComPortGroup, "COM2"),
                               Radio(ComPortGroup, "COM3"), Radio(ComPortGroup, "COM4")};
Gadget irq3 = Radio(IrqGroup, "IRQ 3");
Gadget irq4 = Radio(IrqGroup, "IRQ 4");
Gadget port3F8 = Radio(PortAddressGroup, "Port 0x3F8");
Gadget port2F8 = Radio(PortAddressGroup, "Port 0x2F8");
Gadget port3E8 = Radio(PortAddressGroup, "Port 0x3E8");
Gadget port2E8 = Radio(PortAddressGroup, "Port 0x2E8");
Gadget baud9600 = Radio(BaudGroup, "9600 bps");
Gadget baud14400 = Radio(BaudGroup, "14,400 bps");
Gadget baud38400 = Radio(BaudGroup, "38,400 bps");
Gadget baud57600 = Radio(BaudGroup, "57,600 bps");
Gadget uart8250 = Check("8250 UART");
Gadget dial_phone = Text(PhoneText, kPhoneSize);

}  // namespace LaunchSettings

namespace {

using namespace LaunchSettings;

constexpr SettingEntry OnOff(const char* key, Gadget& g) {
    return {key, SettingForm::OnOff, &g, nullptr, 0};
}
// A value read from the file may fill the whole buffer; an edit later keeps what the field
// holds.
constexpr SettingEntry TextField(const char* key, Gadget& g, char* buffer, int size) {
    return {key, SettingForm::Text, &g, buffer, size};
}
constexpr SettingEntry Path(const char* key, char* path) {
    return {key, SettingForm::Text, nullptr, path, kPwadPathSize};
}

}  // namespace

// The settings file's order.
const SettingEntry SettingsTable[kSettingCount] = {
    OnOff("deathmatch", deathmatch),
    OnOff("altdeath", altdeath),
    OnOff("cooperative", cooperative),
    Path("pwad", PwadPath1),
    Path("pwad2", PwadPath2),
    OnOff("players0", players[0]),
    OnOff("players1", players[1]),
    OnOff("players2", players[2]),
    OnOff("skill0", skill[0]),
    OnOff("skill1", skill[1]),
    OnOff("skill2", skill[2]),
    OnOff("skill3", skill[3]),
    OnOff("skill4", skill[4]),
    OnOff("episode0", episode[0]),
    OnOff("episode1", episode[1]),
    OnOff("episode2", episode[2]),
    OnOff("episode3", episode[3]),
    OnOff("level0", level[0]),
    OnOff("level1", level[1]),
    OnOff("level2", level[2]),
    OnOff("level3", level[3]),
    OnOff("level4", level[4]),
    OnOff("level5", level[5]),
    OnOff("level6", level[6]),
    OnOff("level7", level[7]),
    OnOff("level8", level[8]),
    {"loadgame", SettingForm::Number, &SavegameChoice, nullptr, 0},
    OnOff("nomonsters", nomonsters),
    OnOff("nomouse", nomouse),
    OnOff("nosound", nosound),
    OnOff("nomusic", nomusic),
    OnOff("nosfx", nosfx),
    OnOff("respawn", respawn),
    OnOff("fast", fast),
    OnOff("devparm", devparm),
    OnOff("turbo", turbo),
    TextField("turbo_s", turbo_s, TurboText, kNumberTextSize),
    OnOff("timer", timer),
    TextField("timer_s", timer_s, TimerText, kNumberTextSize),
    OnOff("port", port),
    TextField("port_str", port_str, PortText, kNumberTextSize),
    OnOff("recdemo", recdemo),
    TextField("recdemo_s", recdemo_s, RecordNameText, kDemoNameSize),
    TextField("maxdemo_s", maxdemo_s, MaxDemoText, kNumberTextSize),
    OnOff("playdemo", playdemo),
    TextField("playdemo_s", playdemo_s, PlayNameText, kDemoNameSize),
    OnOff("nodemo", nodemo),
    OnOff("nullmodem", nullmodem),
    OnOff("dial", dial),
    TextField("dial_phone", dial_phone, PhoneText, kPhoneSize),
    OnOff("answer", answer),
    OnOff("com1", com[0]),
    OnOff("com2", com[1]),
    OnOff("com3", com[2]),
    OnOff("com4", com[3]),
    OnOff("irq3", irq3),
    OnOff("irq4", irq4),
    OnOff("8250", uart8250),
    OnOff("port3F8", port3F8),
    OnOff("port2F8", port2F8),
    OnOff("port3E8", port3E8),
    OnOff("port2E8", port2E8),
    OnOff("baud9600", baud9600),
    OnOff("baud14400", baud14400),
    OnOff("baud38400", baud38400),
    OnOff("baud57600", baud57600),
};
