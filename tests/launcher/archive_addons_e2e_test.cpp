// Archives as add-ons in the real program: a zip picked in the add-on list or a WAD field
// unpacked once into the cache and loaded in its order, its text shown and its title taken
// for the WAD record; hostile and broken archives refused; a port's pk3 passed whole only to a
// game program that says it loads pk3s.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/archive.h"
#include "platform/platform.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/e2e.h"
#include "tests/support/files.h"
#include "tests/support/game_dir.h"
#include "tests/support/golden.h"
#include "tests/support/main_layout.h"
#include "tests/support/spawn.h"
#include "tests/support/wad_builder.h"
#include "waddb/record_file.h"
#include "waddb/wad_record.h"

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, data

// Python's zipfile writes each name as given (a hostile one too), stored and dated alike, so
// an archive's bytes and its cache folder are the same from run to run.
void MakeZip(const std::string& path, const Entries& entries) {
    const std::string parts = path + ".parts";
    fs::create_directories(parts);
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string data = parts + "/" + std::to_string(i);
        ASSERT_TRUE(WriteFile(data, entries[i].second));
        ASSERT_TRUE(WriteFile(data + ".name", entries[i].first));
        script += "z.writestr(zipfile.ZipInfo(open('" + data +
                  ".name').read(), (2020, 1, 1, 0, 0, 0)), open('" + data + "', 'rb').read())\n";
    }
    script += "z.close()\n";
    ASSERT_TRUE(WriteFile(parts + "/build.py", script));
    const std::string command = "python3 '" + parts + "/build.py' '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(parts);
}

std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A cache of the test's own on drive D: (the home), made empty. A valid DOS name, so that its
// DOS path has no alias that would depend on the other tests' caches.
std::string FreshCache(const std::string& name) {
    const std::string cache = std::string(std::getenv("HOME")) + "/" + name;
    fs::remove_all(cache);
    return cache;
}

std::string Shot(const std::string& png) {
    return "wait 30\nshot " + png + "\n";
}

const std::string kAdd = "key Ins\nwait 30\nkey 1\nup\ntype ";

const std::string kReadme =
    "===========================================================================\n"
    "Title                   : Mega Test Episode\n"
    "Filenames               : mega.wad, music.wad, fix.deh\n"
    "Author                  : Somebody\n";

// The host file a DOS path of the response file leads to, "" when none.
std::string HostOf(const std::string& dosPath) {
    char host[1024];
    return DosToHostPath(dosPath.c_str(), host, sizeof host) ? host : "";
}

struct Stamp {
    ino_t inode;
    long long modified;
};

Stamp StampOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Every regular file under `folder`.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(it->path().string());
        }
    }
    return files;
}

const Bytes kMegaWad = WadOfNames({"MAP03"});
const Bytes kMusicWad = WadOfNames({"D_RUNNIN"});
const std::string kPatch = "Patch File for DeHackEd v3.0\n";

// A WAD, a patch and another WAD in nested folders of mixed case, the text first, and a file
// that is no add-on.
const Entries& MegaZip() {
    static const Entries entries = {{"Mega/README.TXT", kReadme},
                                    {"Mega/maps/MEGA.WAD", AsString(kMegaWad)},
                                    {"Mega/Fix.Deh", kPatch},
                                    {"Mega/shot.png", "not an add-on"},
                                    {"Mega/extra/music.wad", AsString(kMusicWad)}};
    return entries;
}

