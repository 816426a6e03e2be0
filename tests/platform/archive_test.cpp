// Add-on archives: what comes out of a zip, in which order and where; that hostile names and
// broken archives write nothing; that the cache is used, renewed and never trusted half made.
// The archives are made by Python's zipfile, broken ones then patched byte by byte here.
#include "platform/archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/le_bytes.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kFile = 0100644;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

struct Entry {
    std::string name;
    std::string data;
    unsigned mode = kFile;  // the Unix mode in the external attributes
    int method = kDeflated;
};

// Python's zipfile writes every entry as given: names are not cleaned on writing. The entry list
// has a line for each entry, ended by a NUL (names may hold line ends): mode, method, the data's
// file in the list's folder ("-" for none), name.
constexpr const char* kBuilder = R"(
import os, sys, zipfile
out, listing = sys.argv[1], sys.argv[2]
parts = os.path.dirname(listing)
with zipfile.ZipFile(out, 'w') as z:
    for line in open(listing, encoding='utf-8', newline='').read().split('\0')[:-1]:
        mode, method, data, name = line.split(' ', 3)
        info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
        info.create_system = 3
        info.external_attr = int(mode, 8) << 16
        info.compress_type = int(method)
        z.writestr(info, b'' if data == '-' else open(os.path.join(parts, data), 'rb').read())
)";

// Writes the archive `path` of `entries`, in their order.
void MakeZip(const fs::path& path, const std::vector<Entry>& entries) {
    const fs::path work = path.string() + ".parts";
    fs::create_directories(work);
    std::string listing;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string data = "-";
        if (!entries[i].data.empty()) {
            data = std::to_string(i);
            ASSERT_TRUE(WriteFile((work / data).string(), entries[i].data));
        }
        char mode[16];
        std::snprintf(mode, sizeof mode, "%o", entries[i].mode);
        listing += std::string(mode) + " " + std::to_string(entries[i].method) + " " + data + " " +
                entries[i].name + '\0';
    }
    ASSERT_TRUE(WriteFile((work / "entries").string(), listing));
    ASSERT_TRUE(WriteFile((work / "build.py").string(), kBuilder));
    const std::string command = "python3 '" + (work / "build.py").string() + "' '" + path.string() +
                                "' '" + (work / "entries").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(work);
}

// Where the zip's records of entry `index` are: its central header, its local header, its data.
struct Record {
    size_t central;
    size_t local;
    size_t data;
};

Record Locate(const std::vector<uint8_t>& zip, int index) {
    size_t end = zip.size() - 22;
    while (GetLe32(&zip[end]) != 0x06054b50) {
        --end;
    }
    size_t central = GetLe32(&zip[end + 16]);
    for (int i = 0; i < index; ++i) {
        central += 46 + GetLe16(&zip[central + 28]) + GetLe16(&zip[central + 30]) +
                   GetLe16(&zip[central + 32]);
    }
    const size_t local = GetLe32(&zip[central + 42]);
    return {central, local, local + 30 + GetLe16(&zip[local + 26]) + GetLe16(&zip[local + 28])};
}

// Sets a field of both headers of an entry: its flags, method or size when unpacked.
enum class Field { Flags, Method, Size };

void Patch(std::vector<uint8_t>& zip, int index, Field field, uint32_t value) {
    const Record r = Locate(zip, index);
    switch (field) {
        case Field::Flags:
            PutLe16(&zip[r.central + 8], uint16_t(value));
            PutLe16(&zip[r.local + 6], uint16_t(value));
            break;
        case Field::Method:
            PutLe16(&zip[r.central + 10], uint16_t(value));
            PutLe16(&zip[r.local + 8], uint16_t(value));
            break;
        case Field::Size:
            PutLe32(&zip[r.central + 24], value);
            PutLe32(&zip[r.local + 22], value);
            break;
    }
}

// A WAD-like body that tells files apart.
std::string Body(const std::string& tag, size_t size = 3000) {
    std::string s = "PWAD" + tag;
    while (s.size() < size) {
        s += char('A' + s.size() % 23) + tag;
    }
    s.resize(size);
    return s;
}

// Every file under `dir` with its contents, the cache's folder left out.
std::map<std::string, std::string> Tree(const fs::path& dir, const fs::path& skip) {
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        tree[it->path().string()] = it->is_regular_file() ? ReadFile(it->path().string()) : "";
    }
    return tree;
}

