// The preview of a start against the start itself: the same command line and the same
// response file, byte for byte, with none of the start's files written by the preview.
#include "launcher/start_preview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "launcher/launch.h"
#include "launcher/response_file.h"
#include "settings/settings_file.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/game_dir.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/settings.h"

namespace {

std::set<std::string> FilesHere() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Preview(int mode) {
    FILE* f = std::tmpfile();
    EXPECT_TRUE(WriteStartPreview(f, mode, TakeLaunchSettings()));
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fclose(f);
    return text;
}

struct PreviewCase {
    const char* name;
    Game game;
    int mode;
    const char* ini;
};

using LauncherStartPreview = ScratchDirTest;

TEST_F(LauncherStartPreview, ShowsWhatTheStartThenWrites) {
    const PreviewCase cases[] = {
        {"nothing set: no lines", kDoom, kSinglePlayer, ""},
        {"warp, switches and both add-ons", kDoom2, kSinglePlayer,
         "skill2=1\nepisode1=1\nlevel3=1\nnomonsters=1\nfast=1\npwad=C:\\WADS\\ONE.WAD\n"
         "pwad2=TWO.WAD\n"},
        {"an add-on path with a blank is quoted", kHeretic, kSinglePlayer,
         "pwad=my wads\\X.WAD\nrecdemo=1\nrecdemo_s=RUN1\nmaxdemo_s=300\n"},
        {"IPX", kDoom, kIpxGame, "players1=1\nport=1\nport_str=$10\ndeathmatch=1\n"},
        {"serial", kDoom, kSerialGame, "dial=1\ndial_phone=5551234\ncom2=1\nbaud38400=1\n"},
    };
    for (const PreviewCase& c : cases) {
        SetGame(c.game);
        WriteFile("fragdock.ini", Crlf(std::string("[GADGETS]\n") + c.ini));
        ClearSettings();
        LoadSettings("fragdock.ini");
        const std::set<std::string> before = FilesHere();
        const std::string preview = Preview(c.mode);
        EXPECT_EQ(FilesHere(), before) << c.name;
        EXPECT_EQ(ReadFile("fragdock.ini"), Crlf(std::string("[GADGETS]\n") + c.ini)) << c.name;

        const LaunchPlan plan = WriteResponseFile(c.mode, TakeLaunchSettings());
        char command[kLaunchCommandSize];
        LaunchCommandLine(plan, command);
        EXPECT_EQ(preview, std::string("The command line:\r\n") + command +
                               "\r\n\r\nThe response file fragdock.rsp:\r\n" +
                               ReadFile("fragdock.rsp"))
            << c.name;
        std::filesystem::remove("fragdock.rsp");
        std::filesystem::remove("fragdock.___");
    }
    ClearSettings();
    IsDoom2 = IsHeretic = 0;
}

}  // namespace
