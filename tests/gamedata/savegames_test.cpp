// The savegame choice's labels and picking a demo recording.
#include "gamedata/savegames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screens/demo_choice.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

// These tests write small save files into a scratch directory and compare the labels
// BuildSavegameList makes of them, drive SelectRecording with scripted keys and clicks and look at
// the demo settings it leaves, and run SanitizeText on short strings. The game flags, the label
// arrays and LaunchSettings are globals, so a test sets the ones it depends on before the call. A
// script must be installed before the requester opens and is removed once it returns.
Bytes Description(const std::string& text, size_t total) {
    Bytes b(text.begin(), text.end());
    b.resize(total, 0);
    return b;
}

TEST(GamedataSavegames, LabelsFromTheGamesFiles) {
    ScratchDir game(::testing::UnitTest::GetInstance()->current_test_info()->name());
    game.Write("DOOMSAV2.DSG", Description("LEVEL THREE", 2000));
    Bytes full(30, 'A');  // 24 characters and more, no terminator
    full[3] = '\x07';
    full[5] = char(0xC8);
    game.Write("doomsav4.dsg", full);
    game.Write("DOOMSAV5.DSG", {'S', 'H'});  // shorter than the description
    game.Write("HTICSAV0.HSG", Description("GRAVEYARD", 24));

    IsDoom2 = 0;
    IsHeretic = 0;
    BuildSavegameList();
    const char* doom[] = {"No savegame", "<empty slot>", "<empty slot>",
                          "LEVEL THREE", "<empty slot>", "AAA?A?AAAAAAAAAAAAAAAAA",
                          "SH"};
    EXPECT_EQ(SavegameLabelsShown, 7);
    for (int i = 0; i < kSavegameLabelCount; ++i) {
        if (i < 7) {
            EXPECT_STREQ(SavegameLabels[i], doom[i]) << "entry " << i;
        }
        EXPECT_EQ(SavegameLabels[i], SavegameTexts[i]);
    }

    IsHeretic = 1;
    BuildSavegameList();
    EXPECT_STREQ(SavegameLabels[1], "GRAVEYARD");
    for (int i = 2; i < SavegameLabelsShown; ++i) {
        EXPECT_STREQ(SavegameLabels[i], "<empty slot>") << "entry " << i;
    }
    IsHeretic = 0;
}

