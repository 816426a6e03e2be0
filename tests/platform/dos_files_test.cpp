// The DOS view of files over a scratch tree: C: is the scratch root, the game directory is
// C:\GAME, E: is a second folder, F: has no disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Checks the DOS file calls against a tree made for each test, where host names clash in case, are
// too long or hold spaces and extra dots. The fixture points the drive variables at that tree and
// makes the game folder current, so relative DOS paths resolve against it; both settings belong to
// the whole process and are put back afterwards. Changes made through the DOS calls are checked
// through std::filesystem and plain streams, so that an error in the lookup shows. ReadDos and
// Find turn an open or a search into plain values for the tables.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadDos(const char* dosPath) {
    FILE* f = DosOpen(dosPath, "rb");
    if (f == nullptr) {
        // A text of its own keeps a failed open apart from an empty file; no file in the tree
        // holds it.
        return "(null)";
    }
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    DosClose(f);
    return text;
}

std::vector<std::string> Find(const char* pattern, uint8_t attributes) {
    std::vector<std::string> names;
    DosFindState state{};
    for (int rc = DosFindFirst(pattern, attributes, &state); rc == 0; rc = DosFindNext(&state)) {
        names.push_back(state.found.name);
    }
    // A search that ran out, or found nothing at all, has to leave no handle behind, since Find
    // never closes one itself.
    EXPECT_EQ(state.handle, nullptr) << pattern;
    return names;
}

