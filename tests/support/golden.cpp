#include "tests/support/golden.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

// Any PNG as 8-bit RGB.
bool ReadPng(const std::string& path, Picture* picture) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so a
    // damaged or truncated file ends in this cleanup. The null tests come first because png_jmpbuf
    // needs a valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Together these turn palette, grey, low-depth, 16-bit and alpha pictures into three bytes a
    // pixel. They must be requested before png_read_update_info, which makes the row size queried
    // below take them into account.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_packing(png);
    png_read_update_info(png, info);
    picture->width = static_cast<int>(png_get_image_width(png, info));
    picture->height = static_cast<int>(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    // A picture 640 wide must give 1920 bytes a row; the comparison indexes pixels by three bytes
    // with no padding.
    if (rowBytes != static_cast<size_t>(picture->width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    picture->rgb.assign(rowBytes * picture->height, 0);
    for (int y = 0; y < picture->height; ++y) {
        png_read_row(png, &picture->rgb[rowBytes * y], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const char* name) {
    // The screen goes through the same PNG writer as a script's shot, so both read alike.
    std::string flat = name;  // "topic/name" as one file name
    // A slash would point into a subfolder of the build: "menu/main" is captured as
    // golden-menu-main.png.
    for (char& c : flat) {
        c = c == '/' ? '-' : c;
    }
    const std::string scratch = std::string(FRAGDOCK_BINARY_DIR) + "/golden-" + flat + ".png";
    if (!PlatformWriteScreenshot(scratch.c_str())) {
        return ::testing::AssertionFailure() << "cannot capture the screen";
    }
    ::testing::AssertionResult result = MatchesGoldenFile(name, scratch);
    std::remove(scratch.c_str());
    return result;
}

::testing::AssertionResult MatchesGoldenFile(const char* name, const std::string& pngPath) {
    const std::string dir = std::string(FRAGDOCK_SOURCE_DIR) + "/tests/golden/";
    const std::string reference = dir + name + ".png";
    const std::string actualPath = dir + name + "-ACTUAL.png";
    auto copy = [](const std::string& from, const std::string& to) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
        return bool(in) && bool(out);
    };
    Picture actual;
    if (!ReadPng(pngPath, &actual)) {
        return ::testing::AssertionFailure() << "cannot read the picture " << pngPath;
    }
    Picture expected;
    if (!ReadPng(reference, &expected)) {
        if (!copy(pngPath, reference)) {
            return ::testing::AssertionFailure() << "cannot write " << reference;
        }
        return ::testing::AssertionFailure()
               << "no reference picture: wrote " << reference << "; look at it and commit it";
    }
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    // One index serves both pictures, so only equal sizes are compared. Otherwise `differing`
    // stays 0, which is how the message below tells a size mismatch from differing pixels.
    if (actual.width == expected.width && actual.height == expected.height) {
        for (int i = 0; i < actual.width * actual.height; ++i) {
            if (actual.rgb[i * 3] != expected.rgb[i * 3] ||
                actual.rgb[i * 3 + 1] != expected.rgb[i * 3 + 1] ||
                actual.rgb[i * 3 + 2] != expected.rgb[i * 3 + 2]) {
                if (differing++ == 0) {
                    // Turns the index back into coordinates: in a picture 640 wide, i = 1285 is x
                    // 5, y 2.
                    firstX = i % actual.width;
                    firstY = i / actual.width;
                }
            }
        }
        if (differing == 0) {
            // An -ACTUAL picture from an earlier failure would be out of date once the test
            // passes.
            std::remove(actualPath.c_str());
            return ::testing::AssertionSuccess();
        }
    }
    copy(pngPath, actualPath);
    auto failure = ::testing::AssertionFailure();
    if (differing == 0) {
        failure << "picture is " << actual.width << "x" << actual.height << ", reference "
                << expected.width << "x" << expected.height;
    } else {
        failure << differing << " pixels differ from " << reference << ", the first at (" << firstX
                << ", " << firstY << ")";
    }
    return failure << "; wrote " << actualPath;
}

bool BlankRect(const std::string& path, int x1, int y1, int x2, int y2) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        return false;
    }
    for (int y = y1; y <= y2 && y < static_cast<int>(image.height); ++y) {
        for (int x = x1; x <= x2 && x < static_cast<int>(image.width); ++x) {
            std::memset(&rgb[(static_cast<size_t>(y) * image.width + x) * 3], 0, 3);
        }
    }
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
