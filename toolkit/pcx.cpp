// PCX pictures: palette into the DAC, run-length rows straight into video memory.
// Rows are clipped to the screen row (and the planar path's row buffer): a picture wider
// than the screen, or a run that overshoots, never writes outside either.
#include "toolkit/pcx.h"

#include <cstdio>
#include <cstring>

#include "platform/le_bytes.h"
#include "platform/platform.h"
#include "toolkit/video.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kManufacturer = 10;
constexpr int kPaletteMarker = 12;
constexpr long kPaletteTail = 769;  // marker byte and 256 x RGB at the end of the file
constexpr int kPaletteBytes = 768;
constexpr int kHeaderPalette = 16;  // offset of the 16-colour palette in the header
constexpr int kHeaderPaletteBytes = 48;
constexpr int kRowBufferSize = 320;  // the planar path's row buffer
constexpr int kMaxRun = 63;          // longest run a count byte can give
constexpr int kReadChunk = 4096;

// Buffered reading; every read past the end gives a run of 63 bytes 0xFF.
struct ByteSource {
    FILE* file;
    uint8_t buffer[kReadChunk];
    size_t length;
    size_t pos;
    bool atEnd;  // the file has no more bytes
};

bool NextByte(ByteSource& s, uint8_t* out) {
    if (s.pos == s.length) {
        s.length = s.atEnd ? 0 : fread(s.buffer, 1, sizeof s.buffer, s.file);
        s.pos = 0;
        if (s.length == 0) {
            s.atEnd = true;
            return false;
        }
    }
    *out = s.buffer[s.pos++];
    return true;
}

// Expands codes until at least `count` bytes are produced for this row; bytes at or beyond
// `capacity` are dropped. Returns the number of bytes produced (may exceed count).
int DecodePcxRun(ByteSource& s, uint8_t* dest, int capacity, int count) {
    int produced = 0;
    while (produced < count) {
        uint8_t code;
        uint8_t value;
        int run = 1;
        if (!NextByte(s, &code)) {
            // Past the end: runs of 63 x 0xFF complete the row.
            int missing = count - produced;
            run = (missing + kMaxRun - 1) / kMaxRun * kMaxRun;
            value = 0xFF;
        } else if ((code & 0xC0) == 0xC0) {
            run = code & 0x3F;
            if (!NextByte(s, &value)) {
                run = kMaxRun;
                value = 0xFF;
            }
        } else {
            value = code;
        }
        int room = capacity - produced;
        if (room > 0) {
            std::memset(dest + produced, value, size_t(run < room ? run : room));
        }
        produced += run;
    }
    return produced;
}

// The planar path's row buffer keeps its contents from row to row, as the screen shows.
uint8_t rowBuffer[kRowBufferSize];

}  // namespace

int ShowPcx(const char* fileName, uint8_t* palette768) {
    FILE* f = DosOpen(fileName, "rb");
    if (f == nullptr) {
        return kPcxCannotOpen;
    }
    uint8_t header[kHeaderSize] = {};
    size_t got = fread(header, 1, sizeof header, f);
    if (got == 0 || header[0] != kManufacturer) {
        fclose(f);
        return kPcxNotPcx;
    }
    int bitsPerPixel = header[3];
    int height = GetLe16(header + 10) - GetLe16(header + 6) + 1;
    int planeCount = header[65];
    int bytesPerLine = GetLe16(header + 66);

    // Palette.
    VideoMemory& video = Video();
    if (bitsPerPixel == 8) {
        uint8_t marker = 0;
        if (fseek(f, -kPaletteTail, SEEK_END) != 0 || fread(&marker, 1, 1, f) != 1 ||
            marker != kPaletteMarker) {
            fclose(f);
            return kPcxNoPalette;
        }
        uint8_t palette[kPaletteBytes] = {};
        if (fread(palette, 1, sizeof palette, f) != sizeof palette) {
            fclose(f);
            return kPcxNoPalette;
        }
        for (int i = 0; i < kPaletteBytes; ++i) {
            palette768[i] = palette[i] / 4;
        }
        SetDacBlock256(palette768);
    } else if (bitsPerPixel == 4 || (bitsPerPixel == 1 && planeCount == 4)) {
        uint8_t table[kHeaderPaletteBytes];
        for (int i = 0; i < kHeaderPaletteBytes; ++i) {
            table[i] = header[kHeaderPalette + i] / 4;
        }
        SetPalette16(table);
    }

    // Rows.
    ByteSource source{f, {}, 0, 0, false};
    if (fseek(f, kHeaderSize, SEEK_SET) != 0) {
        source.atEnd = true;  // reads then give the 0xFF runs
    }
    if (bitsPerPixel == 8) {
        int rows = height < kLinearHeight ? height : kLinearHeight;
        for (int r = 0; r < rows; ++r) {
            uint8_t* dest = video.linear + r * kLinearWidth;
            DecodePcxRun(source, dest, kLinearWidth, bytesPerLine);
        }
    } else if (planeCount == 1) {
        int rows = height < kPlaneRows ? height : kPlaneRows;
        for (int r = 0; r < rows; ++r) {
            uint8_t row[kPlaneRowBytes];
            int produced = DecodePcxRun(source, row, kPlaneRowBytes, bytesPerLine);
            int n = produced < kPlaneRowBytes ? produced : kPlaneRowBytes;
            for (int p = 0; p < 4; ++p) {
                std::memcpy(video.planes[p] + r * kPlaneRowBytes, row, size_t(n));
            }
        }
    } else {
        int rows = height < kPlaneRows ? height : kPlaneRows;
        int planes = planeCount < 4 ? planeCount : 4;
        for (int r = 0; r < rows; ++r) {
            DecodePcxRun(source, rowBuffer, kRowBufferSize, 4 * bytesPerLine);
            for (int p = 0; p < planes; ++p) {
                int start = p * bytesPerLine;
                int n = kRowBufferSize - start;
                if (n <= 0) {
                    continue;
                }
                if (n > kPlaneRowBytes) {
                    n = kPlaneRowBytes;
                }
                std::memcpy(video.planes[p] + r * kPlaneRowBytes, rowBuffer + start, size_t(n));
            }
        }
    }
    fclose(f);
    return kPcxShown;
}
