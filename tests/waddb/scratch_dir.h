// A fresh, empty current directory for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Lets tests use bare names such as "T.DB", which land in the new directory because SetUp makes it
// current. The old path must be read before that switch, as TearDown returns to it.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("fragdock-waddb-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the directory before deleting it; with the error code, a failed removal does not
        // throw.
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static std::vector<uint8_t> ReadAll(const char* name) {
        std::ifstream in(name, std::ios::binary);
        // A file that cannot be opened reads as empty.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::filesystem::path dir_;
    std::filesystem::path old_;
};
