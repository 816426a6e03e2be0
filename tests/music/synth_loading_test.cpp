// The synthesiser's library is loaded when music is to play, not with the program: a run with
// "No music" maps none of it, a run whose song plays maps it, and a library that cannot be
// loaded ends as a missing sound font does, with one line saying why.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/e2e.h"
#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

const std::string kAssets = std::string(FRAGDOCK_SOURCE_DIR) + "/assets/";
constexpr int kDeadlineMs = 30000;

std::string MusicDir(const std::string& name, int device) {
    const std::string dir = MakeScratchDir(name);
    for (const char* file : {"MIDPAK.COM", "MIDPAK.AD", "MIDPAK.ADV", "FRAGDOCK.XMI",
                             "fragdock.pcx", "FRAGDOCK.TXT"}) {
        WriteFile(dir + "/" + file, ReadFile(kAssets + file));
    }
    WriteFile(dir + "/DOOM2.exe", "");
    WriteFile(dir + "/fragdock.cfg", "[MUSIC]\r\nDEVICE=" + std::to_string(device) + "\r\n");
    return dir;
}

// Whether the process maps a file of the synthesiser's library.
bool MapsFluidSynth(pid_t pid) {
    return ReadFile("/proc/" + std::to_string(pid) + "/maps").find("/libfluidsynth.so") !=
           std::string::npos;
}

TEST(MusicSynthLoading, MappedOnlyOnceMusicPlays) {
    const struct {
        int device;
        bool mapped;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        const std::string name = "synth-device-" + std::to_string(c.device);
        const std::string dir = MusicDir(name, c.device);
        const std::string shot = dir + ".png";
        // The splash is shown once the song plays (or at once without music); the second shot
        // starts only once the first is written whole.
        const std::string written = dir + "-written.png";
        WriteFile(dir + ".script", "shot " + shot + "\nshot " + written + "\nwait 60000\n");
        std::filesystem::remove(shot);  // beside the folder: an earlier run's would be there
        std::filesystem::remove(written);
        const pid_t fragdock =
            spawn::Spawn({FRAGDOCK_BINARY_DIR "/fragdock"}, dir,
                         {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + dir + ".script",
                          "SDL_AUDIODRIVER=dummy"},
                         -1, -1, dir + ".err");
        ASSERT_GT(fragdock, 0);
        const auto deadline = spawn::Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (!std::filesystem::exists(written) && spawn::Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const bool mapped = MapsFluidSynth(fragdock);
        spawn::KillGroup(fragdock);
        ASSERT_TRUE(std::filesystem::exists(shot)) << name << ": " << ReadFile(dir + ".err");
        EXPECT_EQ(mapped, c.mapped) << name;
        EXPECT_TRUE(MatchesGoldenFile("music/music-splash", shot)) << name;
        EXPECT_EQ(ReadFile(dir + ".err"), "") << name;
    }
}

// The library's file under the name the program opens, found first through LD_LIBRARY_PATH.
std::string FakeLibraryDir(const std::string& name, const std::string& content) {
    const std::string dir = MakeScratchDir(name);
    WriteFile(dir + "/libfluidsynth.so.3", content);
    return dir;
}

TEST(MusicSynthLoading, ALibraryThatCannotBeLoadedIsNoSoundFont) {
    // The message's screen, then the main screen, quit.
    auto run = [&](const std::string& dir, const std::vector<std::string>& env, RunResult* r) {
        const std::string shot = dir + ".png";
        *r = RunFragdock(dir, "shot " + shot + "\nkey Enter\nkey Esc\nkey Enter\n", {}, env);
        return shot;
    };
    const std::string noFont = MusicDir("synth-no-font", 1);
    WriteFile(noFont + "/MIDPAK.AD", "FRAGDOCK AD 1\r\nGM /nonexistent.sf2\r\n");
    RunResult without;
    const std::string wanted = run(noFont, {}, &without);
    ASSERT_EQ(without.status, 123) << without.err;
    ASSERT_TRUE(MatchesGoldenFile("music/music-cannot-init-midpak", wanted));

    Dl_info png{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&png_access_version_number), &png), 0);
    const struct {
        const char* name;
        std::string content;
        const char* why;  // in the line on standard error
    } cases[] = {
        {"not-a-library", "not a shared object", "libfluidsynth.so.3"},
        {"no-synthesiser-calls", ReadFile(png.dli_fname), "new_fluid_settings"},
    };
    for (const auto& c : cases) {
        const std::string libraries = FakeLibraryDir(std::string("synth-lib-") + c.name, c.content);
        const std::string dir = MusicDir(std::string("synth-") + c.name, 1);
        RunResult r;
        const std::string shot = run(dir, {"LD_LIBRARY_PATH=" + libraries}, &r);
        EXPECT_EQ(r.status, 123) << c.name << ": " << r.err;
        EXPECT_EQ(ReadFile(shot), ReadFile(wanted)) << c.name << ": not the screen of no font";
        EXPECT_EQ(r.err.rfind("fragdock: no synthesiser (", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
    }
}

}  // namespace