class PlatformDosFiles : public testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/dosfiles-XXXXXX";
        // mkdtemp fills in the X's in place, so it needs a writable array. canonical removes
        // symbolic links from the path, which the tests later compare with the paths DosToHostPath
        // returns.
        root_ = fs::canonical(mkdtemp(templ));
        game_ = root_ / "game";
        WriteText(game_ / "DOOM2.exe", "exe");
        WriteText(game_ / "freedoom1.wad", "phase1");
        WriteText(game_ / "freedoom2.wad", "phase2");
        WriteText(game_ / "my wad.wad", "spaced");
        WriteText(game_ / "MAPS.WAD", "upper");
        WriteText(game_ / "Maps.wad", "mixed");
        WriteText(game_ / "doom.v2.wad", "dots");
        WriteText(game_ / ".hidden", "hidden");
        WriteText(game_ / "WADS" / "sub" / "x.wad", "deep");
        WriteText(root_ / "e" / "GAMES" / "Doom" / "E1.WAD", "drive e");
        old_ = fs::current_path();
        fs::current_path(game_);
        SaveEnv("FRAGDOCK_DRIVE_C", root_.c_str());
        // An empty value takes a drive away, whereas for F the variable is not set at all; both
        // must act as a drive without a disk.
        SaveEnv("FRAGDOCK_DRIVE_D", "");
        SaveEnv("FRAGDOCK_DRIVE_E", (root_ / "e").c_str());
        SaveEnv("FRAGDOCK_DRIVE_F", nullptr);
    }

    void TearDown() override {
        fs::current_path(old_);
        // Restores from first to last, so a variable saved twice would end with the value of the
        // second save, taken after the first change. Save each name once.
        for (auto& [name, value] : saved_) {
            if (value.has_value()) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        fs::remove_all(root_);
    }

    void SaveEnv(const char* name, const char* value) {
        // setenv may overwrite the memory that getenv returned, so the old value is copied into
        // saved_ first. nullopt means the variable was unset, which is not the same as empty.
        const char* old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    fs::path root_;
    fs::path game_;
    fs::path old_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PlatformDosFiles, OpensThroughCaseAliasesDrivesAndRelativePaths) {
    struct Case {
        const char* dosPath;
        const char* content;  // "(null)" when the open must fail
    } cases[] = {
        {"doom2.EXE", "exe"},
        {"MAPS.WAD", "upper"},       // the exact name
        {"maps.Wad", "upper"},       // no exact name: the first in byte order
        {"MAPS~1.WAD", "mixed"},     // the other one of the two, by its alias
        {"FREEDO~1.WAD", "phase1"},  // too long
        {"freedo~2.wad", "phase2"},
        {"FREEDOOM2.WAD", "phase2"},  // the long name itself, any case
        {"MYWAD~1.WAD", "spaced"},    // a space
        {"DOOMV2~1.WAD", "dots"},     // two dots
        {"wads\\SUB\\X.WAD", "deep"},
        {"WADS/sub/x.wad", "deep"},
        {".\\WADS\\..\\MAPS.WAD", "upper"},
        {"\\GAME\\MAPS.WAD", "upper"},  // the root of the current drive
        {"C:\\game\\maps.wad", "upper"},
        {"C:MAPS.WAD", "upper"},  // the current drive's current folder is the game's
        {"E:\\games\\DOOM\\e1.wad", "drive e"},
        {"e:GAMES\\Doom\\E1.WAD", "drive e"},  // other drives' current folder is the root
        {"E:\\..\\..\\GAMES\\DOOM\\E1.WAD", "drive e"},
        {"NOSUCH.WAD", "(null)"},
        {"F:\\X.WAD", "(null)"},  // no disk
        {"D:\\X.WAD", "(null)"},  // emptied
        {"A:X.WAD", "(null)"},
        {"WADS", "(null)"},  // a folder is not a file
        {"WADS\\*.WAD", "(null)"},
        {"MAPS.WAD\\X.WAD", "(null)"},  // a file is not a folder
        {"NOSUCH\\X.WAD", "(null)"},
        {"", "(null)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDos(c.dosPath), c.content) << c.dosPath;
        EXPECT_EQ(DosFileExists(c.dosPath), std::string(c.content) != "(null)") << c.dosPath;
    }
    EXPECT_EQ(DosOpen(std::string(5000, 'A').c_str(), "rb"), nullptr);
    EXPECT_EQ(DosOpen(nullptr, "rb"), nullptr);
    EXPECT_EQ(DosOpen("MAPS.WAD", "q"), nullptr);
    EXPECT_EQ(DosOpen("MAPS.WAD", nullptr), nullptr);
}

// Links open as what they point at, as the last name or a folder on the way, both before the
// folder was ever listed (the exact spelling is looked at alone) and after (the listing
// answers, and cannot tell what a link points at).
TEST_F(PlatformDosFiles, LinksOpenAsWhatTheyPointAtListedOrNot) {
    fs::create_directory_symlink(game_ / "WADS" / "sub", game_ / "linked");
    fs::create_symlink(game_ / "MAPS.WAD", game_ / "towad.wad");
    fs::create_symlink(game_ / "nothing.wad", game_ / "gone.wad");
    const struct {
        const char* dosPath;
        const char* content;  // "(null)" when the open must fail
    } cases[] = {
        {"linked\\x.wad", "deep"},  {"LINKED\\X.WAD", "deep"}, {"towad.wad", "upper"},
        {"TOWAD.WAD", "upper"},     {"gone.wad", "(null)"},    {"linked", "(null)"},
        {"towad.wad\\x", "(null)"}, {"gone.wad\\x", "(null)"},
    };
    for (const char* when : {"not listed", "listed"}) {
        if (std::string(when) == "listed") {
            ASSERT_FALSE(Find("*.*", kDosAttrDirectory).empty());
        }
        for (const auto& c : cases) {
            EXPECT_EQ(ReadDos(c.dosPath), c.content) << c.dosPath << ", " << when;
        }
    }
    char host[4096];
    ASSERT_TRUE(DosToHostPath("GONE.WAD", host, sizeof host));
    EXPECT_EQ(fs::path(host), game_ / "gone.wad");
}

TEST_F(PlatformDosFiles, SearchesShowShortNamesAsDosMatchesThem) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* pattern;
        uint8_t attributes;
        Names names;  // in the order returned
    } cases[] = {
        // In the order of the host names: upper case before lower case.
        {"*.*",
         0,
         {"DOOM2.EXE", "MAPS.WAD", "MAPS~1.WAD", "DOOMV2~1.WAD", "FREEDO~1.WAD", "FREEDO~2.WAD",
          "MYWAD~1.WAD"}},
        {"*.*",
         kDosAttrDirectory,
         {".", "..", "DOOM2.EXE", "MAPS.WAD", "MAPS~1.WAD", "WADS", "DOOMV2~1.WAD", "FREEDO~1.WAD",
          "FREEDO~2.WAD", "MYWAD~1.WAD"}},
        {"*.*",
         kDosAttrHidden,
         {"HIDDEN~1", "DOOM2.EXE", "MAPS.WAD", "MAPS~1.WAD", "DOOMV2~1.WAD", "FREEDO~1.WAD",
          "FREEDO~2.WAD", "MYWAD~1.WAD"}},
        {"*", kDosAttrDirectory, {".", "..", "WADS"}},  // "*" alone: no extension
        {"maps.*", 0, {"MAPS.WAD"}},
        {"MAPS*.WAD", 0, {"MAPS.WAD", "MAPS~1.WAD"}},
        {"FREEDO~?.WAD", 0, {"FREEDO~1.WAD", "FREEDO~2.WAD"}},
        {"????.WAD", 0, {"MAPS.WAD"}},
        {"*.EXE", kDosAttrDirectory, {"DOOM2.EXE"}},
        {"WADS", kDosAttrDirectory, {"WADS"}},
        {"WADS", 0, {}},
        {"wads\\*.*", kDosAttrDirectory, {".", "..", "SUB"}},
        {"C:\\*.*", kDosAttrDirectory, {"E", "GAME"}},  // a root has no "." and ".."
        {"E:*.*", kDosAttrDirectory, {"GAMES"}},
        {"\\GAME\\WADS\\SUB\\*.WAD", 0, {"X.WAD"}},
        {"F:\\*.*", kDosAttrDirectory, {}},
        {"NOSUCH\\*.*", kDosAttrDirectory, {}},
        {"WADS\\", kDosAttrDirectory, {}},
        {"", kDosAttrDirectory, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.pattern, c.attributes), c.names) << c.pattern;
    }
    // Aliases do not move between searches.
    EXPECT_EQ(Find("*.*", 0), Find("*.*", 0));
}

