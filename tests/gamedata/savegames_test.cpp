// The savegame choice's labels and picking a demo recording.
#include "gamedata/savegames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/game_data.h"
#include "tests/support/wad_builder.h"

namespace {

using namespace game_data_test;

Bytes Description(const std::string& text, size_t total) {
    Bytes b(text.begin(), text.end());
    b.resize(total, 0);
    return b;
}

TEST(Savegames, LabelsFromTheGamesFiles) {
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
    for (int i = 0; i < kSavegameLabelCount; ++i) {
        EXPECT_STREQ(SavegameLabels[i], doom[i]) << "entry " << i;
        EXPECT_EQ(SavegameLabels[i], SavegameTexts[i]);
    }

    IsHeretic = 1;
    BuildSavegameList();
    EXPECT_STREQ(SavegameLabels[1], "GRAVEYARD");
    for (int i = 2; i < kSavegameLabelCount; ++i) {
        EXPECT_STREQ(SavegameLabels[i], "<empty slot>") << "entry " << i;
    }
    IsHeretic = 0;
}

struct RecordingCase {
    const char* what;
    const char* script;  // typed into the requester; Enter there, then Enter for a message
    const char* name;    // playdemo_s afterwards
    bool play;           // "Play" selected afterwards
};

TEST(Savegames, SelectRecording) {
    const RecordingCase cases[] = {
        {"a demo here", "up\ntype DEMO1.LMP\nkey Enter\n", "DEMO1", true},
        {"no extension", "up\ntype RUN\nkey Enter\n", "RUN", true},
        {"nine characters", "up\ntype MYDEMO.V2.LMP\nkey Enter\nkey Enter\n", "OLD", false},
        {"another drawer",
         "up\ntype X.LMP\nclick 300 307\nkey 1\nup\ntype SUB\nkey Enter\nkey 1\nup\nkey "
         "Enter\nkey Enter\n",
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

        std::string script = std::string(c.script) + "key F10\n";
        PlatformUseScript(script.c_str());
        SelectRecording();
        PlatformUseScript(nullptr);

        EXPECT_STREQ(SettingGadgets::playdemo_s.Buffer, c.name);
        EXPECT_EQ(IsOn(SettingGadgets::playdemo), c.play);
        EXPECT_EQ(IsOn(SettingGadgets::nodemo), !c.play);
        EXPECT_FALSE(IsOn(SettingGadgets::recdemo));
    }
}

TEST(Savegames, SanitizeTextKeepsPrintableAsciiAnd127) {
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
