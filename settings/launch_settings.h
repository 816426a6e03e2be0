// The launch settings as one value, taken from the gadget records when a start, a check or a
// view needs them: what the game is started with, without the gadgets' bits.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// The members of a radio group that are on: bit i for member i. A settings file may turn on
// several members of a group; some lines of the response file are written for each.
using MemberSet = uint16_t;

struct LaunchSettings {
    MemberSet episodes;  // episode0..episode3, shown or not
    MemberSet levels;    // level0..level8, shown or not
    MemberSet skills;    // skill0..skill4
    MemberSet players;   // players0..players2: 2..4 players of an IPX game
    bool deathmatch, altdeath;
    bool recordDemo, playDemo;  // both may be on; recording wins
    bool timer, port, turbo;
    bool respawn, fast, devparm, nomonsters, nomouse, nosound, nomusic, nosfx;
    char timerText[kNumberTextSize];
    char turboText[kNumberTextSize];
    char portText[kNumberTextSize];
    char recordName[kDemoNameSize];
    char maxDemoText[kNumberTextSize];
    char playName[kDemoNameSize];
    int savegame;                // 0 none, 1..6 slot 0..5
    char addOn1[kPwadPathSize];  // "" = none
    char addOn2[kPwadPathSize];
    char moreAddOns[kMoreAddOns][kPwadPathSize];  // the first "" ends them
    // The serial line.
    bool dial, answer;
    MemberSet comPorts;       // com1..com4
    MemberSet irqs;           // irq3, irq4
    MemberSet portAddresses;  // port3F8, port2F8, port3E8, port2E8
    MemberSet bauds;          // baud9600, baud14400, baud38400, baud57600
    bool uart8250;
    char phone[kPhoneSize];
    char demoFormat[kDemoFormatSize];  // a recorded demo's format; "" = the port's default
};

// Member bits of the serial groups, in record order.
constexpr MemberSet kIrq3 = 1, kIrq4 = 2;
constexpr MemberSet kPort3F8 = 1, kPort2F8 = 2, kPort3E8 = 4, kPort2E8 = 8;
constexpr MemberSet kBaud9600 = 1, kBaud14400 = 2, kBaud38400 = 4, kBaud57600 = 8;

// The settings as the gadget records hold them now.
LaunchSettings TakeLaunchSettings();

// The member that stands for a group: the highest of members 0..count-1 that is on (when
// several are, the last one wins); -1 when none is.
int ChosenMember(MemberSet on, int count);

// The lowest of members 0..count-1 that is on; -1 when none is. A line the response file
// writes for each member that is on is read by the game from the first one.
int FirstMember(MemberSet on, int count);

// True when member i is on.
inline bool HasMember(MemberSet on, int i) {
    return (on >> i & 1) != 0;
}

// The level the settings choose among the buttons the game shows; a group with nothing on
// stands for its first member.
struct LevelChoice {
    int episode;  // DOOM II: the block of eight maps
    int level;
};
LevelChoice ChosenLevel(const LaunchSettings& s);