TEST_F(PlatformDosFiles, SearchReportsAttributeAndSizeAndClosesSafely) {
    DosFindState state{};
    ASSERT_EQ(DosFindFirst("FREEDO~2.WAD", 0, &state), 0);
    EXPECT_EQ(state.found.size, 6u);
    EXPECT_EQ(state.found.attribute, 0);
    EXPECT_NE(DosFindNext(&state), 0);
    EXPECT_EQ(state.handle, nullptr);
    EXPECT_NE(DosFindNext(&state), 0);  // after the end: still nothing, no crash

    ASSERT_EQ(DosFindFirst("W*", kDosAttrDirectory, &state), 0);
    EXPECT_STREQ(state.found.name, "WADS");
    EXPECT_EQ(state.found.attribute, kDosAttrDirectory);
    DosFindClose(&state);
    EXPECT_EQ(state.handle, nullptr);
    DosFindClose(&state);

    // A handle that is not one of ours is never freed or followed.
    int dummy = 0;
    state.handle = &dummy;
    EXPECT_NE(DosFindNext(&state), 0);
    state.handle = &dummy;
    EXPECT_EQ(DosFindFirst("MAPS.WAD", 0, &state), 0);
    DosFindClose(&state);
    EXPECT_NE(DosFindFirst("*.*", 0, nullptr), 0);
}

