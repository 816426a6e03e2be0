// The installed source ports' game directories, and fragdock started in one in the background,
// as the tests of the real ports set them up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/host_shell.h"

inline constexpr const char* kRealPortGames = "/usr/games";
inline constexpr const char* kRealPortFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// True, and a test failure, when `port` is not installed in kRealPortGames.
inline bool RealPortMissing(const std::string& port) {
    if (std::filesystem::exists(std::string(kRealPortGames) + "/" + port)) {
        return false;
    }
    ADD_FAILURE() << port << " is not installed (scripts/install-deps.sh installs it)";
    return true;
}

// Makes `dir` a game directory of Freedoom's DOOM II data for `port` with fragdock-port (the
// README's step), its output in `root`.
inline RunResult MakeRealPortDir(const std::string& root, const std::string& dir,
                                 const std::string& port) {
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(kRealPortFreedoom2, dir + "/freedoom2.wad");
    return RunShell(root, dir,
                    "FRAGDOCK_PORT_PATH=" + std::string(kRealPortGames) + " " +
                        FRAGDOCK_BINARY_DIR "/fragdock-port . " + port);
}

// The shell line that starts fragdock in `dir` in the background ($pid): headless, on the script
// file `script`, with SDL's dummy drivers and HOME `home`; `output` redirects its output, and
// `wrapper` ("setsid ") goes before it.
inline std::string StartFragdockLine(const std::string& dir, const std::string& script,
                                     const std::string& home, const std::string& output,
                                     const std::string& wrapper = "") {
    return "(cd " + ShellQuoted(dir) +
           " && FRAGDOCK_VIDEO=headless FRAGDOCK_SCRIPT=" + ShellQuoted(script) +
           " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + ShellQuoted(home) + " exec " +
           wrapper + FRAGDOCK_BINARY_DIR "/fragdock </dev/null " + output + ") & pid=$!\n";
}

// The shell lines that end the fragdock started by StartFragdockLine with "setsid ", and
// whatever it started: TERM, and after 10 s KILL to its process group, since a port that missed
// the signal in its start-up must not hold the test. The group is named as a negative pid, not
// after "--": the shell is dash, whose kill takes "--" for a pid and sends nothing.
inline std::string EndFragdockLine() {
    return "kill -TERM $pid 2>/dev/null\n"
           "i=0; while [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i + 1)); "
           "done\n"
           "kill -KILL -$pid $pid 2>/dev/null; wait $pid; echo status $?\n";
}

// The shell line that adds the command line of each process running in `dir` to the file
// `seen` (shell-quoted), a line each.
inline std::string NoteCommandLinesLine(const std::string& dir, const std::string& seen) {
    return "  for p in /proc/[0-9]*; do [ \"$(readlink $p/cwd)\" = " + ShellQuoted(dir) +
           " ] && { tr '\\0' ' ' <$p/cmdline; echo; } >>" + seen + "; done 2>/dev/null\n";
}