class PlatformArchive : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        cacheHome_ = dir_ / "cache";
        setenv("XDG_CACHE_HOME", cacheHome_.c_str(), 1);
        char folder[kArchivePathBytes];
        ASSERT_TRUE(ArchiveCacheFolder(folder, sizeof folder));
        cache_ = folder;
        contents_ = std::make_unique<ArchiveContents>();
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        ScratchDirTest::TearDown();
    }

    ArchiveStatus Open(const fs::path& path) { return ArchiveOpen(path.c_str(), contents_.get()); }
    const ArchiveContents& C() const { return *contents_; }

    // The folders of unpacked archives in the cache.
    std::vector<fs::path> CacheFolders() const {
        std::vector<fs::path> found;
        if (fs::exists(cache_)) {
            for (const auto& e : fs::directory_iterator(cache_)) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    fs::path cacheHome_;
    fs::path cache_;
    std::unique_ptr<ArchiveContents> contents_;
};

// The files come in the archive's order, named as there, matched in any case, each copy
// inside the cache and holding its own bytes; folders, other files and macOS shadows are left.
TEST_F(PlatformArchive, UnpacksWadsPatchesAndTextsInOrder) {
    const std::vector<Entry> entries = {
        {"Scythe2/", "", 040755},
        {"Scythe2/SCYTHE2.WAD", Body("scythe")},
        {"scythe2.txt", "Title : Scythe 2\n"},
        {"__MACOSX/Scythe2/._SCYTHE2.WAD", Body("shadow")},
        {"setup.exe", "MZ"},
        {"patches/Fix.Deh", "Patch File for DeHackEd v3.0\n"},
        {"music/Music.wad", Body("music"), kFile, kStored},
        {"other/a/music.wad", Body("second")},
        {"BONUS.BEX", "[STRINGS]\n"},
    };
    MakeZip(dir_ / "Scythe 2 (v1.3).zip", entries);
    ASSERT_EQ(Open(dir_ / "Scythe 2 (v1.3).zip"), ArchiveStatus::Ok) << C().entry;
    EXPECT_TRUE(C().unpacked);

    struct Expected {
        int entry;
        ArchiveFileKind kind;
    };
    const Expected expected[] = {
        {1, ArchiveFileKind::Wad}, {2, ArchiveFileKind::Text}, {5, ArchiveFileKind::Patch},
        {6, ArchiveFileKind::Wad}, {7, ArchiveFileKind::Wad},  {8, ArchiveFileKind::Patch},
    };
    ASSERT_EQ(C().fileCount, int(std::size(expected)));
    for (int i = 0; i < C().fileCount; ++i) {
        const ArchiveFile& f = C().files[i];
        const Entry& e = entries[expected[i].entry];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(f.name, e.name);
        EXPECT_EQ(f.kind, expected[i].kind);
        EXPECT_EQ(f.bytes, e.data.size());
        EXPECT_EQ(ReadFile(f.hostPath), e.data);
        const fs::path host = fs::weakly_canonical(f.hostPath);
        EXPECT_EQ(host.string().rfind(fs::weakly_canonical(cache_).string() + "/", 0), 0u);
        EXPECT_EQ(host.filename(), fs::path(e.name).filename());
    }
    EXPECT_EQ(CacheFolders().size(), 1u);
}

// Names that would reach out of the cache, links and devices refuse the whole archive, where
// they stand and whatever they are called, and nothing is written anywhere.
TEST_F(PlatformArchive, RefusesUnsafeEntriesWritingNothing) {
    struct Case {
        Entry entry;
        bool beforeTheWad;
    };
    const Case cases[] = {
        {{"../../../../../evil.wad", Body("evil")}, false},
        {{"maps/../../../../../../evil.wad", Body("evil")}, true},
        {{"..\\..\\..\\..\\..\\evil.wad", Body("evil")}, false},
        {{"/tmp/fragdock-archive-test-evil.wad", Body("evil")}, false},
        {{"\\evil.wad", Body("evil")}, true},
        {{"C:\\evil.wad", Body("evil")}, false},
        {{"../../../../../run.sh", "#!/bin/sh\n"}, false},
        {{"evil\n1 2 x.wad", Body("evil")}, false},
        {{"link.wad", "/etc/passwd", 0120777}, false},
        {{"linkdir", "/etc", 0120777}, true},
        {{"zero.wad", "", 020666}, false},
        {{"pipe.wad", "", 010644}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        const fs::path zip = dir_ / ("unsafe" + std::to_string(n++) + ".zip");
        std::vector<Entry> entries = {{"good.wad", Body("good")}, {"info.txt", "x"}};
        entries.insert(c.beforeTheWad ? entries.begin() : entries.end(), c.entry);
        MakeZip(zip, entries);
        const auto before = Tree(dir_, cacheHome_);
        EXPECT_EQ(Open(zip), ArchiveStatus::UnsafeEntry);
        EXPECT_EQ(C().entry, c.entry.name);
        EXPECT_EQ(C().fileCount, 0);
        EXPECT_EQ(Tree(dir_, cacheHome_), before);
        EXPECT_TRUE(CacheFolders().empty());
    }
    EXPECT_FALSE(fs::exists("/tmp/fragdock-archive-test-evil.wad"));
}

// An archive that is not a zip, is cut short, has bad data or lies about its sizes gets its
// own status, and no folder is left in the cache.
TEST_F(PlatformArchive, BrokenArchivesAreNamedAndLeaveNothing) {
    const fs::path good = dir_ / "good.zip";
    MakeZip(good, {{"a.wad", Body("a", 20000)}, {"b.deh", "Patch File\n", kFile, kStored}});
    const std::vector<uint8_t> bytes = ReadAll(good.string());
    using Change = void (*)(std::vector<uint8_t>&);
    struct Case {
        const char* what;
        Change change;
        ArchiveStatus status;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& z) { z.clear(); }, ArchiveStatus::NotZip},
        {"text", [](std::vector<uint8_t>& z) { z.assign(5000, 'x'); }, ArchiveStatus::NotZip},
        {"cut in half", [](std::vector<uint8_t>& z) { z.resize(z.size() / 2); },
         ArchiveStatus::Damaged},
        {"a byte of the packed data changed",
         [](std::vector<uint8_t>& z) { z[Locate(z, 0).data + 100] ^= 0x55; },
         ArchiveStatus::Damaged},
        {"a byte of the stored data changed",
         [](std::vector<uint8_t>& z) { z[Locate(z, 1).data + 3] ^= 0x55; }, ArchiveStatus::Damaged},
        {"central directory overwritten",
         [](std::vector<uint8_t>& z) {
             const size_t at = Locate(z, 0).central;
             std::fill(z.begin() + at, z.begin() + at + 46, 0xee);
         },
         ArchiveStatus::Damaged},
        // Inflating past what the directory says is how a bomb hides its size.
        {"unpacks to more than it says",
         [](std::vector<uint8_t>& z) { Patch(z, 0, Field::Size, 100); }, ArchiveStatus::Damaged},
        {"stored data longer than it says",
         [](std::vector<uint8_t>& z) { Patch(z, 1, Field::Size, 4); }, ArchiveStatus::Damaged},
        {"says it is over the limit for one file",
         [](std::vector<uint8_t>& z) { Patch(z, 0, Field::Size, (1u << 30) + 1); },
         ArchiveStatus::TooLarge},
        {"encrypted", [](std::vector<uint8_t>& z) { Patch(z, 1, Field::Flags, 1); },
         ArchiveStatus::Unsupported},
        {"packed by an unknown method",
         [](std::vector<uint8_t>& z) { Patch(z, 0, Field::Method, 97); },
         ArchiveStatus::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> broken = bytes;
        c.change(broken);
        const fs::path zip = dir_ / "broken.zip";
        ASSERT_TRUE(WriteAll(zip.string(), broken));
        EXPECT_EQ(Open(zip), c.status) << ArchiveStatusText(C().status) << " " << C().entry;
        EXPECT_EQ(C().fileCount, 0);
        EXPECT_TRUE(CacheFolders().empty());
    }
    EXPECT_EQ(Open(dir_ / "missing.zip"), ArchiveStatus::CannotRead);
    EXPECT_EQ(Open(dir_), ArchiveStatus::CannotRead);
}

// A bomb that declares a small size is stopped there, not when its data ends: unpacked in a
// process that may write no file larger than 8 MB, 64 MB of zeros declared as 100 bytes is
// found damaged, where writing on would have failed at the limit.
TEST_F(PlatformArchive, ABombIsStoppedAtTheSizeItDeclares) {
    const fs::path zip = dir_ / "bomb.zip";
    MakeZip(zip, {{"bomb.wad", std::string(64 << 20, '\0')}});
    std::vector<uint8_t> bytes = ReadAll(zip.string());
    Patch(bytes, 0, Field::Size, 100);
    ASSERT_TRUE(WriteAll(zip.string(), bytes));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit = {8 << 20, 8 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        ArchiveContents contents;
        _exit(int(ArchiveOpen(zip.c_str(), &contents)));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(ArchiveStatus(WEXITSTATUS(status)), ArchiveStatus::Damaged)
        << ArchiveStatusText(ArchiveStatus(WEXITSTATUS(status)));
    EXPECT_TRUE(CacheFolders().empty());
}

// The limits on what one archive may unpack: files counted, sizes added up over all of them.
TEST_F(PlatformArchive, BoundsTheFilesAndTheirSizes) {
    std::vector<Entry> many;
    for (int i = 0; i <= kArchiveMaxFiles; ++i) {
        many.push_back({"map" + std::to_string(i) + ".wad", "PWAD"});
    }
    MakeZip(dir_ / "many.zip", many);
    EXPECT_EQ(Open(dir_ / "many.zip"), ArchiveStatus::TooManyEntries);
    EXPECT_EQ(C().entry, many.back().name);
    many.pop_back();
    MakeZip(dir_ / "enough.zip", many);
    EXPECT_EQ(Open(dir_ / "enough.zip"), ArchiveStatus::Ok);
    EXPECT_EQ(C().fileCount, kArchiveMaxFiles);

    // Each under the limit of one file, together over the limit of all.
    MakeZip(dir_ / "big.zip", {{"a.wad", "PWAD"}, {"b.wad", "PWAD"}, {"c.wad", "PWAD"}});
    std::vector<uint8_t> zip = ReadAll((dir_ / "big.zip").string());
    for (int i = 0; i < 3; ++i) {
        Patch(zip, i, Field::Size, uint32_t(kArchiveMaxFileBytes));
    }
    ASSERT_TRUE(WriteAll((dir_ / "big.zip").string(), zip));
    EXPECT_EQ(Open(dir_ / "big.zip"), ArchiveStatus::TooLarge);
    EXPECT_STREQ(C().entry, "c.wad");

    std::vector<Entry> entries(kArchiveMaxEntries + 1, Entry{"", ""});
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = "e/" + std::to_string(i);
    }
    entries[0] = {"a.wad", "PWAD"};
    MakeZip(dir_ / "entries.zip", entries);
    EXPECT_EQ(Open(dir_ / "entries.zip"), ArchiveStatus::TooManyEntries);
}

// A port's pk3 is told from an archive of WADs, whatever it is named.
TEST_F(PlatformArchive, TellsAPortsPk3FromWadsInAnArchive) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        ArchiveStatus status;
    };
    const Case cases[] = {
        {"mod.pk3",
         {{"maps/MAP01.wad", Body("m")}, {"sprites/x.png", "png"}},
         ArchiveStatus::PortPk3},
        {"MOD.PK3", {{"ZSCRIPT.zs", "class X {}"}, {"a.wad", Body("a")}}, ArchiveStatus::PortPk3},
        {"mod.zip", {{"a.wad", Body("a")}, {"MAPINFO.txt", "map MAP01"}}, ArchiveStatus::PortPk3},
        {"mod.pk3", {{"Textures/wall.png", "png"}}, ArchiveStatus::PortPk3},
        {"maps.zip",
         {{"maps/a.wad", Body("a")}, {"music/D_RUNNIN.mus", "MUS"}},
         ArchiveStatus::PortPk3},
        {"maps.pk3", {{"maps/a.wad", Body("a")}, {"maps/b.wad", Body("b")}}, ArchiveStatus::Ok},
        {"mod.pk3", {{"credits.txt", "x"}, {"title.png", "png"}}, ArchiveStatus::PortPk3},
        {"wads.pk3", {{"a.wad", Body("a")}, {"b.deh", "Patch"}}, ArchiveStatus::Ok},
        {"docs.zip", {{"readme.txt", "x"}, {"shot.png", "png"}}, ArchiveStatus::NoAddOns},
        {"patch.zip", {{"fix.bex", "[CODEPTR]"}}, ArchiveStatus::Ok},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" #") + std::to_string(n));
        const fs::path folder = dir_ / std::to_string(n++);
        fs::create_directories(folder);
        MakeZip(folder / c.name, c.entries);
        EXPECT_EQ(Open(folder / c.name), c.status) << C().entry;
        EXPECT_EQ(C().fileCount > 0, c.status == ArchiveStatus::Ok);
    }
}