TEST_F(PlatformDosFiles, CreatesWithTheGivenSpellingOrReusesAMatch) {
    FILE* f = DosOpen("NewFile.Txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    DosClose(f);
    EXPECT_EQ(ReadText(game_ / "NewFile.Txt"), "new");

    f = DosOpen("doom2.EXE", "wb");
    ASSERT_NE(f, nullptr);
    fputs("rewritten", f);
    DosClose(f);
    EXPECT_EQ(ReadText(game_ / "DOOM2.exe"), "rewritten");
    EXPECT_FALSE(fs::exists(game_ / "doom2.EXE"));

    f = DosOpen("wads\\sub\\Y.WAD", "ab");
    ASSERT_NE(f, nullptr);
    DosClose(f);
    EXPECT_TRUE(fs::exists(game_ / "WADS" / "sub" / "Y.WAD"));
    EXPECT_EQ(DosOpen("NOSUCH\\Y.WAD", "wb"), nullptr);
    EXPECT_EQ(DosOpen("WADS", "wb"), nullptr);
    EXPECT_EQ(DosOpen("F:\\Y.WAD", "wb"), nullptr);

    char host[4096];
    ASSERT_TRUE(DosToHostPath("c:\\GAME\\wads\\New.Wad", host, sizeof host));
    EXPECT_EQ(fs::path(host), game_ / "WADS" / "New.Wad");
    ASSERT_TRUE(DosToHostPath("MYWAD~1.WAD", host, sizeof host));
    EXPECT_EQ(fs::path(host), game_ / "my wad.wad");
    EXPECT_FALSE(DosToHostPath("MYWAD~1.WAD", host, 10));  // does not fit
    EXPECT_FALSE(DosToHostPath("F:\\X", host, sizeof host));
}

// The path a game can be given for a file whose names hold blanks: each name as a search
// shows it, the rest of the path as written; nothing for what is not there.
TEST_F(PlatformDosFiles, ShortPathNamesEachPartAsASearchShowsIt) {
    WriteText(game_ / "my wads" / "Big Maps.wad", "in a spaced folder");
    WriteText(root_ / "e" / "Odd Dir" / "x.wad", "drive e");
    struct Case {
        const char* dosPath;
        const char* shortPath;  // null when there is none
    } cases[] = {
        {"my wads\\Big Maps.wad", "MYWADS~1\\BIGMAP~1.WAD"},
        {"C:\\game\\my wads\\x\\..\\..\\my wad.wad", nullptr},  // no folder x
        {"C:\\game\\my wads\\.\\..\\my wad.wad", "C:\\GAME\\MYWADS~1\\.\\..\\MYWAD~1.WAD"},
        {"\\GAME\\WADS/sub\\x.wad", "\\GAME\\WADS/SUB\\X.WAD"},
        {"e:odd dir\\X.WAD", "e:ODDDIR~1\\X.WAD"},
        {"MYWADS~1", "MYWADS~1"},
        {"my wads\\", "MYWADS~1\\"},
        {"my wads\\missing.wad", nullptr},
        {"F:\\X.WAD", nullptr},
    };
    for (const Case& c : cases) {
        char text[4096];
        bool found = DosShortPath(c.dosPath, text, sizeof text);
        EXPECT_EQ(found, c.shortPath != nullptr) << c.dosPath;
        if (found && c.shortPath != nullptr) {
            EXPECT_STREQ(text, c.shortPath) << c.dosPath;
            char host[4096];
            ASSERT_TRUE(DosToHostPath(text, host, sizeof host)) << text;
            ASSERT_TRUE(DosToHostPath(c.dosPath, text, sizeof text));
            EXPECT_STREQ(host, text) << c.dosPath;  // the same file
        }
    }
    char text[4096];
    EXPECT_FALSE(DosShortPath("my wads\\Big Maps.wad", text, 21));  // does not fit
}

// The name a path's file has on the host, whichever name the path reaches it by, as CP437
// text for the screen; a search gives the same name.
TEST_F(PlatformDosFiles, HostNameOfAPathIsTheHostsOwnInCodePage437) {
    WriteText(game_ / "my wads" / "Big Maps.wad", "long");
    WriteText(game_ / "my wads" / "short.wad", "short");
    WriteText(game_ / "my wads" / "Caf\xC3\xA9 \xE2\x82\xAC \xFF.wad", "utf-8 and not");
    struct Case {
        const char* dosPath;
        const char* name;  // null when there is none
    } cases[] = {
        {"MYWADS~1\\BIGMAP~1.WAD", "Big Maps.wad"},
        {"my wads\\big maps.WAD", "Big Maps.wad"},
        {"MYWADS~1\\SHORT.WAD", "short.wad"},
        {"C:\\GAME\\MYWADS~1", "my wads"},
        // e-acute is in the code page, the euro sign is not, 0xFF begins no UTF-8 character.
        {"MYWADS~1\\CAF___~1.WAD", "Caf\x82 ? ?.wad"},
        {"MYWADS~1\\GONE.WAD", nullptr},
        {"C:\\", nullptr},
        {"F:\\X.WAD", nullptr},
    };
    for (const Case& c : cases) {
        char name[256];
        const bool found = DosHostName(c.dosPath, name, sizeof name);
        EXPECT_EQ(found, c.name != nullptr) << c.dosPath;
        if (found && c.name != nullptr) {
            EXPECT_STREQ(name, c.name) << c.dosPath;
        }
    }
    char name[256];
    EXPECT_FALSE(DosHostName("MYWADS~1\\BIGMAP~1.WAD", name, 12));  // does not fit
    DosFindState find = {};
    ASSERT_EQ(DosFindFirst("MYWADS~1\\CAF*.*", 0, &find), 0);
    EXPECT_STREQ(find.found.name, "CAF___~1.WAD");
    EXPECT_STREQ(find.found.hostName, "Caf\x82 ? ?.wad");
    DosFindClose(&find);
}

TEST_F(PlatformDosFiles, ReadsAtAnOffsetWithoutMovingTheStream) {
    WriteText(game_ / "LUMPS.WAD", "0123456789");
    FILE* f = DosOpen("LUMPS.WAD", "rb");
    ASSERT_NE(f, nullptr);
    char first[3] = {};
    ASSERT_EQ(std::fread(first, 1, 2, f), 2u);  // the stream has read ahead into its buffer
    struct Case {
        int64_t offset;
        size_t want;
        const char* got;
    } cases[] = {{6, 3, "678"}, {8, 5, "89"}, {10, 1, ""}, {1000, 4, ""}, {-1, 4, ""}};
    for (const Case& c : cases) {
        char buffer[8] = {};
        EXPECT_EQ(std::string(buffer, DosReadAt(f, c.offset, buffer, c.want)), c.got) << c.offset;
    }
    EXPECT_EQ(std::string(first), "01");
    EXPECT_EQ(std::fgetc(f), '2');  // where the stream stood
    EXPECT_EQ(std::ftell(f), 3);
    std::fclose(f);
}

TEST_F(PlatformDosFiles, RemovesAndRenamesThroughTheSameLookup) {
    EXPECT_EQ(DosRemove("maps~1.wad"), 0);
    EXPECT_FALSE(fs::exists(game_ / "Maps.wad"));
    EXPECT_TRUE(fs::exists(game_ / "MAPS.WAD"));
    EXPECT_NE(DosRemove("maps~1.wad"), 0);
    EXPECT_NE(DosRemove("WADS"), 0);

    // Renaming onto an existing file replaces it: one file, the new content, old spelling.
    WriteText(game_ / "fragdock.ini", "old");
    WriteText(game_ / "tempfile.$01", "new");
    EXPECT_EQ(DosRename("TEMPFILE.$01", "FRAGDOCK.INI"), 0);
    EXPECT_EQ(ReadText(game_ / "fragdock.ini"), "new");
    EXPECT_FALSE(fs::exists(game_ / "tempfile.$01"));
    EXPECT_FALSE(fs::exists(game_ / "FRAGDOCK.INI"));

    EXPECT_EQ(DosRename("fragdock.ini", "WADS\\Moved.ini"), 0);
    EXPECT_EQ(ReadText(game_ / "WADS" / "Moved.ini"), "new");
    EXPECT_NE(DosRename("NOSUCH.INI", "X.INI"), 0);
    EXPECT_NE(DosRename("MAPS.WAD", "WADS"), 0);  // not over a folder
    EXPECT_EQ(ReadText(game_ / "MAPS.WAD"), "upper");
}

TEST_F(PlatformDosFiles, ReplacementKeepsTheOldFileUntilItIsComplete) {
    WriteText(game_ / "modem.cfg", "old");
    fs::permissions(game_ / "modem.cfg", fs::perms(0640));
    FILE* f = DosOpenReplace("MODEM.CFG", "wb");
    ASSERT_NE(f, nullptr);
    fputs("new content", f);
    fflush(f);
    EXPECT_EQ(ReadText(game_ / "modem.cfg"), "old");
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_EQ(ReadText(game_ / "modem.cfg"), "new content");
    EXPECT_EQ(fs::status(game_ / "modem.cfg").permissions(), fs::perms(0640));

    f = DosOpenReplace("Fresh.ini", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DosClose(f), 0);
    EXPECT_TRUE(fs::exists(game_ / "Fresh.ini"));

    // A stream whose writing failed is thrown away and the old file stays.
    f = DosOpenReplace("modem.cfg", "wb");
    ASSERT_NE(f, nullptr);
    fputs("partial", f);
    fgetc(f);  // reading a write-only stream sets its error flag
    EXPECT_NE(DosClose(f), 0);
    EXPECT_EQ(ReadText(game_ / "modem.cfg"), "new content");

    EXPECT_EQ(DosOpenReplace("NOSUCH\\X.CFG", "wb"), nullptr);
    EXPECT_EQ(DosOpenReplace("modem.cfg", "rb"), nullptr);
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(game_)) {
        leftovers += e.path().filename().string().find("modem.cfg.") != std::string::npos;
    }
    EXPECT_EQ(leftovers, 0);
}

