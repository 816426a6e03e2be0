/*
 * Compares a screenshot file with its stored reference as a whole. Both are decoded to packed RGB
 * through libpng's simplified interface and match when sizes and bytes are equal. An unreadable
 * reference is written from the shot and still fails the test, while a mismatch leaves an -ACTUAL
 * copy that the next match removes.
 */
#include "tests/support/shot_golden.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool ReadRgb(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks this version, and the other fields must be zero before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // Set after the header is read and before the size is computed, so the buffer has three bytes
    // a pixel: 640 x 480 needs 921600.
    image.format = PNG_FORMAT_RGB;
    rgb->assign(PNG_IMAGE_SIZE(image), 0);
    *width = int(image.width);
    *height = int(image.height);
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

// Copies a file whole (the shot may be compared again under another name).
void CopyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = in != nullptr ? std::fopen(to.c_str(), "wb") : nullptr;
    if (out != nullptr) {
        int c;
        // An int keeps EOF apart from the byte 0xFF.
        while ((c = std::fgetc(in)) != EOF) {
            std::fputc(c, out);
        }
        std::fclose(out);
    }
    if (in != nullptr) {
        std::fclose(in);
    }
}

}  // namespace

::testing::AssertionResult ShotMatchesGolden(const std::string& shot, const char* name) {
    const std::string dir = std::string(FRAGDOCK_SOURCE_DIR) + "/tests/golden/";
    const std::string reference = dir + name + ".png";
    const std::string actual = dir + name + "-ACTUAL.png";
    std::vector<uint8_t> want, got;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    if (!ReadRgb(shot, &got, &w2, &h2)) {
        return ::testing::AssertionFailure() << "the script took no shot " << shot;
    }
    if (!ReadRgb(reference, &want, &w1, &h1)) {
        CopyFile(shot, reference);
        return ::testing::AssertionFailure()
               << "no reference picture: wrote " << reference << "; look at it and commit it";
    }
    // Sizes count too: 2 x 3 and 3 x 2 pictures have equally many bytes.
    if (w1 == w2 && h1 == h2 && want == got) {
        std::remove(actual.c_str());
        return ::testing::AssertionSuccess();
    }
    CopyFile(shot, actual);
    return ::testing::AssertionFailure() << name << " differs; wrote " << actual;
}
