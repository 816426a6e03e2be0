// The install rules: the programs, the shipped files, the icon and the desktop entry land under
// the prefix (staged under DESTDIR), and the entry, read as a desktop would read it, starts the
// installed session in the game directory the player chose once.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/host_shell.h"

namespace {

namespace fs = std::filesystem;

// Installs this build under `prefix`, staged under `destdir` unless it is empty.
RunResult Install(const std::string& scratch, const std::string& prefix,
                  const std::string& destdir) {
    return RunShell(scratch, scratch,
                    (destdir.empty() ? "" : "DESTDIR=" + ShellQuoted(destdir) + " ") +
                        "cmake --install " + ShellQuoted(FRAGDOCK_BINARY_DIR) + " --prefix " +
                        ShellQuoted(prefix));
}

// The value of `key` in a desktop entry, with the string escapes of the format undone.
std::string EntryValue(const std::string& entry, const std::string& key) {
    const size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + key.size() + 2;
    const std::string raw = entry.substr(start, entry.find('\n', start) - start);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const char c = raw[++i];
            value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            value += raw[i];
        }
    }
    return value;
}

// An Exec value split into arguments by the format's quoting rules.
std::vector<std::string> ExecArguments(const std::string& exec) {
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && std::strchr("\"`$\\", exec[i + 1])) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (any) {
                args.push_back(current);
            }
            current.clear();
            any = false;
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) {
        args.push_back(current);
    }
    return args;
}

bool PngSize(const std::string& path, unsigned* width, unsigned* height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    *width = image.width;
    *height = image.height;
    png_image_free(&image);
    return true;
}

TEST(ToolsInstall, StagedUnderDestdirInTheLayoutTheToolsExpect) {
    const std::string scratch = MakeScratchDir("install-staged");
    const RunResult r = Install(scratch, "/usr/local", scratch + "/stage");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string root = scratch + "/stage/usr/local";
    for (const char* program :
         {"fragdock", "fragdock-session", "fragdock-port", "fragdock-command"}) {
        EXPECT_EQ(access((root + "/bin/" + program).c_str(), X_OK), 0) << program;
    }
    EXPECT_FALSE(FileExists(root + "/bin/fragdock-mkassets"));
    // Every shipped file, byte for byte, and nothing else.
    size_t shipped = 0;
    for (const auto& e : fs::directory_iterator(FRAGDOCK_SOURCE_DIR "/assets")) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(ReadFile(root + "/share/fragdock/" + name), ReadFile(e.path().string())) << name;
        ++shipped;
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(root + "/share/fragdock"),
                                                fs::directory_iterator())),
              shipped);
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(PngSize(root + "/share/icons/hicolor/64x64/apps/fragdock.png", &width, &height));
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    const std::string entry = ReadFile(root + "/share/applications/fragdock.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_EQ(EntryValue(entry, "Icon"), "fragdock");
    // The entry names the session where it runs once installed, not where it was staged.
    const std::vector<std::string> exec = ExecArguments(EntryValue(entry, "Exec"));
    ASSERT_EQ(exec.size(), 3u) << EntryValue(entry, "Exec");
    EXPECT_NE(exec[2].find("exec \"/usr/local/bin/fragdock-session\""), std::string::npos)
        << exec[2];
}