// A host path as the DOS path that opens the same file: the drive holding it most closely,
// aliases for long names; nothing for a path no drive holds or that names nothing.
TEST_F(PlatformDosFiles, HostPathsAsDosPaths) {
    WriteText(game_ / "my wads" / "Scythe 2 (v1.3).wad", "scythe");
    const std::string root = root_.string();
    const std::string home = (game_ / "my wads").string();
    SaveEnv("HOME", home.c_str());
    struct Case {
        std::string host;
        const char* dos;  // null when there is none
    } cases[] = {
        {root + "/game/my wads/Scythe 2 (v1.3).wad", "C:\\GAME\\MYWADS~1\\SCYTHE~1.WAD"},
        {root + "/game//my wads/../MAPS.WAD", "C:\\GAME\\MAPS.WAD"},
        {root + "/e/GAMES/Doom/E1.WAD", "E:\\GAMES\\DOOM\\E1.WAD"},  // E: is the closer drive
        {root + "/e", "E:\\"},
        {"~/Scythe 2 (v1.3).wad", "C:\\GAME\\MYWADS~1\\SCYTHE~1.WAD"},
        {root + "/game/missing.wad", nullptr},
        {"/", nullptr},              // above every drive
        {"game/MAPS.WAD", nullptr},  // not a host path
    };
    for (const Case& c : cases) {
        char text[4096];
        const bool found = HostToDosPath(c.host.c_str(), text, sizeof text);
        EXPECT_EQ(found, c.dos != nullptr) << c.host;
        if (found && c.dos != nullptr) {
            EXPECT_STREQ(text, c.dos) << c.host;
        }
    }
    char text[8];
    EXPECT_FALSE(HostToDosPath((root + "/game/MAPS.WAD").c_str(), text, sizeof text));
}

