// The preview of a start in the real program: shown in the text viewer while nothing is
// written, and what the start then runs is what it showed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"

namespace {

// Every file of a directory with its contents.
std::map<std::string, std::string> Contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
}

// The text of a file that shows up in `dir` beside `before` while the program runs: the
// preview the viewer shows, read while it is open.
class NewFileWatch {
public:
    NewFileWatch(const std::string& dir, const std::map<std::string, std::string>& before)
        : thread_([this, dir, before] {
              while (!stop_) {
                  for (const auto& [name, text] : Contents(dir)) {
                      if (before.count(name) == 0 && !text.empty()) {
                          seen_ = text;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    std::string Stop() {
        stop_ = true;
        thread_.join();
        return seen_;
    }

private:
    std::atomic<bool> stop_{false};
    std::string seen_;
    std::thread thread_;
};

constexpr const char* kIni =
    "skill2=1\nepisode1=1\nlevel3=1\nnomonsters=1\nfast=1\npwad=C:\\WADS\\MYMAPS.WAD\n"
    "pwad2=MUSIC.WAD\n";

TEST(LauncherStartPreviewE2E, ShowsTheCommandWithoutWritingAndTheStartRunsIt) {
    std::string dir = MakeGameDir("preview-quit", nullptr, kIni);
    const std::map<std::string, std::string> before = Contents(dir);
    NewFileWatch watch(dir, before);
    // F2, a look while the viewer stays open, Esc; then quit (Esc, OK).
    RunResult r = RunFragdock(dir, Script("key F2\nwait 30\nshot " + dir +
                                          "/../preview.png\nwait 500\nkey Esc\nwait 30\n"
                                          "key Esc\nwait 30\nkey Enter\nwait 5000\n"));
    const std::string preview = watch.Stop();
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/start-preview", dir + "/../preview.png"));
    // Nothing of the start written, and the preview's own file gone.
    EXPECT_EQ(Contents(dir), before);

    const std::string rspHeading = "\r\n\r\nThe response file fragdock.rsp:\r\n";
    const size_t split = preview.find(rspHeading);
    ASSERT_NE(split, std::string::npos) << preview;
    const std::string shownCommand = preview.substr(0, split);
    const std::string shownRsp = preview.substr(split + rspHeading.size());

    // The same settings started: the command and the response file are the ones shown.
    dir = MakeGameDir("preview-start", nullptr, kIni);
    r = RunFragdock(dir, Script("key F2\nwait 30\nkey Esc\nwait 30\nkey ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(shownRsp, ReadFile(dir + "/rsp.copy"));
    EXPECT_EQ(shownRsp, Crlf("-skill 3\n-warp 2 4\n-nomonsters\n-fast\n"
                             "-file C:\\WADS\\MYMAPS.WAD MUSIC.WAD\n"));
    EXPECT_EQ("The command line:\r\n" + Lines(ReadFile(dir + "/args.txt")).at(1), shownCommand);
}

// A demo whose footer names add-ons: the preview shows them as the start loads them, in the
// footer's order and without the list's own.
TEST(LauncherStartPreviewE2E, ADemosAddOnsAsTheStartLoadsThem) {
    const std::string dir =
        MakeGameDir("preview-demo", nullptr, "playdemo=1\nplaydemo_s=TWO\npwad=C.WAD\n");
    for (const char* file : {"A.WAD", "B.WAD", "C.WAD"}) {
        WriteFile(dir + "/" + file, "PWAD");
    }
    std::string demo("\x6d\x02\x01\x01\0\0\0\0\0\x01\0\0\0\0\0\0\0\x80", 18);
    WriteFile(dir + "/TWO.LMP",
              demo + "Woof 10.5.1\n-iwad \"freedoom2.wad\" -file \"B.WAD\" \"A.WAD\"\n");
    NewFileWatch watch(dir, Contents(dir));
    RunResult r = RunFragdock(dir, Script("key F2\nwait 500\nkey Esc\nwait 30\nkey Esc\nwait 30\n"
                                          "key Enter\nwait 5000\n"));
    const std::string preview = watch.Stop();
    EXPECT_EQ(r.status, 123) << r.err;
    r = RunFragdock(dir, Script("key ShiftF1\nwait 5000\n"));
    EXPECT_EQ(r.status, 42) << r.err;
    const std::string rsp = Crlf("-playdemo TWO\n-file B.WAD A.WAD\n");
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), rsp);
    EXPECT_NE(preview.find("The response file fragdock.rsp:\r\n" + rsp), std::string::npos)
        << preview;
}

}  // namespace