// The entry's command, run as a desktop runs it, starts the installed session and through it
// the installed fragdock in the folder named in the player's configuration.
TEST(ToolsInstall, DesktopEntryStartsTheSessionInTheChosenGameDirectory) {
    const std::string scratch = MakeScratchDir("install-entry");
    const std::string prefix = scratch + "/my prefix";
    ASSERT_EQ(Install(scratch, prefix, "").status, 0);
    const std::string game = scratch + "/my games/doom2";
    fs::create_directories(game);
    WriteHostFile(game + "/DOOM2.EXE", "");
    WriteHostFile(scratch + "/home/.config/fragdock/game-dir", game + "\n");
    // The music set-up of a first start (it writes fragdock.cfg where fragdock runs), the
    // splash, the quit.
    WriteHostFile(scratch + "/script", "key Enter\nkey 32\nkey Esc\nkey Enter\nwait 5000\n");
    const std::vector<std::string> exec = ExecArguments(
        EntryValue(ReadFile(prefix + "/share/applications/fragdock.desktop"), "Exec"));
    ASSERT_EQ(exec.size(), 3u);
    ASSERT_EQ(exec[0], "sh");
    const RunResult r =
        RunShell(scratch, scratch,
                 "env -u XDG_CONFIG_HOME HOME=" + ShellQuoted(scratch + "/home") +
                     " FRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=" +
                     ShellQuoted(scratch + "/script") + " PATH=/usr/bin:/bin timeout 60 " +
                     ShellQuoted(exec[0]) + " " + ShellQuoted(exec[1]) + " " +
                     ShellQuoted(exec[2]) + " </dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(game + "/fragdock.cfg").find("DEVICE=0"), std::string::npos) << r.err;
}

// What names no folder to play in is refused before anything starts, with a message a desktop
// shows (a notification when notify-send is there, else standard error only): never a start in
// whatever folder the desktop runs the entry in.
TEST(ToolsInstall, DesktopEntryRefusesWhatNamesNoFolder) {
    const std::string scratch = MakeScratchDir("install-refused");
    const std::string prefix = scratch + "/prefix";
    ASSERT_EQ(Install(scratch, prefix, "").status, 0);
    const std::string game = scratch + "/games/doom2";
    fs::create_directories(game);
    WriteHostFile(scratch + "/a file", "");
    // A desktop's own notification program, and a PATH with none.
    WriteHostFile(scratch + "/notifying/notify-send",
                  "#!/bin/sh\nprintf '%s|' \"$@\" >>" + ShellQuoted(scratch + "/notified") + "\n",
                  true);
    fs::create_directories(scratch + "/bare");
    fs::create_symlink("/bin/cat", scratch + "/bare/cat");
    const std::vector<std::string> exec = ExecArguments(
        EntryValue(ReadFile(prefix + "/share/applications/fragdock.desktop"), "Exec"));
    ASSERT_EQ(exec.size(), 3u);
    const std::string file = scratch + "/home/.config/fragdock/game-dir";
    const std::string said = file +
                             " names no folder: write the full path of the game directory "
                             "there, on one line";
    const struct {
        const char* name;
        std::string content;  // of game-dir; "-" alone: no such file
        bool notifying;       // notify-send on the PATH
    } cases[] = {
        {"empty", "", true},
        {"dash", "-\n", true},
        {"crlf", game + "\r\n", true},
        {"tilde", "~/games/doom2\n", true},
        {"relative", "games/doom2\n", true},
        {"two lines", game + "\n" + game + "\n", true},
        {"missing folder", scratch + "/games/doom\n", true},
        {"a file", scratch + "/a file\n", true},
        {"no game-dir file", "-", true},
        {"no notification program", "", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(scratch + "/home");
        fs::create_directories(scratch + "/home");
        fs::remove(scratch + "/notified");
        if (c.content != "-") {
            WriteHostFile(file, c.content);
        }
        // Where a desktop runs its entries: the home folder, with games below it.
        fs::copy(scratch + "/games", scratch + "/home/games", fs::copy_options::recursive);
        const std::string path =
            std::string(c.notifying ? scratch + "/notifying:" : "") + scratch + "/bare";
        const RunResult r = RunShell(
            scratch, scratch + "/home",
            "env -u XDG_CONFIG_HOME HOME=" + ShellQuoted(scratch + "/home") +
                " FRAGDOCK_VIDEO=headless SDL_AUDIODRIVER=dummy FRAGDOCK_SCRIPT=/nonexistent "
                "PATH=" +
                ShellQuoted(path) + " /usr/bin/timeout 60 /bin/sh " + ShellQuoted(exec[1]) + " " +
                ShellQuoted(exec[2]) + " </dev/null");
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "Fragdock: " + said + "\n") << c.name;
        EXPECT_EQ(ReadFile(scratch + "/notified"), c.notifying ? "--|Fragdock|" + said + "|" : "")
            << c.name;
        EXPECT_FALSE(FileExists(scratch + "/home/fragdock.cfg")) << c.name;
        EXPECT_FALSE(FileExists(scratch + "/home/games/doom2/fragdock.cfg")) << c.name;
    }
}

}  // namespace
