// Fresh scratch directories, inside this build so that builds running the same tests at once
// never share one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"

// A fresh, empty directory FRAGDOCK_BINARY_DIR/test-scratch/NAME (an old one is removed).
inline std::string MakeScratchDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(FRAGDOCK_BINARY_DIR) / "test-scratch" / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

// A fresh scratch directory NAME as the current directory (the game directory of the DOS
// view) while the object lives. What is in it stays for a look until it is made again.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : dir_(MakeScratchDir(name)), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir() { std::filesystem::current_path(previous_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        WriteAll((dir_ / name).string(), bytes);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// A test in a scratch directory of its own, named after the test and removed afterwards.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch_.emplace(std::string("dir-") + info->test_suite_name() + "-" + info->name());
        dir_ = scratch_->dir();
    }
    void TearDown() override {
        scratch_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;

private:
    std::optional<ScratchDir> scratch_;
};