// The ports' own names, each with the layout its files have (the description first, then the
// port's version text: "version 109" for Chocolate and Crispy, "Woof 6.0.0", DSDA a number):
// as seen in files the ports wrote; tests/tools/port_savegame_test.cpp has them write real ones.
TEST(GamedataSavegames, EveryPortsNamesAndTheirOrder) {
    ScratchDir game(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Bytes woof = Description("MAP01 (FREEDOOM2)PORT O", 40);
    std::memcpy(woof.data() + 24, "Woof 6.0.0", 10);
    game.Write("woofsav0.dsg", woof);
    game.Write("dsda-doom-savegame1.dsg", Description("MAP01PORT ONE", 99));
    game.Write("doomsav2.dsg", Description("CHOCOLATE", 24));  // as Chocolate spells it
    game.Write("woofsav2.dsg", Description("HIDDEN BY THE DOS NAME", 24));
    game.Write("woofsav3.dsg", {});  // cut before its description
    game.Write("dsda-doom-savegame3.dsg", Description("DSDA THREE", 24));  // under Woof's
    game.Write("dsda-doom-savegame4.dsg", {'M', 'A', 'P', '\n'});          // cut inside it
    game.Write("woofsav6.dsg", Description("BEYOND THE SIX SLOTS", 24));
    game.Write("HTICSAV5.HSG", Description("HERETIC", 24));
    game.Write("dsda-doom-savegame5.dsg", Description("DSDA IN HERETIC", 24));
    game.Write("woofsav4.dsg.bak", Description("NOT A SAVEGAME", 24));

    IsDoom2 = 1;
    IsHeretic = 0;
    BuildSavegameList();
    const char* doom[] = {
        "No savegame", "MAP01 (FREEDOOM2)PORT O", "MAP01PORT ONE",       "CHOCOLATE", "",
        "MAP?",        "DSDA IN HERETIC",         "BEYOND THE SIX SLOTS"};
    ASSERT_EQ(SavegameLabelsShown, 8);  // up to Woof's slot 6
    for (int i = 0; i < SavegameLabelsShown; ++i) {
        EXPECT_STREQ(SavegameLabels[i], doom[i]) << "entry " << i;
    }

    // Heretic: its DOS names, DSDA's one name for every game, and no Woof (a DOOM port).
    IsDoom2 = 0;
    IsHeretic = 1;
    BuildSavegameList();
    const char* heretic[] = {"No savegame", "<empty slot>", "MAP01PORT ONE", "<empty slot>",
                             "DSDA THREE",  "MAP?",         "HERETIC"};
    ASSERT_EQ(SavegameLabelsShown, 7);
    for (int i = 0; i < SavegameLabelsShown; ++i) {
        EXPECT_STREQ(SavegameLabels[i], heretic[i]) << "entry " << i;
    }
    IsHeretic = 0;
}

// The eighth slot of Crispy's and Woof's save page is offered, the seventh empty before it.
TEST(GamedataSavegames, SlotsPastTheSixthOnlyWhereAPortSavedThere) {
    ScratchDir game(::testing::UnitTest::GetInstance()->current_test_info()->name());
    game.Write("doomsav7.dsg", Description("MAP01CRISPY", 24));
    game.Write("woofsav8.dsg", Description("WOOF PAGE TWO", 24));
    IsDoom2 = 1;
    BuildSavegameList();
    EXPECT_EQ(SavegameLabelsShown, kSavegameLabelCount);
    EXPECT_STREQ(SavegameLabels[7], "<empty slot>");
    EXPECT_STREQ(SavegameLabels[8], "MAP01CRISPY");
    IsDoom2 = 0;
}

TEST(GamedataSavegames, FileNamesOfEachPort) {
    struct NameCase {
        SaveNaming naming;
        bool heretic;
        int slot;
        const char* name;
    };
    const NameCase cases[] = {
        {SaveNaming::Dos, false, 0, "DOOMSAV0.DSG"},
        {SaveNaming::Dos, true, 5, "HTICSAV5.HSG"},
        {SaveNaming::Woof, false, 3, "woofsav3.dsg"},
        {SaveNaming::Woof, true, 3, ""},
        {SaveNaming::Dsda, false, 1, "dsda-doom-savegame1.dsg"},
        {SaveNaming::Dsda, true, 1, "dsda-doom-savegame1.dsg"},
    };
    for (const NameCase& c : cases) {
        char name[32];
        SavegameFileName(c.naming, c.heretic, c.slot, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
    // No file, or no name: the text stays as it was.
    ScratchDir game(::testing::UnitTest::GetInstance()->current_test_info()->name());
    char text[kSavegameLabelSize] = "KEPT";
    EXPECT_FALSE(ReadSavegameDescription("woofsav0.dsg", text));
    EXPECT_FALSE(ReadSavegameDescription("", text));
    EXPECT_STREQ(text, "KEPT");
}

struct RecordingCase {
    const char* what;
    std::string script;  // typed into the requester; Enter there, then Enter for a message
    const char* name;    // playdemo_s afterwards
    bool play;           // "Play" selected afterwards
};

TEST(GamedataSavegames, SelectRecording) {
    const RecordingCase cases[] = {
        {"a demo here", "up\ntype DEMO1.LMP\nkey Enter\n", "DEMO1", true},
        {"no extension", "up\ntype RUN\nkey Enter\n", "RUN", true},
        {"nine characters", "up\ntype MYDEMO.V2.LMP\nkey Enter\nkey Enter\n", "OLD", false},
        {"another drawer",
         "up\ntype X.LMP\n" + ClickFileRequester(FileRequesterPart::kDrawer) +
             "key 1\nup\ntype SUB\nkey Enter\nkey 1\nup\nkey Enter\nkey Enter\n",
         "OLD", false},
        {"cancelled", "up\nkey Esc\n", "OLD", false},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir game("select_recording");
        fs::create_directory(game.dir() / "SUB");
        FreshScreen();
        std::strcpy(SettingGadgets::playdemo_s.Buffer, "OLD");
        SetOn(SettingGadgets::nodemo, true);
        SetOn(SettingGadgets::recdemo, false);
        SetOn(SettingGadgets::playdemo, false);

        std::string script = c.script + "key F10\n";
        PlatformUseScript(script.c_str());
        SelectRecording();
        PlatformUseScript(nullptr);

        EXPECT_STREQ(SettingGadgets::playdemo_s.Buffer, c.name);
        EXPECT_EQ(IsOn(SettingGadgets::playdemo), c.play);
        EXPECT_EQ(IsOn(SettingGadgets::nodemo), !c.play);
        EXPECT_FALSE(IsOn(SettingGadgets::recdemo));
    }
}

TEST(GamedataSavegames, SanitizeTextKeepsPrintableAsciiAnd127) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"E1M1 saved", "E1M1 saved"},
        {"a\tb\x1f", "a?b?"},
        {" ~\x7f", " ~\x7f"},
        {"\x80\xff\xb0z", "???z"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        SanitizeText(text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
