// Shared by the game-data and file-requester tests: a fresh screen in the face colour, and
// shots of a screen while it is open compared with each other.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace game_data_test {

namespace fs = std::filesystem;

using ::PixelAt;

// A fresh screen in the face colour.
inline void FreshScreen() {
    ::FreshScreen(7);
}

// Script lines before keys meant for a field whose edit starts next: the edit's flush takes
// any key that arrives before it, so the key 1 (which fields ignore) goes first to whatever
// reads, and the release is then observed only by the edit's own polling.
constexpr const char* kBeforeTyping = "key 1\nup\n";

// Runs `show` from a fresh screen with a script that writes the screen to `png` at the poll
// after the lines `before`, then gives `answer` (which closes what is open).
inline void ShootDuring(const std::function<void()>& show, const fs::path& png,
                        const std::string& before, const std::string& answer) {
    FreshScreen();
    fs::remove(png);
    std::string script = before + "shot " + png.string() + "\n" + answer + "key F10\n";
    PlatformUseScript(script.c_str());
    show();
    PlatformUseScript(nullptr);
}

// `show` puts up the very picture `expected` does (a message with the same title, buttons
// and lines, say): both shot as ShootDuring does, `expected` without lines before.
inline ::testing::AssertionResult ShowsSameAs(const std::function<void()>& show,
                                              const std::function<void()>& expected,
                                              const fs::path& dir, const std::string& before = "",
                                              const std::string& answer = "key Esc\n") {
    const fs::path actual = dir / "shown.png";
    const fs::path reference = dir / "expected.png";
    ShootDuring(show, actual, before, answer);
    ShootDuring(expected, reference, "", answer);
    if (!fs::exists(actual) || !fs::exists(reference)) {
        return ::testing::AssertionFailure() << "no shot: nothing polled for input";
    }
    if (ReadFile(actual) != ReadFile(reference)) {
        return ::testing::AssertionFailure()
               << "the screen differs: compare " << actual << " with " << reference;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace game_data_test
