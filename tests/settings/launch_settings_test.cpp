#include "settings/launch_settings.h"

#include <gtest/gtest.h>

#include "tests/support/game.h"
#include "tests/support/settings.h"

namespace {

// The member a group stands for (the last one on) and the first one on, among `count`.
TEST(SettingsLaunchValue, GroupRules) {
    struct Case {
        MemberSet on;
        int count;
        int chosen, first;
    } cases[] = {
        {0, 4, -1, -1},      {0b0001, 4, 0, 0},
        {0b1010, 4, 3, 1},   {0b1010, 3, 1, 1},  // member 3 is beyond the group's shown members
        {0b1000, 3, -1, -1}, {0b100000000, 9, 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChosenMember(c.on, c.count), c.chosen) << c.on << "/" << c.count;
        EXPECT_EQ(FirstMember(c.on, c.count), c.first) << c.on << "/" << c.count;
    }
}

// The value holds what the records hold, and the level it chooses is one the game shows.
TEST(SettingsLaunchValue, TakenFromTheRecords) {
    using namespace SettingGadgets;
    struct Case {
        Game game;
        int episodeOn, levelOn;  // -1: none
        int episode, level;
    } cases[] = {
        {kDoom, 2, 8, 2, 8},    {kDoom2, 3, 7, 3, 7},
        {kDoom2, 1, 8, 1, 0},    // DOOM II shows eight levels
        {kHeretic, 3, 1, 0, 1},  // and DOOM and Heretic three episodes
        {kDoom, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        ClearSettings();
        SetGame(c.game);
        if (c.episodeOn >= 0) {
            SetOn(episode[c.episodeOn], true);
        }
        if (c.levelOn >= 0) {
            SetOn(level[c.levelOn], true);
        }
        const LevelChoice chosen = ChosenLevel(TakeLaunchSettings());
        EXPECT_EQ(chosen.episode, c.episode) << c.game << " " << c.episodeOn;
        EXPECT_EQ(chosen.level, c.level) << c.game << " " << c.levelOn;
    }
    ClearSettings();
    SetOn(port2E8, true);
    SetOn(baud14400, true);
    SetOn(irq4, true);
    SetOn(com[2], true);
    SetOn(players[0], true);
    SetOn(players[2], true);
    const LaunchSettings s = TakeLaunchSettings();
    EXPECT_EQ(s.portAddresses, kPort2E8);
    EXPECT_EQ(s.bauds, kBaud14400);
    EXPECT_EQ(s.irqs, kIrq4);
    EXPECT_EQ(s.comPorts, 4);
    EXPECT_EQ(s.players, 0b101);
    ClearSettings();
    SetGame(kDoom);
}

}  // namespace
