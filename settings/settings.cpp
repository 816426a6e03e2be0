#include "settings/settings.h"

#include <cctype>
#include <cstring>

namespace {

// A record holds its kind and, for text, its buffer; each screen's layout table gives the
// label, the group and the place.
constexpr Gadget Radio() {
    Gadget g{};
    g.Kind = RadioGadget;
    return g;
}

constexpr Gadget Check() {
    Gadget g{};
    g.Kind = CheckGadget;
    return g;
}

// The record only borrows the buffer, which must live as long as the record does; that is why
// static arrays are passed. maxChars is narrowed to 16 bits.
constexpr Gadget Text(char* buffer, int maxChars) {
    Gadget g{};
    g.Kind = StringGadget;
    g.Buffer = buffer;
    g.MaxChars = static_cast<int16_t>(maxChars);
    return g;
}

// Buffers of the text settings.
char TimerText[kNumberTextSize];
// Static arrays start zeroed, so each text setting is an empty string until something is stored in
// it.
char TurboText[kNumberTextSize];
char PortText[kNumberTextSize];
char RecordNameText[kDemoNameSize];
char MaxDemoText[kNumberTextSize];
char PlayNameText[kDemoNameSize];
char PhoneText[kPhoneSize];

constexpr Gadget Choice(int count) {
    Gadget g{};
    g.Kind = ChoiceGadget;
    g.Count = static_cast<int16_t>(count);
    return g;
}

}  // namespace

char PwadPath1[kPwadPathSize];
char PwadPath2[kPwadPathSize];
char MoreAddOns[kMoreAddOns][kPwadPathSize];
char WadRequesterFolder[kRequesterFolderSize];
char AddOnRequesterFolder[kRequesterFolderSize];
const char* const kDemoFormatWords[kDemoFormatCount] = {"vanilla", "boom", "mbf", "mbf21"};
char RecordingFormat[kDemoFormatSize];

bool IsPatchPath(const char* path) {
    const size_t n = std::strlen(path);
    if (n < 4 || path[n - 4] != '.') {
        return false;
    }
    char ext[4];
    for (int i = 0; i < 3; i++) {
        ext[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[n - 3 + i])));
    }
    ext[3] = '\0';
    return std::strcmp(ext, "deh") == 0 || std::strcmp(ext, "bex") == 0;
}
Gadget SavegameChoice = Choice(kSavegameChoiceEntries);

namespace SettingGadgets {

// Four records although DOOM and Heretic have three episodes: the fourth serves the last block of
// DOOM II.
Gadget episode[kEpisodeRecords] = {Radio(), Radio(), Radio(), Radio()};
Gadget level[kLevelRecords] = {Radio(), Radio(), Radio(), Radio(), Radio(),
                               Radio(), Radio(), Radio(), Radio()};
Gadget skill[kSkillRecords] = {Radio(), Radio(), Radio(), Radio(), Radio()};
// Nothing in these definitions makes the members of a group exclude each other. SetOn changes one
// record alone, so code that turns recdemo on that way must also clear nodemo and playdemo.
Gadget nodemo = Radio();
Gadget recdemo = Radio();
Gadget playdemo = Radio();
Gadget players[kPlayersRecords] = {Radio(), Radio(), Radio()};
Gadget cooperative = Radio();
Gadget deathmatch = Radio();
Gadget altdeath = Radio();

Gadget timer = Check();
Gadget port = Check();
Gadget turbo = Check();
Gadget respawn = Check();
Gadget fast = Check();
Gadget devparm = Check();
Gadget nomonsters = Check();
Gadget nomouse = Check();
Gadget nosound = Check();
Gadget nomusic = Check();
Gadget nosfx = Check();

// The text is a record apart from its check box: clearing timer with SetOn leaves the contents of
// timer_s in place.
Gadget timer_s = Text(TimerText, kNumberTextSize);
Gadget turbo_s = Text(TurboText, kNumberTextSize);
Gadget port_str = Text(PortText, kNumberTextSize);
// The limit is 9 for a 10-byte buffer: typing gives at most 8 characters, while the table passes
// the full size, which leaves room for a 9-character name from the file.
Gadget recdemo_s = Text(RecordNameText, kDemoNameMaxChars);
Gadget maxdemo_s = Text(MaxDemoText, kNumberTextSize);
Gadget playdemo_s = Text(PlayNameText, kDemoNameMaxChars);

Gadget nullmodem = Radio();
Gadget dial = Radio();
Gadget answer = Radio();
Gadget com[kComPortRecords] = {Radio(), Radio(), Radio(), Radio()};
Gadget irq3 = Radio();
Gadget irq4 = Radio();
Gadget port3F8 = Radio();
Gadget port2F8 = Radio();
Gadget port3E8 = Radio();
Gadget port2E8 = Radio();
Gadget baud9600 = Radio();
Gadget baud14400 = Radio();
Gadget baud38400 = Radio();
Gadget baud57600 = Radio();
// A C++ name cannot begin with a digit, so the record for key "8250" carries a prefix.
Gadget uart8250 = Check();
Gadget dial_phone = Text(PhoneText, kPhoneSize);

}  // namespace SettingGadgets

namespace {

using namespace SettingGadgets;

// The entry keeps the address of the record, not a copy, so g must be one of the static records.
constexpr SettingEntry OnOff(const char* key, Gadget& g) {
    return {key, SettingForm::OnOff, &g, nullptr, 0};
}
// A value read from the file may fill the whole buffer; an edit later keeps what the field
// holds.
constexpr SettingEntry TextField(const char* key, Gadget& g, char* buffer, int size) {
    return {key, SettingForm::Text, &g, buffer, size};
}
// A path has no gadget, so code that walks the table must test for null before using the gadget of
// a Text entry. The size is fixed here, so the array passed must have kPwadPathSize bytes.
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

int AddOnSlots(char* (&slots)[kAddOnSlots]) {
    slots[0] = PwadPath1;
    slots[1] = PwadPath2;
    int count = 2;
    while (count - 2 < kMoreAddOns && MoreAddOns[count - 2][0] != '\0') {
        slots[count] = MoreAddOns[count - 2];
        count++;
    }
    return count;
}
