// Video mode choice, colour scheme and the drawing primitives of the planar screen.
//
// The primitives write the four bit planes of Video() with the result the VGA's write
// mode 0 with set/reset would give: every pixel under the bit mask takes the colour in
// all four planes. Pixels outside 640 x ScreenHeight are dropped so that no call can
// write beyond video memory.
#include "toolkit/video.h"

#include <cstring>

#include "platform/platform.h"

int16_t ScreenWidth = 640;
int16_t ScreenHeight = 480;
uint8_t CellWidth = 8;
uint8_t LineHeight = 16;

uint8_t RequestedMode = 0x12;
uint8_t ModeChanged = 0;

uint8_t ShadowColour = 0;
uint8_t HighlightColour = 15;
uint8_t DarkColour = 8;
uint8_t FaceColour = 7;
uint8_t FrameColour = 3;

namespace {

constexpr uint8_t kLeftMasks[8] = {255, 127, 63, 31, 15, 7, 3, 1};
constexpr uint8_t kRightMasks[8] = {128, 192, 224, 240, 248, 252, 254, 255};

int Pitch() {
    return ScreenWidth >> 3;
}

// Rows and byte columns that really exist in video memory for the current mode.
int VisibleRows() {
    return ScreenHeight < kPlaneRows ? ScreenHeight : kPlaneRows;
}
int VisibleColumns() {
    return Pitch() < kPlaneRowBytes ? Pitch() : kPlaneRowBytes;
}

// Set/reset write of one byte: the masked bits take the colour in every plane.
inline void WriteMasked(VideoMemory& video, int offset, uint8_t mask, int colour) {
    for (int plane = 0; plane < 4; ++plane) {
        uint8_t& byte = video.planes[plane][offset];
        if (colour & (1 << plane)) {
            byte |= mask;
        } else {
            byte &= static_cast<uint8_t>(~mask);
        }
    }
}

// Clamps a rectangle to the screen; false when nothing of it is on the screen. Callers
// have already rejected inverted rectangles, which draw nothing.
bool ClampToScreen(int& x1, int& y1, int& x2, int& y2) {
    const int right = VisibleColumns() * 8 - 1;
    const int bottom = VisibleRows() - 1;
    if (x2 < 0 || y2 < 0 || x1 > right || y1 > bottom) {
        return false;
    }
    if (x1 < 0) {
        x1 = 0;
    }
    if (y1 < 0) {
        y1 = 0;
    }
    if (x2 > right) {
        x2 = right;
    }
    if (y2 > bottom) {
        y2 = bottom;
    }
    return true;
}

// A run of whole bytes. The rows of a gadget are a few bytes wide, where a library call
// or a string instruction per row costs more than the stores: up to 64 bytes are written
// as a few overlapping 4-, 8- or 16-byte stores.
inline void FillBytes(uint8_t* to, uint8_t fill, int count) {
    const uint64_t wide = 0x0101010101010101ull * fill;
    const uint64_t pair[2] = {wide, wide};
    if (count >= 16) {
        if (count > 64) {
            std::memset(to, fill, static_cast<size_t>(count));
            return;
        }
        std::memcpy(to, pair, 16);
        if (count > 32) {
            std::memcpy(to + 16, pair, 16);
            std::memcpy(to + count - 32, pair, 16);
        }
        std::memcpy(to + count - 16, pair, 16);
    } else if (count >= 8) {
        std::memcpy(to, &wide, 8);
        std::memcpy(to + count - 8, &wide, 8);
    } else if (count >= 4) {
        std::memcpy(to, &wide, 4);
        std::memcpy(to + count - 4, &wide, 4);
    } else {
        if (count >= 1) {
            to[0] = fill;
        }
        if (count >= 2) {
            to[1] = fill;
        }
        if (count >= 3) {
            to[2] = fill;
        }
    }
}

// Merges the masked bits of one edge byte: keep the others, set or clear these.
inline uint8_t Merge(uint8_t old, uint8_t keep, uint8_t add) {
    return static_cast<uint8_t>((old & keep) | add);
}

// What a solid fill writes: the bits its left and right edge bytes keep (the same in every
// plane), and per plane the bits they set and the whole bytes.
struct SolidFill {
    uint8_t keepLeft;
    uint8_t keepRight;
    uint8_t addLeft[4];
    uint8_t addRight[4];
    uint8_t fill[4];
};

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef uint8_t Bytes64 __attribute__((vector_size(64)));

// Rows of more than a vector's bytes with vector stores: a masked byte, whole bytes, a masked
// byte. Both edge vectors are read before the row is written (a read overlapping a store
// just made waits for it), merged with their edge's bits, and written around the whole bytes.
template <class Vector>
inline __attribute__((always_inline)) void FillVectorRows(VideoMemory& video, int first, int pitch,
                                                          int rows, int length,
                                                          const SolidFill& f) {
    constexpr int Width = sizeof(Vector);
    // Lane masks, so the edge vectors are made from broadcasts (setting a lane through memory
    // and reading the vector back stalls).
    Vector firstLane = {};
    firstLane[0] = 0xFF;
    Vector lastLane = {};
    lastLane[Width - 1] = 0xFF;
    for (int plane = 0; plane < 4; ++plane) {
        const Vector solid = Vector{} + f.fill[plane];
        const Vector keepL = firstLane & f.keepLeft;
        const Vector addL = (solid & ~firstLane) | (firstLane & f.addLeft[plane]);
        const Vector keepR = lastLane & f.keepRight;
        const Vector addR = (solid & ~lastLane) | (lastLane & f.addRight[plane]);
        uint8_t* row = video.planes[plane] + first;
        for (int r = 0; r < rows; ++r, row += pitch) {
            Vector left;
            Vector right;
            std::memcpy(&left, row, Width);
            std::memcpy(&right, row + length - Width, Width);
            left = (left & keepL) | addL;
            right = (right & keepR) | addR;
            std::memcpy(row, &left, Width);
            for (int i = Width; i < length - Width; i += Width) {
                std::memcpy(row + i, &solid, Width);
            }
            std::memcpy(row + length - Width, &right, Width);
        }
    }
}

void FillRows16(VideoMemory& video, int first, int pitch, int rows, int length,
                const SolidFill& f) {
    FillVectorRows<Bytes16>(video, first, pitch, rows, length, f);
}

#if defined(__x86_64__) || defined(__i386__)
#define FRAGDOCK_WIDER_FILL_ROWS 1
// Wider where the processor has 256- or 512-bit vectors: a row of the screen is a few stores.
__attribute__((target("avx2"))) void FillRows32(VideoMemory& video, int first, int pitch, int rows,
                                                int length, const SolidFill& f) {
    FillVectorRows<Bytes32>(video, first, pitch, rows, length, f);
}

__attribute__((target("avx512f,avx512bw"))) void FillRows64(VideoMemory& video, int first,
                                                            int pitch, int rows, int length,
                                                            const SolidFill& f) {
    FillVectorRows<Bytes64>(video, first, pitch, rows, length, f);
}

#endif

int fillVectorLimit = 64;

// The widest vector the fills may use here, in bytes.
int FillVectorWidth() {
#ifdef FRAGDOCK_WIDER_FILL_ROWS
    static const int widest =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? 64
        : __builtin_cpu_supports("avx2")                                        ? 32
                                                                                : 16;
#else
    const int widest = 16;
#endif
    return widest < fillVectorLimit ? widest : fillVectorLimit;
}

// One masked byte a row in every plane: the bits of `keep` stay, add[plane] are set.
void WriteColumn(VideoMemory& video, int first, int pitch, int rows, uint8_t keep,
                 const uint8_t add[4]) {
    uint8_t* p0 = video.planes[0] + first;
    uint8_t* p1 = video.planes[1] + first;
    uint8_t* p2 = video.planes[2] + first;
    uint8_t* p3 = video.planes[3] + first;
    for (int r = 0, at = 0; r < rows; ++r, at += pitch) {
        p0[at] = Merge(p0[at], keep, add[0]);
        p1[at] = Merge(p1[at], keep, add[1]);
        p2[at] = Merge(p2[at], keep, add[2]);
        p3[at] = Merge(p3[at], keep, add[3]);
    }
}

// A solid fill: whole rows as one run per plane, a narrow column a byte a row, wide rows with
// vector stores, other rows a masked byte, a run of whole bytes, a masked byte.
void FillSolid(VideoMemory& video, int pitch, int y1, int y2, int leftByte, int n, uint8_t leftMask,
               uint8_t rightMask, int colour) {
    if (n == 0) {
        leftMask &= rightMask;
    }
    SolidFill f;
    f.keepLeft = static_cast<uint8_t>(~leftMask);
    f.keepRight = static_cast<uint8_t>(~rightMask);
    for (int plane = 0; plane < 4; ++plane) {
        const bool set = colour & (1 << plane);
        f.fill[plane] = set ? 0xFF : 0x00;
        f.addLeft[plane] = set ? leftMask : 0;
        f.addRight[plane] = set ? rightMask : 0;
    }
    const int first = y1 * pitch + leftByte;
    const int rows = y2 - y1 + 1;
    if (n == 0) {
        WriteColumn(video, first, pitch, rows, f.keepLeft, f.addLeft);
        return;
    }
    if (n + 1 == pitch && leftMask == 0xFF && rightMask == 0xFF) {
        for (int plane = 0; plane < 4; ++plane) {
            std::memset(video.planes[plane] + first, f.fill[plane],
                        static_cast<size_t>(rows) * pitch);
        }
        return;
    }
#ifdef FRAGDOCK_WIDER_FILL_ROWS
    const int widest = FillVectorWidth();
    if (n >= 64 && widest >= 64) {
        FillRows64(video, first, pitch, rows, n + 1, f);
        return;
    }
    if (n >= 32 && widest >= 32) {
        FillRows32(video, first, pitch, rows, n + 1, f);
        return;
    }
#endif
    if (n >= 16) {
        FillRows16(video, first, pitch, rows, n + 1, f);
        return;
    }
    // Gadgets are many short rows: the four planes side by side.
    for (int r = 0, at = first; r < rows; ++r, at += pitch) {
        for (int plane = 0; plane < 4; ++plane) {
            uint8_t* row = video.planes[plane] + at;
            row[0] = Merge(row[0], f.keepLeft, f.addLeft[plane]);
            FillBytes(row + 1, f.fill[plane], n - 1);
            row[n] = Merge(row[n], f.keepRight, f.addRight[plane]);
        }
    }
}

// Shared by FillRect and DitherRect: pattern is 0xFF for a solid fill, else the dither
// pattern of even rows (odd rows use its complement).
void FillMasked(int x1, int y1, int x2, int y2, int colour, bool dither) {
    if (x2 < x1 || y2 < y1) {
        return;
    }
    if (!ClampToScreen(x1, y1, x2, y2)) {
        return;
    }
    VideoMemory& video = Video();
    const int pitch = Pitch();
    const int leftByte = x1 >> 3;
    const int rightByte = x2 >> 3;
    const uint8_t leftMask = kLeftMasks[x1 & 7];
    const uint8_t rightMask = kRightMasks[x2 & 7];
    const int n = rightByte - leftByte;

    if (!dither) {
        FillSolid(video, pitch, y1, y2, leftByte, n, leftMask, rightMask, colour);
        return;
    }
    // The dither: odd pixels of even rows, even pixels of odd rows, four planes side by side.
    uint8_t ink[4];
    for (int plane = 0; plane < 4; ++plane) {
        ink[plane] = (colour & (1 << plane)) ? 0xFF : 0x00;
    }
    for (int y = y1; y <= y2; ++y) {
        const uint8_t pattern = (y & 1) ? 0xAA : 0x55;
        const int row = y * pitch + leftByte;
        for (int i = 0; i <= n; ++i) {
            uint8_t mask = pattern;
            if (i == 0) {
                mask &= leftMask;
            }
            if (i == n) {
                mask &= rightMask;
            }
            const uint8_t keep = static_cast<uint8_t>(~mask);
            for (int plane = 0; plane < 4; ++plane) {
                uint8_t& byte = video.planes[plane][row + i];
                byte = Merge(byte, keep, static_cast<uint8_t>(mask & ink[plane]));
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- mode

void SetVideoMode(int mode) {
    PlatformSetMode(mode);
    SetScreenSize(mode);
}

void SetScreenSize(int mode) {
    CellWidth = 8;
    LineHeight = 16;
    if (mode == 0x12) {
        ScreenWidth = 640;
        ScreenHeight = 480;
    } else if (mode == 0x10) {
        ScreenWidth = 640;
        ScreenHeight = 350;
    }
}

// ---------------------------------------------------------------- primitives

void FillRect(int x1, int y1, int x2, int y2, int colour) {
    FillMasked(x1, y1, x2, y2, colour, false);
}

void HLine(int x1, int y, int x2, int colour) {
    FillRect(x1, y, x2, y, colour);
}

void VLine(int x, int y1, int y2, int colour) {
    FillRect(x, y1, x, y2, colour);
}

void VLinePair(int xa, int xb, int y1, int y2, int colourA, int colourB) {
    const int width = VisibleColumns() * 8;
    if (xa < 0 || xb < 0 || xa >= width || xb >= width || (xa >> 3) != (xb >> 3)) {
        VLine(xa, y1, y2, colourA);
        VLine(xb, y1, y2, colourB);
        return;
    }
    int x1 = xa;
    int x2 = xa;
    if (y2 < y1 || !ClampToScreen(x1, y1, x2, y2)) {
        return;
    }
    const uint8_t maskA = static_cast<uint8_t>(0x80 >> (xa & 7));
    const uint8_t maskB = static_cast<uint8_t>(0x80 >> (xb & 7));
    uint8_t add[4];
    for (int plane = 0; plane < 4; ++plane) {
        const uint8_t a = (colourA & (1 << plane)) ? static_cast<uint8_t>(maskA & ~maskB) : 0;
        const uint8_t b = (colourB & (1 << plane)) ? maskB : 0;
        add[plane] = static_cast<uint8_t>(a | b);
    }
    const int pitch = Pitch();
    WriteColumn(Video(), y1 * pitch + (xa >> 3), pitch, y2 - y1 + 1,
                static_cast<uint8_t>(~(maskA | maskB)), add);
}

int LimitFillVectors(int bytes) {
    const int before = fillVectorLimit;
    fillVectorLimit = bytes;
    return before;
}

void DitherRect(int x1, int y1, int x2, int y2, int colour) {
    FillMasked(x1, y1, x2, y2, colour, true);
}

void HighlightRect(int x1, int y1, int x2, int y2) {
    if (x2 < x1 || y2 < y1 || !ClampToScreen(x1, y1, x2, y2)) {
        return;
    }
    uint8_t* plane = Video().planes[0];
    const int pitch = Pitch();
    const int leftByte = x1 >> 3;
    const int rightByte = x2 >> 3;
    const uint8_t leftMask = kLeftMasks[x1 & 7];
    const uint8_t rightMask = kRightMasks[x2 & 7];
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = plane + y * pitch;
        if (leftByte == rightByte) {
            row[leftByte] ^= leftMask & rightMask;
            continue;
        }
        row[leftByte] ^= leftMask;
        for (int i = leftByte + 1; i < rightByte; ++i) {
            row[i] ^= 0xFF;
        }
        row[rightByte] ^= rightMask;
    }
}

void PutPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= VisibleColumns() * 8 || y >= VisibleRows()) {
        return;
    }
    WriteMasked(Video(), y * Pitch() + (x >> 3), static_cast<uint8_t>(0x80 >> (x & 7)), colour);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        PutPixel(x1, y1, colour);
        PutPixel(x2, y2, colour);
        return;
    }
    // C++ division truncates toward zero, as the halving wants.
    const int mx = x1 + dx / 2;
    const int my = y1 + dy / 2;
    DrawLine(x1, y1, mx, my, colour);
    DrawLine(mx, my, x2, y2, colour);
}

// ---------------------------------------------------------------- palette

void SetDacEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= kDacEntries) {
        return;
    }
    uint8_t* entry = Video().dac[index];
    entry[0] = static_cast<uint8_t>(red & 63);
    entry[1] = static_cast<uint8_t>(green & 63);
    entry[2] = static_cast<uint8_t>(blue & 63);
}

void SetDacBlock256(const uint8_t* table768) {
    for (int i = 0; i < kDacEntries; ++i) {
        SetDacEntry(i, table768[i * 3], table768[i * 3 + 1], table768[i * 3 + 2]);
    }
}

void SetPalette16(const uint8_t* table48) {
    // The default attribute mapping of the 16-colour modes.
    static constexpr uint8_t kDacOfColour[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};
    for (int colour = 0; colour < 16; ++colour) {
        const uint8_t* rgb = table48 + colour * 3;
        SetDacEntry(kDacOfColour[colour], rgb[0], rgb[1], rgb[2]);
    }
}