// The second opening finds the cache and writes nothing; a changed archive is unpacked anew
// into a folder of its own, and the old bytes find the old folder again.
TEST_F(PlatformArchive, CacheIsKeyedByTheArchivesBytes) {
    const fs::path zip = dir_ / "megawad.zip";
    // A name with spaces of its own, where the cache's manifest puts one.
    MakeZip(zip, {{" Mega  WAD.wad", Body("one")}, {"mega.txt", "Title : Mega\n"}});
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    ASSERT_TRUE(C().unpacked);
    const std::string firstPath = C().files[0].hostPath;
    const fs::path folder = fs::path(firstPath).parent_path().parent_path();
    struct stat was;
    ASSERT_EQ(stat(folder.c_str(), &was), 0);
    const auto firstWrite = fs::last_write_time(firstPath);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_FALSE(C().unpacked);
    EXPECT_EQ(C().files[0].hostPath, firstPath);
    EXPECT_STREQ(C().files[1].name, "mega.txt");
    struct stat now;
    ASSERT_EQ(stat(folder.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(fs::last_write_time(firstPath), firstWrite);

    // Same names and the same size, other bytes.
    const std::vector<uint8_t> original = ReadAll(zip.string());
    MakeZip(zip, {{" Mega  WAD.wad", Body("two")}, {"mega.txt", "Title : Mega\n"}});
    ASSERT_EQ(ReadAll(zip.string()).size(), original.size());
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_TRUE(C().unpacked);
    EXPECT_NE(C().files[0].hostPath, firstPath);
    EXPECT_EQ(ReadFile(C().files[0].hostPath), Body("two"));
    EXPECT_EQ(CacheFolders().size(), 2u);

    ASSERT_TRUE(WriteAll(zip.string(), original));
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_FALSE(C().unpacked);
    EXPECT_EQ(C().files[0].hostPath, firstPath);
    EXPECT_EQ(ReadFile(firstPath), Body("one"));
}

// An unpacked file tells where it came from: its name in the archive and the archive's own
// name, from the cache alone. A manifest written before the archive's name was kept reads as
// before, without it; a file outside the cache came from no archive.
TEST_F(PlatformArchive, UnpackedFilesKnowTheirArchive) {
    const fs::path zip = dir_ / "Mega Pack.zip";
    MakeZip(zip, {{"Mega/maps/MEGA.WAD", Body("mega")}, {"fix.deh", "Patch File\n"}});
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_STREQ(C().archiveName, "Mega Pack.zip");
    const std::string wad = C().files[0].hostPath;
    ArchiveOrigin origin{};
    ASSERT_TRUE(ArchiveOriginOf(C().files[1].hostPath, &origin));
    EXPECT_STREQ(origin.entry, "fix.deh");
    EXPECT_STREQ(origin.archive, "Mega Pack.zip");

    const fs::path manifest = fs::path(wad).parent_path().parent_path() / "manifest";
    std::string older = ReadFile(manifest.string());
    const size_t named = older.find("\nA ");
    ASSERT_NE(named, std::string::npos) << older;
    older.resize(named + 1);
    ASSERT_TRUE(WriteFile(manifest.string(), older));
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_FALSE(C().unpacked);
    EXPECT_STREQ(C().archiveName, "");
    ASSERT_TRUE(ArchiveOriginOf(wad.c_str(), &origin));
    EXPECT_STREQ(origin.entry, "Mega/maps/MEGA.WAD");
    EXPECT_STREQ(origin.archive, "");

    EXPECT_FALSE(ArchiveOriginOf(zip.c_str(), &origin));
}

// A cache folder missing a file, with a file of another size or an unreadable manifest is
// not trusted: the archive is unpacked again over it.
TEST_F(PlatformArchive, DamagedCacheIsUnpackedAgain) {
    const fs::path zip = dir_ / "a.zip";
    MakeZip(zip, {{"a.wad", Body("a")}, {"b.deh", "Patch File\n"}});
    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    const std::string wad = C().files[0].hostPath;
    const std::string deh = C().files[1].hostPath;
    const fs::path folder = fs::path(wad).parent_path().parent_path();
    using Damage = void (*)(const std::string& wad, const std::string& deh, const fs::path&);
    const Damage damages[] = {
        [](const std::string&, const std::string& deh, const fs::path&) { fs::remove(deh); },
        [](const std::string& wad, const std::string&, const fs::path&) {
            fs::resize_file(wad, 10);
        },
        [](const std::string&, const std::string&, const fs::path& folder) {
            WriteFile((folder / "manifest").string(), "fragdock archive cache 1\n");
        },
        [](const std::string&, const std::string&, const fs::path& folder) {
            fs::remove(folder / "manifest");
        },
    };
    for (const Damage damage : damages) {
        damage(wad, deh, folder);
        ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
        EXPECT_TRUE(C().unpacked);
        EXPECT_EQ(ReadFile(wad), Body("a"));
        EXPECT_EQ(ReadFile(deh), "Patch File\n");
        EXPECT_EQ(C().fileCount, 2);
    }
}

// A process killed while it unpacks leaves a folder that is not taken for the archive's: the
// next opening unpacks whole and sweeps the remains away.
TEST_F(PlatformArchive, KillWhileUnpackingLeavesNothingTrusted) {
    const fs::path zip = dir_ / "big.zip";
    MakeZip(zip, {{"small.wad", Body("small")}, {"large.wad", std::string(64 << 20, 'z')}});
    bool killedMidway = false;
    for (int attempt = 0; attempt < 5 && !killedMidway; ++attempt) {
        fs::remove_all(cacheHome_);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ArchiveContents contents;
            _exit(ArchiveOpen(zip.c_str(), &contents) == ArchiveStatus::Ok ? 0 : 1);
        }
        // Killed once the first file is written, while the large one is being unpacked.
        for (int i = 0; i < 20000 && !killedMidway; ++i) {
            for (const fs::path& f : CacheFolders()) {
                if (f.filename().string().rfind(".unpacking-", 0) == 0 && fs::exists(f / "02")) {
                    kill(child, SIGKILL);
                    killedMidway = true;
                }
            }
            if (!killedMidway) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        killedMidway = killedMidway && WIFSIGNALED(status);
    }
    ASSERT_TRUE(killedMidway) << "the unpacking was never caught midway";
    ASSERT_EQ(CacheFolders().size(), 1u);

    ASSERT_EQ(Open(zip), ArchiveStatus::Ok);
    EXPECT_TRUE(C().unpacked);
    EXPECT_EQ(fs::file_size(C().files[1].hostPath), 64u << 20);
    const std::vector<fs::path> folders = CacheFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], fs::path(C().files[0].hostPath).parent_path().parent_path());
}