// Picked in the list: the WADs load in the archive's order after the list's own, the patch
// among the patches; the rows say that a text came with them, T shows it. Picked again from
// another game directory, the archive comes from the cache as it was unpacked the first time.
TEST(LauncherArchiveE2E, ZipJoinsTheListInItsOrderUnpackedOnce) {
    const std::string cache = FreshCache("arclist");
    std::vector<std::string> responses;
    Stamp first{};
    for (const char* name : {"archive-list", "archive-list-again"}) {
        SCOPED_TRACE(name);
        const std::string dir = MakeGameDir(name, "doom2.exe", "pwad=A.WAD\n");
        WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
        MakeZip(dir + "/MEGA.ZIP", MegaZip());
        // The first WAD's level is offered as a WAD's alone is: Enter takes it.
        RunResult r =
            RunFragdock(dir,
                        Script("key F3\nwait 30\n" + kAdd + "MEGA.ZIP\nkey Enter\nkey Enter\n" +
                               Shot(dir + "-list.png") + "type t\n" + Shot(dir + "-text.png") +
                               "key Esc\nkey Esc\nkey ShiftF1\nwait 5000\n"),
                        {}, {"XDG_CACHE_HOME=" + cache});
        ASSERT_EQ(r.status, 42) << r.err;
        EXPECT_TRUE(MatchesGoldenFile("launcher/addon-list-archive", dir + "-list.png"));
        EXPECT_TRUE(MatchesGoldenFile("launcher/addon-archive-text", dir + "-text.png"));
        const std::string rsp = ReadFile(dir + "/rsp.copy");
        const std::vector<std::string> lines = Lines(rsp);
        ASSERT_EQ(lines.size(), 3u) << rsp;
        EXPECT_EQ(lines[0], "-warp 3\r");
        const std::vector<std::string> wads = Words(lines[1].substr(0, lines[1].size() - 1));
        const std::vector<std::string> patches = Words(lines[2].substr(0, lines[2].size() - 1));
        ASSERT_EQ(wads.size(), 4u) << rsp;
        ASSERT_EQ(patches.size(), 2u) << rsp;
        EXPECT_EQ(wads[0], "-file");
        EXPECT_EQ(wads[1], "A.WAD");
        EXPECT_EQ(ReadFile(HostOf(wads[2])), AsString(kMegaWad));
        EXPECT_EQ(ReadFile(HostOf(wads[3])), AsString(kMusicWad));
        EXPECT_EQ(patches[0], "-deh");
        EXPECT_EQ(ReadFile(HostOf(patches[1])), kPatch);
        // Everything unpacked lies in the cache, the file that is no add-on not at all.
        for (const std::string& path : {wads[2], wads[3], patches[1]}) {
            EXPECT_EQ(HostOf(path).rfind(cache + "/fragdock/archives/", 0), 0u) << path;
        }
        EXPECT_EQ(FilesUnder(cache).size(), 5u);  // three add-ons, the text and the manifest
        responses.push_back(rsp);
        if (first.inode == 0) {
            first = StampOf(HostOf(wads[2]));
        } else {
            const Stamp again = StampOf(HostOf(wads[2]));
            EXPECT_EQ(again.inode, first.inode);
            EXPECT_EQ(again.modified, first.modified);
        }
    }
    EXPECT_EQ(responses[0], responses[1]);
}