TEST_F(PlatformDosFiles, DrivesAndTheCurrentDirectory) {
    char text[4096];
    ASSERT_TRUE(DosCurrentDirectory(text, sizeof text));
    EXPECT_STREQ(text, "C:\\GAME");
    EXPECT_EQ(DosCurrentDrive(), 'C');

    // A longer drive holding the game directory wins; long folder names show as aliases.
    fs::create_directories(root_ / "game" / "Long Folder Name");
    fs::current_path(root_ / "game" / "Long Folder Name");
    setenv("FRAGDOCK_DRIVE_G", game_.c_str(), 1);
    ASSERT_TRUE(DosCurrentDirectory(text, sizeof text));
    EXPECT_STREQ(text, "G:\\LONGFO~1");
    EXPECT_FALSE(DosCurrentDirectory(text, 5));
    unsetenv("FRAGDOCK_DRIVE_G");
    ASSERT_TRUE(DosCurrentDirectory(text, sizeof text));
    EXPECT_STREQ(text, "C:\\GAME\\LONGFO~1");

    unsetenv("FRAGDOCK_DRIVE_C");
    ASSERT_TRUE(DosDriveRoot('c', text, sizeof text));
    EXPECT_STREQ(text, "/");
    setenv("FRAGDOCK_DRIVE_D", "", 1);
    EXPECT_FALSE(DosDriveRoot('D', text, sizeof text));
    setenv("FRAGDOCK_DRIVE_E", (root_ / "missing").c_str(), 1);
    EXPECT_FALSE(DosDriveRoot('E', text, sizeof text));
    EXPECT_FALSE(DosDriveRoot('1', text, sizeof text));

    struct {
        const char* name;
        bool isShort;
    } names[] = {{"DOOM2.WAD", true},      {"doom2.wad", true},   {"FREEDOOM.WAD", true},
                 {"freedoom2.wad", false}, {"my wad.wad", false}, {"a.b.c", false},
                 {"NAME.", false},         {".", false},          {"", false},
                 {"TEMPFILE.$01", true},   {"ABC.WADX", false},   {"caf\xc3\xa9.wad", false}};
    for (const auto& n : names) {
        EXPECT_EQ(DosIsShortName(n.name), n.isShort) << n.name;
    }
}

}  // namespace
