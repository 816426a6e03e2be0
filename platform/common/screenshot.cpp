// The screen as an indexed PNG: what `shot` and the golden-picture tests compare.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

// libpng reports failure by longjmp, so nothing with a destructor lives in this frame.
bool WritePng(FILE* file, const uint8_t* rows, int width, int height, int depth, int rowBytes,
              const png_color* palette, int entries) {
    // With no error callbacks given, libpng's default handler prints the message and then jumps to
    // the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // Also covers a failed info struct, where png exists and must be freed; a null png makes
        // this call do nothing.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Must come before the first call that can fail: an error in any libpng call below lands here
    // with a nonzero value. png and info keep their values until the final destroy, so they can
    // still be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, entries);
    // Sends the header and palette, so both must be set by now and no row may go out earlier.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows + static_cast<size_t>(y) * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PlatformWriteScreenshot(const char* pngPath) {
    // Sized for the larger, planar frame; mode 0x13 fills only the first 64000 bytes.
    std::vector<uint8_t> pixels(kFrameWidth * kFrameHeight);
    int width = 0;
    int height = 0;
    FrameIndexed(pixels.data(), &width, &height);
    uint8_t rgb[256][3];
    const int entries = FramePalette(rgb);
    // 16 colours pack two pixels a byte, high nibble first.
    const int depth = entries <= 16 ? 4 : 8;
    // Both modes come to 320 bytes a row: 640 pixels at 4 bits or 320 at 8.
    const int rowBytes = depth == 4 ? (width + 1) / 2 : width;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &rows[static_cast<size_t>(y) * rowBytes];
        // Source rows lie width bytes apart, not kFrameWidth, so mode 0x13 steps by 320.
        const uint8_t* src = &pixels[static_cast<size_t>(y) * width];
        if (depth == 8) {
            for (int x = 0; x < width; ++x) {
                row[x] = src[x];
            }
        } else {
            for (int x = 0; x < width; x += 2) {
                // An odd width would leave the last low nibble without a pixel; it becomes 0.
                const uint8_t right = x + 1 < width ? src[x + 1] : 0;
                // Indices 3 and 12 give 0x3C.
                row[x / 2] = static_cast<uint8_t>((src[x] & 15) << 4 | (right & 15));
            }
        }
    }

    png_color palette[256];
    for (int i = 0; i < entries; ++i) {
        palette[i].red = rgb[i][0];
        palette[i].green = rgb[i][1];
        palette[i].blue = rgb[i][2];
    }
    FILE* file = std::fopen(pngPath, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        WritePng(file, rows.data(), width, height, depth, rowBytes, palette, entries);
    // fclose comes first so the file is closed even after a failed write; its result also catches
    // buffered bytes that could not be flushed.
    return std::fclose(file) == 0 && written;
}
