// Shared by the game-data and file-requester tests: a scratch game directory as the current
// directory, a fresh screen, pixel reads, and comparing a mid-dialog shot with a golden file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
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

inline int PixelAt(int x, int y) {
    const VideoMemory& v = Video();
    const int offset = y * kPlaneRowBytes + x / 8;
    const int bit = 0x80 >> (x & 7);
    int c = 0;
    for (int p = 0; p < 4; p++) {
        if (v.planes[p][offset] & bit) {
            c |= 1 << p;
        }
    }
    return c;
}

// Mode 0x12 cleared to the face colour, fonts ready, mouse reset, no script.
inline void FreshScreen() {
    PlatformUseScript(nullptr);
    PlatformSetMode(0x12);
    SetScreenSize(0x12);
    InitSystemFont();
    InitMouse();
    FillRect(0, 0, ScreenWidth - 1, ScreenHeight - 1, 7);
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shot that the input script wrote while a dialog was open, against
// tests/golden/NAME.png. Both come from the same PNG writer, so equal pictures are equal
// files. A missing reference is written from the shot (and fails until a person has looked
// at it); a difference leaves NAME-ACTUAL.png beside the reference.
inline ::testing::AssertionResult ShotMatchesGolden(const fs::path& shot, const char* name) {
    fs::path dir = fs::path(FRAGDOCK_SOURCE_DIR) / "tests" / "golden";
    fs::path reference = dir / (std::string(name) + ".png");
    fs::path actual = dir / (std::string(name) + "-ACTUAL.png");
    if (!fs::exists(shot)) {
        return ::testing::AssertionFailure() << "the script wrote no shot " << shot;
    }
    if (!fs::exists(reference)) {
        fs::copy_file(shot, reference);
        return ::testing::AssertionFailure()
               << "no reference picture: wrote " << reference << "; look at it and commit it";
    }
    if (ReadAll(shot) == ReadAll(reference)) {
        fs::remove(actual);
        return ::testing::AssertionSuccess();
    }
    fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
    return ::testing::AssertionFailure()
           << "shot differs from " << reference << "; wrote " << actual;
}

}  // namespace game_data_test