// An archive that is broken, hostile or holds no add-on is refused with a notice saying why;
// the list stays as it was and nothing is unpacked, in the cache or anywhere else.
TEST(LauncherArchiveE2E, BrokenOrHostileArchiveChangesNothing) {
    const std::string wad = AsString(WadOfNames({"MAP01"}));
    struct Case {
        const char* name;
        Entries entries;
        size_t cut;  // bytes cut off the archive's end
    };
    const Case cases[] = {
        {"dotdot", {{"Mega/MEGA.WAD", wad}, {"Mega/../../evil.wad", wad}}, 0},
        {"absolute", {{"/fragdock-absolute-test.wad", wad}}, 0},
        {"damaged", {{"MEGA.WAD", wad}, {"FIX.DEH", kPatch}}, 10},
        {"no-addons", {{"README.TXT", kReadme}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cache = FreshCache("arcbad");
        const std::string dir =
            MakeGameDir(std::string("archive-refused-") + c.name, "doom2.exe", "pwad=A.WAD\n");
        WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
        MakeZip(dir + "/MEGA.ZIP", c.entries);
        if (c.cut > 0) {
            fs::resize_file(dir + "/MEGA.ZIP", fs::file_size(dir + "/MEGA.ZIP") - c.cut);
        }
        RunResult r =
            RunFragdock(dir,
                        Script("key F3\n" + Shot(dir + "-before.png") + kAdd +
                               "MEGA.ZIP\nkey Enter\n" + Shot(dir + "-notice.png") + "key Enter\n" +
                               Shot(dir + "-after.png") + "key Esc\nkey ShiftF1\nwait 5000\n"),
                        {}, {"XDG_CACHE_HOME=" + cache});
        ASSERT_EQ(r.status, 42) << r.err;
        EXPECT_TRUE(
            MatchesGoldenFile((std::string("launcher/addon-archive-refused-") + c.name).c_str(),
                              dir + "-notice.png"));
        EXPECT_EQ(ReadFile(dir + "-after.png"), ReadFile(dir + "-before.png"));
        EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-file A.WAD\n"));
        EXPECT_EQ(FilesUnder(cache), std::vector<std::string>{});
        for (const std::string& evil : {dir + "/../evil.wad", dir + "/evil.wad",
                                        std::string("/fragdock-absolute-test.wad")}) {
            EXPECT_FALSE(fs::exists(evil)) << evil;
        }
    }
    // Not a zip at all.
    const std::string cache = FreshCache("arcbad");
    const std::string dir = MakeGameDir("archive-refused-not-zip", "doom2.exe", "pwad=A.WAD\n");
    WriteFile(dir + "/MEGA.ZIP", "a text, not an archive\n");
    RunResult r = RunFragdock(
        dir,
        Script("key F3\nwait 30\n" + kAdd + "MEGA.ZIP\nkey Enter\n" + Shot(dir + "-notice.png") +
               "key Enter\nkey Esc\nkey ShiftF1\nwait 5000\n"),
        {}, {"XDG_CACHE_HOME=" + cache});
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/addon-archive-refused-not-zip", dir + "-notice.png"));
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-file A.WAD\n"));
}

// libzip is loaded only to unpack: a start maps none of it; without it an archive unpacked
// before still joins from the cache, and one that was not is refused saying why, once.
TEST(LauncherArchiveE2E, WithoutTheZipLibraryOnlyUnpackedArchivesJoin) {
    std::string soname = ReadFile(FRAGDOCK_BINARY_DIR "/zip.soname");
    soname = soname.substr(0, soname.find('\n'));
    const std::string fake = MakeScratchDir("archive-fake-libzip");
    ASSERT_TRUE(WriteFile(fake + "/" + soname, "not a shared object"));
    const std::string cache = FreshCache("arclib");
    const std::string add = "key F3\nwait 30\n" + kAdd;

    // Unpacked with the library, into the cache.
    std::string dir = MakeGameDir("archive-lib-unpacked", "doom2.exe", "pwad=A.WAD\n");
    WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
    MakeZip(dir + "/MEGA.ZIP", MegaZip());
    RunResult r = RunFragdock(
        dir, Script(add + "MEGA.ZIP\nkey Enter\nkey Enter\nkey Esc\nkey ShiftF1\nwait 5000\n"), {},
        {"XDG_CACHE_HOME=" + cache});
    ASSERT_EQ(r.status, 42) << r.err;
    const std::string unpacked = ReadFile(dir + "/rsp.copy");
    ASSERT_NE(unpacked.find("-deh"), std::string::npos) << unpacked;

    // The same archive without the library: from the cache, nothing loaded.
    dir = MakeGameDir("archive-lib-cached", "doom2.exe", "pwad=A.WAD\n");
    WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
    MakeZip(dir + "/MEGA.ZIP", MegaZip());
    r = RunFragdock(
        dir, Script(add + "MEGA.ZIP\nkey Enter\nkey Enter\nkey Esc\nkey ShiftF1\nwait 5000\n"), {},
        {"XDG_CACHE_HOME=" + cache, "LD_LIBRARY_PATH=" + fake});
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), unpacked);
    EXPECT_EQ(r.err, "");

    // Another archive without the library: refused, the list as it was.
    dir = MakeGameDir("archive-lib-missing", "doom2.exe", "pwad=A.WAD\n");
    WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
    MakeZip(dir + "/OTHER.ZIP", {{"OTHER.WAD", AsString(WadOfNames({"MAP02"}))}});
    r = RunFragdock(dir,
                    Script(add + "OTHER.ZIP\nkey Enter\n" + Shot(dir + "-notice.png") +
                           "key Enter\nkey Esc\nkey ShiftF1\nwait 5000\n"),
                    {}, {"XDG_CACHE_HOME=" + cache, "LD_LIBRARY_PATH=" + fake});
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(
        MatchesGoldenFile("launcher/addon-archive-refused-no-zip-library", dir + "-notice.png"));
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-file A.WAD\n"));
    EXPECT_EQ(r.err.rfind("fragdock: no zip library (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(soname), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;

    // A start on the main screen maps none of it.
    dir = MakeGameDir("archive-lib-start", "doom2.exe", "");
    const std::string shot = dir + "-main.png";
    ASSERT_TRUE(WriteFile(dir + ".script", "key Space\nshot " + shot + "\nwait 60000\n"));
    fs::remove(shot);  // beside the folder: an earlier run's would be there
    const pid_t fragdock = spawn::Spawn(
        {FRAGDOCK_BINARY_DIR "/fragdock"}, dir,
        {"FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + dir + ".script", "SDL_AUDIODRIVER=dummy"},
        -1, -1, dir + ".err");
    const auto deadline = spawn::Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(shot) && spawn::Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string maps = ReadFile("/proc/" + std::to_string(fragdock) + "/maps");
    spawn::KillGroup(fragdock);
    ASSERT_TRUE(fs::exists(shot)) << ReadFile(dir + ".err");
    EXPECT_EQ(maps.find("/" + soname), std::string::npos);
}

// A pk3 of what only a port with pk3 support reads joins the list whole; the start refuses it,
// in the window and before anything runs, unless the game program says its port loads pk3s.
TEST(LauncherArchiveE2E, PortPk3GoesOnlyToAPortThatLoadsIt) {
    const Entries pk3 = {{"DECORATE.txt", "actor Thing {}\n"}, {"sprites/THNGA0.png", "x"}};
    const std::string cache = FreshCache("arcpk3");

    std::string dir = MakeGameDir("archive-pk3-refused", "DOOM2.EXE", "");
    MakeZip(dir + "/PORT.PK3", pk3);
    RunResult r = RunFragdock(
        dir,
        Script("key F3\nwait 30\n" + kAdd + "PORT.PK3\nkey Enter\n" + Shot(dir + "-list.png") +
               "key Esc\nkey ShiftF1\n" + Shot(dir + "-refused.png") +
               "key Enter\nkey Esc\nwait 30\nkey Enter\nwait 5000\n"),
        {}, {"XDG_CACHE_HOME=" + cache});
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/addon-list-port-pk3", dir + "-list.png"));
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-port-pk3-refused", dir + "-refused.png"));
    EXPECT_FALSE(fs::exists(dir + "/rsp.copy"));
    EXPECT_FALSE(fs::exists(dir + "/fragdock.rsp"));
    EXPECT_EQ(FilesUnder(cache), std::vector<std::string>{});

    dir = MakeGameDir("archive-pk3-passed", "DOOM2.EXE", "pwad=PORT.PK3\n");
    MakeZip(dir + "/PORT.PK3", pk3);
    WriteFile(dir + "/DOOM2.EXE", "#!/bin/sh\n# DOOM II on a port, written by fragdock-port.\n" +
                                      std::string(kArchiveLoadsPk3Line) + "\n");
    r = RunFragdock(dir, Script("key ShiftF1\nwait 5000\n"), {}, {"XDG_CACHE_HOME=" + cache});
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), Crlf("-file PORT.PK3\n"));
}

// The settings keep each unpacked add-on's archive, so that an emptied cache is filled again
// from it before the start; with the archive gone too, the start names the add-on missing and
// nothing runs.
TEST(LauncherArchiveE2E, AnEmptiedCacheIsFilledAgainFromTheArchive) {
    const std::string cache = FreshCache("arcgone");
    const std::string dir = MakeGameDir("archive-cache-emptied", "doom2.exe", "");
    MakeZip(dir + "/MEGA.ZIP", MegaZip());
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache};
    RunResult r = RunFragdock(
        dir,
        Script(ClickMainButton("", 0) + "key 1\nup\ntype MEGA.ZIP\nkey Enter\n"
                                        "key Enter\nkey Enter\nkey ShiftF1\nwait 5000\n"),
        {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    const std::string rsp = ReadFile(dir + "/rsp.copy");
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    // After the add-ons, the archive's path as the requester gave it.
    EXPECT_NE(ini.find(".WAD\r\narchive1=MEGA.ZIP\r\narchive3=MEGA.ZIP\r\narchive4=MEGA.ZIP\r\n"),
              std::string::npos)
        << ini;
    EXPECT_EQ(ini.find("archive2="), std::string::npos) << ini;

    fs::remove_all(cache);
    fs::remove(dir + "/rsp.copy");
    fs::remove(dir + "/fragdock.___");  // no record of the game played to offer
    r = RunFragdock(dir, Script("key ShiftF1\nwait 5000\n"), {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), rsp);
    const std::vector<std::string> lines = Lines(rsp);
    ASSERT_EQ(lines.size(), 4u) << rsp;
    const std::vector<std::string> wads = Words(lines[2].substr(0, lines[2].size() - 1));
    ASSERT_EQ(wads.size(), 3u) << rsp;
    EXPECT_EQ(ReadFile(HostOf(wads[1])), AsString(kMegaWad));
    EXPECT_EQ(ReadFile(HostOf(wads[2])), AsString(kMusicWad));

    fs::remove_all(cache);
    fs::remove(dir + "/rsp.copy");
    fs::remove(dir + "/fragdock.___");  // no record of the game played to offer
    fs::remove(dir + "/MEGA.ZIP");
    r = RunFragdock(dir,
                    // The WAD field's file is gone, as any WAD's may be: the notice of that first.
                    Script("wait 30\nkey Enter\nkey ShiftF1\n" + Shot(dir + "-missing.png") +
                           "key Enter\nkey Esc\nwait 30\nkey Enter\nwait 5000\n"),
                    {}, env);
    EXPECT_EQ(r.status, 123) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-archive-addon-missing", dir + "-missing.png"));
    EXPECT_FALSE(fs::exists(dir + "/rsp.copy"));
}

// A set-up remembered with an archive's add-ons: after the list was changed (the settings no
// longer name the archive) and the cache emptied, picking its WAD again and restoring it fills
// the cache again, and the start loads the same files.
TEST(LauncherArchiveE2E, ARestoredSetUpFillsAnEmptiedCacheAgain) {
    const std::string cache = FreshCache("arcsetup");
    const std::string dir = MakeGameDir("archive-set-up", "doom2.exe", "pwad=A.WAD\n");
    WriteAll(dir + "/A.WAD", WadOfNames({"MAP01"}));
    MakeZip(dir + "/MEGA.ZIP", MegaZip());
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache};
    RunResult r = RunFragdock(dir,
                              Script("key F3\nwait 30\n" + kAdd +
                                     "MEGA.ZIP\nkey Enter\nkey Enter\nkey Esc\nkey ShiftF1\n"
                                     "wait 5000\n"),
                              {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    const std::string rsp = ReadFile(dir + "/rsp.copy");
    ASSERT_EQ(Lines(rsp).size(), 3u) << rsp;
    EXPECT_NE(ReadFile(dir + "/fragdock.wds").find("\r\narchive=MEGA.ZIP\r\n"), std::string::npos);

    WriteFile(dir + "/fragdock.ini", Crlf("[GADGETS]\npwad=B.WAD\n"));
    WriteAll(dir + "/B.WAD", WadOfNames({"MAP01"}));
    fs::remove_all(cache);
    fs::remove(dir + "/rsp.copy");
    fs::remove(dir + "/fragdock.___");  // no record of the game played to offer
    // A.WAD in the first field, its level taken, the set-up restored.
    r = RunFragdock(dir,
                    Script(ClickMainButton("", 0) +
                           "wait 30\nup\ntype A.WAD\nkey Enter\nwait 30\nkey Enter\nwait 30\n"
                           "key Enter\nwait 30\nkey ShiftF1\nwait 5000\n"),
                    {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_EQ(ReadFile(dir + "/rsp.copy"), rsp);
    const std::vector<std::string> lines = Lines(rsp);
    const std::vector<std::string> wads = Words(lines[1].substr(0, lines[1].size() - 1));
    ASSERT_EQ(wads.size(), 4u) << rsp;
    EXPECT_EQ(ReadFile(HostOf(wads[2])), AsString(kMegaWad));
    EXPECT_EQ(ReadFile(HostOf(wads[3])), AsString(kMusicWad));
    const std::vector<std::string> patches = Words(lines[2].substr(0, lines[2].size() - 1));
    ASSERT_EQ(patches.size(), 2u) << rsp;
    EXPECT_EQ(ReadFile(HostOf(patches[1])), kPatch);
}

// Picked for the first WAD field: the archive's first WAD fills it, the rest joins the list
// (a notice says so). After the game, the new WAD record is described by the text's title.
TEST(LauncherArchiveE2E, ZipInAWadFieldFillsItAndTitlesTheRecord) {
    const std::string cache = FreshCache("arcfield");
    const std::string dir = MakeGameDir("archive-field", "doom2.exe", "");
    MakeZip(dir + "/MEGA.ZIP", MegaZip());
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache};
    // The first field's requester; its offer of MAP03 taken; the notice; the start.
    RunResult r =
        RunFragdock(dir,
                    Script(ClickMainButton("", 0) +
                           "key 1\nup\ntype MEGA.ZIP\nkey Enter\n"
                           "key Enter\n" +
                           Shot(dir + "-notice.png") + "key Enter\nkey ShiftF1\nwait 5000\n"),
                    {}, env);
    ASSERT_EQ(r.status, 42) << r.err;
    EXPECT_TRUE(MatchesGoldenFile("launcher/main-archive-in-field", dir + "-notice.png"));
    const std::vector<std::string> lines = Lines(ReadFile(dir + "/rsp.copy"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "-skill 3\r");
    EXPECT_EQ(lines[1], "-warp 3\r");
    const std::vector<std::string> wads = Words(lines[2].substr(0, lines[2].size() - 1));
    ASSERT_EQ(wads.size(), 3u);
    EXPECT_EQ(ReadFile(HostOf(wads[1])), AsString(kMegaWad));
    EXPECT_EQ(ReadFile(HostOf(wads[2])), AsString(kMusicWad));
    const std::vector<std::string> patches = Words(lines[3].substr(0, lines[3].size() - 1));
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(ReadFile(HostOf(patches[1])), kPatch);
    const std::string ini = ReadFile(dir + "/fragdock.ini");
    EXPECT_NE(ini.find("\r\npwad=" + wads[1] + "\r\npwad2=\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\naddon3=" + patches[1] + "\r\naddon4=" + wads[2] + "\r\n"),
              std::string::npos);

    // Back from the game: the new record is saved as the editor offers it.
    r = RunFragdock(dir,
                    "wait 300\n" + ClickRecordEditor(RecordEditorPart::kAccept) +
                        "wait 30\nkey Esc\nwait 30\nkey Enter\nwait 5000\n",
                    {}, env);
    EXPECT_EQ(r.status, 123) << r.err;
    RecordFile* db =
        RecordFile::Open((dir + "/fragdock.wdb").c_str(), kWadKeyLength, kWadRecordSize);
    ASSERT_NE(db, nullptr);
    char key[kWadKeySize];
    uint8_t data[kWadRecordSize];
    ASSERT_TRUE(RecordFile::ReadNext(db, key, data));
    RecordFile::Close(db);
    WadRecord record{};
    DecodeWadRecord(data, record);
    EXPECT_STREQ(key, "MEGA");
    EXPECT_STREQ(record.description, "Mega Test Episode");
}

}  // namespace