// The cache's place follows $XDG_CACHE_HOME, an absolute one only, else ~/.cache.
TEST_F(PlatformArchive, CacheFolderFollowsXdg) {
    const char* home = std::getenv("HOME");
    struct Case {
        const char* xdg;
        std::string folder;
    };
    const Case cases[] = {
        {"/var/tmp/c", "/var/tmp/c/fragdock/archives"},
        {"relative/c", std::string(home) + "/.cache/fragdock/archives"},
        {"", std::string(home) + "/.cache/fragdock/archives"},
        {nullptr, std::string(home) + "/.cache/fragdock/archives"},
    };
    for (const Case& c : cases) {
        if (c.xdg != nullptr) {
            setenv("XDG_CACHE_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        char folder[kArchivePathBytes];
        ASSERT_TRUE(ArchiveCacheFolder(folder, sizeof folder));
        EXPECT_EQ(folder, c.folder) << (c.xdg ? c.xdg : "unset");
    }
    EXPECT_TRUE(ArchiveIsArchiveName("Scythe2.ZIP"));
    EXPECT_TRUE(ArchiveIsArchiveName("mod.Pk3"));
    EXPECT_FALSE(ArchiveIsArchiveName("zip"));
    EXPECT_FALSE(ArchiveIsArchiveName("a.wad"));
}

}  // namespace
