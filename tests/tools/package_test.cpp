// The Debian package: built from this build, it holds the four programs with a manual page
// each, the shipped files, the desktop entry and icon, depends on the libraries the programs
// link, and once unpacked its fragdock-port makes a game directory from the package's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/host_shell.h"

namespace fs = std::filesystem;

namespace {

class ToolsPackage : public HostFolderTest {
protected:
    void SetUp() override {
        if (RunShell("/tmp", "/tmp", "command -v dpkg-deb && command -v dpkg-shlibdeps").status !=
            0) {
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed";
        }
        MakeRoot("package");
        // The package is made in its own folder: a .deb of an earlier test is never read.
        RunResult made =
            RunShell(root_, root_,
                     FRAGDOCK_SOURCE_DIR "/scripts/make-deb.sh " FRAGDOCK_BINARY_DIR " " +
                         ShellQuoted(root_.string()));
        ASSERT_EQ(made.status, 0) << made.err;
        deb_ = made.out.substr(0, made.out.find('\n'));
        ASSERT_TRUE(fs::exists(deb_)) << "make-deb.sh named " << deb_;
    }

    std::string Field(const std::string& name) {
        return RunShell(root_, root_, "dpkg-deb -f " + ShellQuoted(deb_) + " " + name).out;
    }

    std::string deb_;
};

TEST_F(ToolsPackage, HoldsTheProgramsTheirPagesAndWhatTheyNeed) {
    EXPECT_EQ(Field("Package"), "fragdock\n");
    EXPECT_NE(Field("Depends").find("libsdl2"), std::string::npos) << Field("Depends");
    EXPECT_NE(Field("Depends").find("libfluidsynth"), std::string::npos) << Field("Depends");
    EXPECT_NE(Field("Depends").find("libzip"), std::string::npos) << Field("Depends");
    EXPECT_NE(Field("Recommends").find("chocolate-doom"), std::string::npos);

    const std::string listing = RunShell(root_, root_, "dpkg-deb -c " + ShellQuoted(deb_)).out;
    for (const char* program :
         {"fragdock", "fragdock-session", "fragdock-port", "fragdock-command"}) {
        EXPECT_NE(listing.find(std::string("./usr/bin/") + program + "\n"), std::string::npos)
            << program;
        EXPECT_NE(listing.find(std::string("./usr/share/man/man6/") + program + ".6.gz\n"),
                  std::string::npos)
            << program << "'s manual page";
    }
    for (const char* file : {"./usr/share/fragdock/FRAGDOCK.TXT", "./usr/share/fragdock/modem.str",
                             "./usr/share/applications/fragdock.desktop",
                             "./usr/share/icons/hicolor/64x64/apps/fragdock.png"}) {
        EXPECT_NE(listing.find(std::string(file) + "\n"), std::string::npos) << file;
    }
    // Every file belongs to root, as apt installs it.
    EXPECT_EQ(
        RunShell(root_, root_, "dpkg-deb -c " + ShellQuoted(deb_) + " | grep -v ' root/root '").out,
        "");

    // The entry starts the installed session.
    const fs::path unpacked = root_ / "unpacked";
    ASSERT_EQ(RunShell(root_, root_,
                       "dpkg-deb -x " + ShellQuoted(deb_) + " " + ShellQuoted(unpacked.string()))
                  .status,
              0);
    EXPECT_NE(ReadFile(unpacked / "usr/share/applications/fragdock.desktop")
                  .find("/usr/bin/fragdock-session"),
              std::string::npos);
}

TEST_F(ToolsPackage, UnpackedPortToolMakesAGameDirectoryFromThePackagesFiles) {
    const fs::path unpacked = root_ / "unpacked";
    ASSERT_EQ(RunShell(root_, root_,
                       "dpkg-deb -x " + ShellQuoted(deb_) + " " + ShellQuoted(unpacked.string()))
                  .status,
              0);
    WriteHostFile(bin_ / "chocolate-doom", kEchoScript, true);
    WriteHostFile(bin_ / "chocolate-doom-setup", kEchoScript, true);
    WriteHostFile(root_ / "wads" / "doom2.wad", "IWAD");
    fs::create_directories(game_);
    RunResult r = RunShell(root_, root_,
                           "FRAGDOCK_PORT_PATH=" + ShellQuoted(bin_.string()) +
                               " FRAGDOCK_WAD_PATH=" + ShellQuoted((root_ / "wads").string()) +
                               " " + ShellQuoted((unpacked / "usr/bin/fragdock-port").string()) +
                               " " + ShellQuoted(game_.string()) + " chocolate-doom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(game_ / "FRAGDOCK.TXT"),
              ReadFile(unpacked / "usr/share/fragdock/FRAGDOCK.TXT"));
    EXPECT_TRUE(fs::exists(game_ / "DOOM2.EXE"));
    RunResult version = RunShell(
        root_, root_, ShellQuoted((unpacked / "usr/bin/fragdock").string()) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("Fragdock"), std::string::npos) << version.out;
}

}  // namespace
