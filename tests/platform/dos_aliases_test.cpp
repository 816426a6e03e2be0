// The DOS names a folder shows stay exactly what they have always been, however the listing
// is computed: short names kept (the first in byte order of a case-only pair), every other
// name the lowest free NAME~N alias in byte order of the host names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/scratch_dir.h"

namespace {

class PlatformDosAliases : public ScratchDirTest {};

// Host name -> the DOS name a search shows for it.
std::map<std::string, std::string> Listing() {
    std::map<std::string, std::string> shown;
    DosFindState state{};
    for (int rc = DosFindFirst("*.*", kDosAttrDirectory | kDosAttrHidden, &state); rc == 0;
         rc = DosFindNext(&state)) {
        char host[4096];
        std::string name = state.found.name;
        // The two folder links have no alias of their own. A name that does not resolve is left
        // out, so its host name is missing from the map and the comparison fails.
        if (name == "." || name == ".." || !DosToHostPath(state.found.name, host, sizeof host)) {
            continue;
        }
        std::string path = host;
        // The key is the last part of the host path. Two DOS names that lead to the same file fall
        // into one entry, and the file that lost its name is then missing.
        shown[path.substr(path.rfind('/') + 1)] = name;
    }
    return shown;
}

TEST_F(PlatformDosAliases, EveryNameAsBefore) {
    std::vector<std::string> hosts = {"freedoom bravo.wad",
                                      "freedoom echo.wad",
                                      "FREEDO~1.WAD",
                                      "freedo~3.wad",
                                      "Maps.wad",
                                      "MAPS.WAD",
                                      "maps.WAD",
                                      "a.b.c",
                                      ".hidden",
                                      "..dots",
                                      "trailing.",
                                      "UPPER.TXT",
                                      "upper.txt",
                                      "noextension_long",
                                      "\xc3\xbcnicode.wad",
                                      "x y",
                                      "x  y",
                                      "README",
                                      "readme",
                                      "Sub Folder",
                                      "sub folder 2",
                                      "doom.v2.wad",
                                      "-dash.wad"};
    for (int i = 0; i < 12; i++) {
        hosts.push_back("freedoom level " + std::to_string(i) + ".wad");
    }
    for (const std::string& h : hosts) {
        if (h.find("older") != std::string::npos) {
            std::filesystem::create_directory(h);
        } else {
            WriteFile(h, h);
        }
    }
    const std::map<std::string, std::string> expected = {
        {"-dash.wad", "-DASH.WAD"},
        {"..dots", "DOTS~1"},
        {".hidden", "HIDDEN~1"},
        {"FREEDO~1.WAD", "FREEDO~1.WAD"},
        {"MAPS.WAD", "MAPS.WAD"},
        {"Maps.wad", "MAPS~1.WAD"},
        {"README", "README"},
        {"Sub Folder", "SUBFOL~1"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"a.b.c", "AB~1.C"},
        {"doom.v2.wad", "DOOMV2~1.WAD"},
        {"freedoom bravo.wad", "FREEDO~2.WAD"},
        {"freedoom echo.wad", "FREEDO~4.WAD"},
        {"freedoom level 0.wad", "FREEDO~5.WAD"},
        {"freedoom level 1.wad", "FREEDO~6.WAD"},
        {"freedoom level 10.wad", "FREEDO~7.WAD"},
        {"freedoom level 11.wad", "FREEDO~8.WAD"},
        {"freedoom level 2.wad", "FREEDO~9.WAD"},
        {"freedoom level 3.wad", "FREED~10.WAD"},
        {"freedoom level 4.wad", "FREED~11.WAD"},
        {"freedoom level 5.wad", "FREED~12.WAD"},
        {"freedoom level 6.wad", "FREED~13.WAD"},
        {"freedoom level 7.wad", "FREED~14.WAD"},
        {"freedoom level 8.wad", "FREED~15.WAD"},
        {"freedoom level 9.wad", "FREED~16.WAD"},
        {"freedo~3.wad", "FREEDO~3.WAD"},
        {"maps.WAD", "MAPS~2.WAD"},
        {"noextension_long", "NOEXTE~1"},
        {"readme", "README~1"},
        {"sub folder 2", "SUBFOL~2"},
        {"trailing.", "TRAILI~1"},
        {"upper.txt", "UPPER~1.TXT"},
        {"x  y", "XY~1"},
        {"x y", "XY~2"},
        {"\xc3\xbc"
         "nicode.wad",
         "__NICO~1.WAD"},
    };
    EXPECT_EQ(Listing(), expected);

    // Names in another case find the first match in byte order, aliases their own file.
    const char* const lookups[][2] = {
        {"maps.wad", "MAPS.WAD"},
        {"MAPS~2.WAD", "maps.WAD"},
        {"FREEDOOM ECHO.WAD", "freedoom echo.wad"},
        {"Upper.Txt", "UPPER.TXT"},
        {"freed~16.wad", "freedoom level 9.wad"},
        {"README~1", "readme"},
        {"SUBFOL~1\\", "Sub Folder"},
    };
    for (const auto& [dos, host] : lookups) {
        char path[4096];
        ASSERT_TRUE(DosToHostPath(dos, path, sizeof path)) << dos;
        EXPECT_EQ(std::filesystem::path(path).filename(), host) << dos;
    }
}

TEST_F(PlatformDosAliases, ListingFollowsEveryChangeOfTheFolderAtOnce) {
    for (const char* h : {"freedoom bravo.wad", "freedoom echo.wad", "x y"}) {
        WriteFile(h, h);
    }
    EXPECT_EQ(Listing(), (std::map<std::string, std::string>{{"freedoom bravo.wad", "FREEDO~1.WAD"},
                                                             {"freedoom echo.wad", "FREEDO~2.WAD"},
                                                             {"x y", "XY~1"}}));
    // Changed right after the listing, in the same tick of the clock.
    std::filesystem::remove("freedoom bravo.wad");
    std::filesystem::remove("x y");
    std::filesystem::create_directory("x y");
    WriteFile("new long name.txt", "");
    EXPECT_EQ(Listing(), (std::map<std::string, std::string>{{"freedoom echo.wad", "FREEDO~1.WAD"},
                                                             {"new long name.txt", "NEWLON~1.TXT"},
                                                             {"x y", "XY~1"}}));
    DosFindState state{};
    ASSERT_EQ(DosFindFirst("XY~1", kDosAttrDirectory, &state), 0);
    EXPECT_EQ(state.found.attribute, kDosAttrDirectory);
    DosFindClose(&state);
    EXPECT_EQ(DosRename("FREEDO~1.WAD", "renamed long.wad"), 0);
    EXPECT_EQ(Listing(), (std::map<std::string, std::string>{{"new long name.txt", "NEWLON~1.TXT"},
                                                             {"renamed long.wad", "RENAME~1.WAD"},
                                                             {"x y", "XY~1"}}));
}

TEST_F(PlatformDosAliases, ChangeWithinOneTickOfTheClockIsSeenToo) {
    // A coarse clock gives two changes close together the same time: the folder's time is
    // put back after the change, as such a clock would have left it.
    WriteFile("first long name.txt", "");
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
    EXPECT_EQ(Listing(),
              (std::map<std::string, std::string>{{"first long name.txt", "FIRSTL~1.TXT"}}));
    WriteFile("first long name 2.txt", "");
    ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
    EXPECT_EQ(Listing(),
              (std::map<std::string, std::string>{{"first long name 2.txt", "FIRSTL~1.TXT"},
                                                  {"first long name.txt", "FIRSTL~2.TXT"}}));

    // The same names, but one is a folder now.
    std::filesystem::remove("first long name.txt");
    std::filesystem::create_directory("first long name.txt");
    ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
    DosFindState state{};
    ASSERT_EQ(DosFindFirst("FIRSTL~2.TXT", kDosAttrDirectory, &state), 0);
    EXPECT_EQ(state.found.attribute, kDosAttrDirectory);
    DosFindClose(&state);
}

}  // namespace
