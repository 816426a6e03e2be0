// Shared by the game-data and file-requester tests: a scratch game directory as the current
// directory, a fresh screen and pixel reads.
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
#include "tests/support/screen.h"
#include "toolkit/font.h"
#include "toolkit/input.h"
#include "toolkit/video.h"

namespace game_data_test {

namespace fs = std::filesystem;

// A fresh directory FRAGDOCK_BINARY_DIR/test-scratch/NAME, made the current directory (the
// game directory of the DOS view) until the object goes away.
class ScratchGame {
public:
    explicit ScratchGame(const std::string& name)
        : dir_(fs::path(FRAGDOCK_BINARY_DIR) / "test-scratch" / name),
          previous_(fs::current_path()) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    ~ScratchGame() { fs::current_path(previous_); }
    const fs::path& dir() const { return dir_; }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    fs::path dir_;
    fs::path previous_;
};

using ::PixelAt;

// A fresh screen in the face colour.
inline void FreshScreen() {
    ::FreshScreen(7);
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    if (ReadAll(actual) != ReadAll(reference)) {
        return ::testing::AssertionFailure()
               << "the screen differs: compare " << actual << " with " << reference;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace game_data_test
