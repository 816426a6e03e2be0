// The SDL2 implementation: a window showing video memory, the system cursor, and the
// window's keyboard and mouse turned into the PC's key words and mouse state.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kIdleAfterMs = 100;  // quiet this long: polls wait for the next event
constexpr int kPollsAfterWake = 32;     // polls after a wake that do not wait: every loop
                                        // gets a pass to see what the moment changed
constexpr int kPresentIntervalMs = 16;  // as PresentCheckDue paces the presents
constexpr int kScriptWaitMs = 1;        // a script's `wait` is timed by the polls
constexpr int kFallbackWaitMs = 16;     // no X connection to wait on (another video driver)

struct SdlState {
    bool started = false;          // SDL video is initialised
    SDL_Window* window = nullptr;  // open in the graphics modes
    SDL_Renderer* renderer = nullptr;
    bool softwareRenderer = false;  // the renderer draws into the window's own surface
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;  // 640x480, or 320x200 in mode 0x13
    int textureHeight = 0;
    std::unique_ptr<uint32_t[]> pixels;  // a changed band converted, at its rows of a frame
    VideoMemory shown;                   // video memory as last presented
    int shownMode = -1;                  // mode of the last present
    PresentClock clock;                  // when the next comparison is due
    uint32_t lastNews = 0;               // ticks of the last event
    bool cursorVisible = true;           // as the program last asked
    bool cursorShown = true;             // as SDL shows it (its default: shown)
    bool keyPolled = false;              // the program has asked for a key (its screen is drawn)
    bool fullScreen = false;             // FRAGDOCK_FULLSCREEN=1 at the start; Alt+Enter switches
    bool coversScreen = false;           // full screen made by the window's own place and size
    SDL_Rect windowed{};                 // the window's place and size before it covered the screen
    int pressedSincePoll = 0;            // buttons pressed since the last button poll
    int heldRelease = 0;                 // releases kept back so the press is seen
    int heldPolls = 0;                   // button polls since a release was kept back
    int xFd = -1;                        // the X server connection while a window is open, else -1
    int wakePipe[2] = {-1, -1};          // written by WakeIdlePoll (a signal, the audio thread)
    int pollsSinceWake = kPollsAfterWake;  // polls since an idle wait ended
    bool textIsKey = false;                // the last key press was made with Ctrl or left Alt held
};

SdlState sdl;

// Extended keys: SDL scan code -> the PC scan code plain, with Shift, Ctrl and Alt.
// Keypad keys count only with Num Lock off; with it on they type digits.
struct KeyRow {
    SDL_Scancode key;
    uint8_t plain;
    uint8_t shift;
    uint8_t ctrl;
    uint8_t alt;
    bool keypad;
};

constexpr KeyRow kKeyRows[] = {
    {SDL_SCANCODE_F1, 59, 84, 94, 104, false},
    {SDL_SCANCODE_F2, 60, 85, 95, 105, false},
    {SDL_SCANCODE_F3, 61, 86, 96, 106, false},
    {SDL_SCANCODE_F4, 62, 87, 97, 107, false},
    {SDL_SCANCODE_F5, 63, 88, 98, 108, false},
    {SDL_SCANCODE_F6, 64, 89, 99, 109, false},
    {SDL_SCANCODE_F7, 65, 90, 100, 110, false},
    {SDL_SCANCODE_F8, 66, 91, 101, 111, false},
    {SDL_SCANCODE_F9, 67, 92, 102, 112, false},
    {SDL_SCANCODE_F10, 68, 93, 103, 113, false},
    {SDL_SCANCODE_F11, 133, 135, 137, 139, false},
    {SDL_SCANCODE_F12, 134, 136, 138, 140, false},
    {SDL_SCANCODE_UP, 72, 72, 141, 152, false},
    {SDL_SCANCODE_DOWN, 80, 80, 145, 160, false},
    {SDL_SCANCODE_LEFT, 75, 75, 115, 155, false},
    {SDL_SCANCODE_RIGHT, 77, 77, 116, 157, false},
    {SDL_SCANCODE_PAGEUP, 73, 73, 132, 153, false},
    {SDL_SCANCODE_PAGEDOWN, 81, 81, 118, 161, false},
    {SDL_SCANCODE_HOME, 71, 71, 119, 151, false},
    {SDL_SCANCODE_END, 79, 79, 117, 159, false},
    {SDL_SCANCODE_INSERT, 82, 82, 146, 162, false},
    {SDL_SCANCODE_DELETE, 83, 83, 147, 163, false},
    {SDL_SCANCODE_KP_8, 72, 72, 141, 152, true},
    {SDL_SCANCODE_KP_2, 80, 80, 145, 160, true},
    {SDL_SCANCODE_KP_4, 75, 75, 115, 155, true},
    {SDL_SCANCODE_KP_6, 77, 77, 116, 157, true},
    {SDL_SCANCODE_KP_9, 73, 73, 132, 153, true},
    {SDL_SCANCODE_KP_3, 81, 81, 118, 161, true},
    {SDL_SCANCODE_KP_7, 71, 71, 119, 151, true},
    {SDL_SCANCODE_KP_1, 79, 79, 117, 159, true},
    {SDL_SCANCODE_KP_0, 82, 82, 146, 162, true},
    {SDL_SCANCODE_KP_PERIOD, 83, 83, 147, 163, true},
    {SDL_SCANCODE_KP_5, 76, 76, 143, 76, true},
};

// PC scan codes of the letter keys A..Z (Alt-letter gives 0 and this code).
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Alt-1..Alt-9, Alt-0.
constexpr uint8_t kAltDigitScan[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// A window is at most this wide and high (SDL refuses larger ones, and a window that does not
// fit the screen shows nothing).
constexpr int kLargestWindow = 16384;

// FRAGDOCK_SCALE, else the largest scale that fits the screen (1 when its size is unknown);
// never more than fits.
int WindowScale() {
    int fits = kLargestWindow / kFrameWidth < kLargestWindow / kFrameHeight
                   ? kLargestWindow / kFrameWidth
                   : kLargestWindow / kFrameHeight;
    SDL_Rect usable;
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (known) {
        const int screen = usable.w / kFrameWidth < usable.h / kFrameHeight
                               ? usable.w / kFrameWidth
                               : usable.h / kFrameHeight;
        fits = screen < 1 ? 1 : screen < fits ? screen : fits;
    }
    const char* forced = std::getenv("FRAGDOCK_SCALE");
    const long asked = forced != nullptr ? std::strtol(forced, nullptr, 10) : 0;
    if (asked < 1) {
        return known ? fits : 1;
    }
    if (asked > fits) {
        static bool said = false;
        if (!said) {
            std::fprintf(stderr,
                         "fragdock: FRAGDOCK_SCALE=%s does not fit the screen; the window's "
                         "scale is %d\n",
                         forced, fits);
            said = true;
        }
        return fits;
    }
    return static_cast<int>(asked);
}

void CloseWindow() {
    if (sdl.texture != nullptr) {
        SDL_DestroyTexture(sdl.texture);
    }
    if (sdl.renderer != nullptr) {
        SDL_DestroyRenderer(sdl.renderer);
    }
    if (sdl.window != nullptr) {
        SDL_DestroyWindow(sdl.window);
    }
    sdl.texture = nullptr;
    sdl.renderer = nullptr;
    sdl.softwareRenderer = false;
    sdl.window = nullptr;
    sdl.xFd = -1;
    sdl.textureWidth = 0;
    sdl.textureHeight = 0;
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window's X server has a window manager that makes windows full screen. With
// none, SDL's full screen takes the screen's size for the window's while the X window keeps
// its own: the picture is drawn for a window that is not there. Other video drivers (Wayland)
// make their windows full screen themselves.
bool ManagerMakesFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    // The calls of the X library SDL has loaded, looked up once.
    struct XCalls {
        decltype(&XInternAtom) internAtom;
        decltype(&XGetWindowProperty) getProperty;
        decltype(&XFree) release;
        decltype(&XSync) sync;
        decltype(&XSetErrorHandler) setErrorHandler;
    };
    static const XCalls x = [] {
        XCalls found{};
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library != nullptr) {
            found.internAtom =
                reinterpret_cast<decltype(found.internAtom)>(dlsym(library, "XInternAtom"));
            found.getProperty =
                reinterpret_cast<decltype(found.getProperty)>(dlsym(library, "XGetWindowProperty"));
            found.release = reinterpret_cast<decltype(found.release)>(dlsym(library, "XFree"));
            found.sync = reinterpret_cast<decltype(found.sync)>(dlsym(library, "XSync"));
            found.setErrorHandler = reinterpret_cast<decltype(found.setErrorHandler)>(
                dlsym(library, "XSetErrorHandler"));
        }
        return found;
    }();
    if (x.internAtom == nullptr || x.getProperty == nullptr || x.release == nullptr ||
        x.sync == nullptr || x.setErrorHandler == nullptr) {
        return true;  // cannot tell: SDL's way
    }
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    // The values of a property of 32-bit items (windows, atoms).
    auto read = [&](Window w, const char* name, Atom type) {
        std::vector<unsigned long> values;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (x.getProperty(display, w, x.internAtom(display, name, False), 0, 4096, False, type,
                          &actual, &format, &count, &after, &data) == Success &&
            actual == type && format == 32 && data != nullptr) {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data != nullptr) {
            x.release(data);
        }
        return values;
    };
    // A manager names a window of its own on the root and on that window; a manager that
    // has gone leaves the root's name of a window that is no more (an error, caught here).
    const std::vector<unsigned long> check = read(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.size() != 1) {
        return false;
    }
    x.sync(display, False);
    auto* previous = x.setErrorHandler(IgnoreXError);
    const std::vector<unsigned long> own = read(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    x.sync(display, False);
    x.setErrorHandler(previous);
    if (own != check) {
        return false;
    }
    const Atom fullScreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long atom : read(root, "_NET_SUPPORTED", XA_ATOM)) {
        if (atom == fullScreen) {
            return true;
        }
    }
    return false;
}

// Full screen keeps the integer scale of the logical frame, black around it: SDL's desktop
// full screen where a window manager makes it, else the window covers the screen itself.
// Either way SDL then knows the window's real size, which the renderer draws into and maps
// the mouse through.
bool EnterFullScreen() {
    if (ManagerMakesFullScreen(sdl.window)) {
        return SDL_SetWindowFullscreen(sdl.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    SDL_Rect screen;
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) {
        return false;
    }
    SDL_GetWindowPosition(sdl.window, &sdl.windowed.x, &sdl.windowed.y);
    SDL_GetWindowSize(sdl.window, &sdl.windowed.w, &sdl.windowed.h);
    SDL_SetWindowBordered(sdl.window, SDL_FALSE);
    SDL_SetWindowPosition(sdl.window, screen.x, screen.y);
    SDL_SetWindowSize(sdl.window, screen.w, screen.h);
    SDL_RaiseWindow(sdl.window);
    sdl.coversScreen = true;
    return true;
}

bool LeaveFullScreen() {
    if (!sdl.coversScreen) {
        return SDL_SetWindowFullscreen(sdl.window, 0) == 0;
    }
    SDL_SetWindowSize(sdl.window, sdl.windowed.w, sdl.windowed.h);
    SDL_SetWindowPosition(sdl.window, sdl.windowed.x, sdl.windowed.y);
    SDL_SetWindowBordered(sdl.window, SDL_TRUE);
    sdl.coversScreen = false;
    return true;
}

bool OpenWindow() {
    const int scale = WindowScale();
    // Hidden until full screen is set up, so that it is shown once, as it stays.
    sdl.window = SDL_CreateWindow(
        "Fragdock", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth * scale,
        kFrameHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (sdl.window == nullptr) {
        return false;
    }
    sdl.coversScreen = false;
    if (sdl.fullScreen && !EnterFullScreen()) {
        sdl.fullScreen = false;
    }
    SDL_ShowWindow(sdl.window);
    // A 640x480 frame needs no GPU, and a GL renderer's start-up (a software GL under Xvfb:
    // ~60 ms) is most of the time to the first frame. SDL_RENDER_DRIVER still picks another.
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl.renderer == nullptr) {
        CloseWindow();
        return false;
    }
    SDL_RendererInfo rendererInfo;
    sdl.softwareRenderer = SDL_GetRendererInfo(sdl.renderer, &rendererInfo) == 0 &&
                           (rendererInfo.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_RenderSetLogicalSize(sdl.renderer, kFrameWidth, kFrameHeight);
    SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    sdl.xFd = -1;
    if (SDL_GetWindowWMInfo(sdl.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        sdl.xFd = ConnectionNumber(info.info.x11.display);
    }
    SDL_StartTextInput();
    return true;
}

void ApplyPointerVisibility() {
    if (sdl.cursorShown != sdl.cursorVisible) {
        SDL_ShowCursor(sdl.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
        sdl.cursorShown = sdl.cursorVisible;
    }
}

// Whether video memory holds a frame the window does not show yet.
bool FramePending() {
    return sdl.clock.forced || sdl.shownMode != PlatformCurrentMode() ||
           std::memcmp(&sdl.shown, &Video(), sizeof sdl.shown) != 0;
}

// For the start-up benchmarks: when the first frame, or the first frame of a screen that waits
// for a key, is on the screen; then the end. FRAGDOCK_EXIT_AFTER_MAIN_SCREEN may name a file
// instead of 1, for a session's later start: it counts only once the file exists.
void ReportFrameForBenchmark() {
    static const bool firstFrame = std::getenv("FRAGDOCK_EXIT_AFTER_FIRST_FRAME") != nullptr;
    static const char* const main = std::getenv("FRAGDOCK_EXIT_AFTER_MAIN_SCREEN");
    const bool mainScreen = main != nullptr && sdl.keyPolled && sdl.window != nullptr &&
                            sdl.shownMode == PlatformCurrentMode() &&
                            std::memcmp(&sdl.shown, &Video(), sizeof sdl.shown) == 0 &&
                            (std::strcmp(main, "1") == 0 || access(main, F_OK) == 0);
    if (!firstFrame && !mainScreen) {
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "%s %lld\n", mainScreen ? "main screen" : "first frame",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    PlatformExit(0);
}

// The part of the frame that changed since the last present, in logical pixels; empty when
// nothing visible did.
struct Dirty {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The rectangle around what differs between video memory and the frame shown, in a planar
// mode with the palette unchanged: whole byte columns (8 pixels) of the rows that changed.
Dirty PlanarChange(const VideoMemory& shown, const VideoMemory& now) {
    Dirty d;
    int firstRow = kFrameHeight;
    int endRow = 0;
    int firstColumn = kPlaneRowBytes;
    int endColumn = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
        const int at = y * kPlaneRowBytes;
        for (int p = 0; p < 4; ++p) {
            const uint8_t* a = shown.planes[p] + at;
            const uint8_t* b = now.planes[p] + at;
            if (std::memcmp(a, b, kPlaneRowBytes) == 0) {
                continue;
            }
            firstRow = y < firstRow ? y : firstRow;
            endRow = y + 1;
            int left = 0;
            while (a[left] == b[left]) {
                ++left;
            }
            int right = kPlaneRowBytes;
            while (a[right - 1] == b[right - 1]) {
                --right;
            }
            firstColumn = left < firstColumn ? left : firstColumn;
            endColumn = right > endColumn ? right : endColumn;
        }
    }
    if (endRow > firstRow) {
        d = {firstColumn * 8, firstRow, (endColumn - firstColumn) * 8, endRow - firstRow};
    }
    return d;
}

// The window's surface when a planar frame can be written into it as it is: a window of the
// frame's size (scale 1, not full screen) whose pixels are 32-bit RGB in the frame's byte
// order, drawn by the software renderer. Null otherwise: the frame goes through the texture
// and the renderer's scaling. At scale 1 that spares the texture, its copy and the blit.
SDL_Surface* SurfaceOfFrameSize() {
    if (!sdl.softwareRenderer || PlatformCurrentMode() == 0x13) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
    if (surface == nullptr || surface->w != kFrameWidth || surface->h != kFrameHeight ||
        surface->pitch != kFrameWidth * 4 ||
        (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
         surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
        return nullptr;
    }
    return surface;
}

// Shows a change of `dirty` alone: its rows converted, its part of the texture updated and
// copied, and only the window's pixels it covers sent to the screen (the software renderer's
// present sends the whole window, most of the cost at a large scale).
void PresentPart(const Dirty& dirty) {
    if (sdl.pixels == nullptr) {
        // Left uninitialised: only the pages of rows converted are ever touched.
        sdl.pixels.reset(new uint32_t[static_cast<size_t>(kFrameWidth) * kFrameHeight]);
    }
    FrameRowsToArgb(sdl.pixels.get(), dirty.y, dirty.y + dirty.h);
    const SDL_Rect rect{dirty.x, dirty.y, dirty.w, dirty.h};
    SDL_UpdateTexture(sdl.texture, &rect, sdl.pixels.get() + dirty.y * kFrameWidth + dirty.x,
                      kFrameWidth * 4);
    SDL_RenderCopy(sdl.renderer, sdl.texture, &rect, &rect);
    SDL_RenderFlush(sdl.renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
    if (surface == nullptr) {
        SDL_RenderPresent(sdl.renderer);
        return;
    }
    // The surface's pixels of the rectangle (the renderer's output is the window surface),
    // a pixel more each way against rounding.
    SDL_Rect viewport;
    float scaleX = 1;
    float scaleY = 1;
    SDL_RenderGetViewport(sdl.renderer, &viewport);
    SDL_RenderGetScale(sdl.renderer, &scaleX, &scaleY);
    int left = static_cast<int>((viewport.x + dirty.x) * scaleX);
    int top = static_cast<int>((viewport.y + dirty.y) * scaleY);
    int right = static_cast<int>((viewport.x + dirty.x + dirty.w) * scaleX);
    int bottom = static_cast<int>((viewport.y + dirty.y + dirty.h) * scaleY);
    left = left > 0 ? left - 1 : 0;
    top = top > 0 ? top - 1 : 0;
    right = right + 1 < surface->w ? right + 1 : surface->w;
    bottom = bottom + 1 < surface->h ? bottom + 1 : surface->h;
    if (right <= left || bottom <= top) {
        return;
    }
    const SDL_Rect window{left, top, right - left, bottom - top};
    SDL_UpdateWindowSurfaceRects(sdl.window, &window, 1);
}

// Shows video memory: only the changed rectangle of a planar frame, else the whole window
// (a new mode, a palette change, an expose, a resize, full screen).
void Present(bool whole, const Dirty& dirty) {
    if (SDL_Surface* surface = SurfaceOfFrameSize()) {
        uint32_t* pixels = static_cast<uint32_t*>(surface->pixels);
        if (whole) {
            int width = 0;
            int height = 0;
            FrameToArgb(pixels, &width, &height);
            SDL_UpdateWindowSurface(sdl.window);
        } else if (dirty.w > 0) {
            FrameRowsToArgb(pixels, dirty.y, dirty.y + dirty.h);
            const SDL_Rect rect{dirty.x, dirty.y, dirty.w, dirty.h};
            SDL_UpdateWindowSurfaceRects(sdl.window, &rect, 1);
        }
        ReportFrameForBenchmark();
        return;
    }
    if (!whole && sdl.texture != nullptr && sdl.textureWidth == kFrameWidth &&
        sdl.textureHeight == kFrameHeight) {
        if (dirty.w > 0) {
            PresentPart(dirty);
        }
        ReportFrameForBenchmark();
        return;
    }
    const bool linear = PlatformCurrentMode() == 0x13;
    int width = linear ? kLinearWidth : kFrameWidth;
    int height = linear ? kLinearHeight : kFrameHeight;
    if (sdl.texture == nullptr || sdl.textureWidth != width || sdl.textureHeight != height) {
        if (sdl.texture != nullptr) {
            SDL_DestroyTexture(sdl.texture);
        }
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
        sdl.textureWidth = width;
        sdl.textureHeight = height;
        if (sdl.texture == nullptr) {
            return;
        }
    }
    // Converted straight into the texture: no frame-sized copy on the way, which at the start
    // would also be a frame-sized buffer's first touch of every page.
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &locked, &pitch) != 0) {
        return;
    }
    if (pitch == width * 4) {
        FrameToArgb(static_cast<uint32_t*>(locked), &width, &height);
    } else {
        std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
        FrameToArgb(frame.data(), &width, &height);
        for (int y = 0; y < height; ++y) {
            std::memcpy(static_cast<uint8_t*>(locked) + static_cast<size_t>(y) * pitch,
                        frame.data() + static_cast<size_t>(y) * width, width * 4u);
        }
    }
    SDL_UnlockTexture(sdl.texture);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // Mode 0x13 fills the 4:3 picture as the monitor stretched it.
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    ReportFrameForBenchmark();
}

// Milliseconds from now to the next moment a waiting program can see change without input,
// -1 for none: the next second of the clock if the program read it since the last wait (the
// splash counts seconds), a pending frame's present, a script's wait. A song's end and the
// interrupt key wake the wait themselves.
int IdleTimeoutMs(uint32_t now) {
    if (ScriptWaiting()) {
        return kScriptWaitMs;
    }
    int timeout = -1;
    if (ClockWasRead()) {
        timespec clock;
        clock_gettime(CLOCK_REALTIME, &clock);
        timeout = 1000 - static_cast<int>(clock.tv_nsec / 1000000);
    }
    if (FramePending()) {
        const int sincePresent = static_cast<int>(now - sdl.clock.lastPresent);
        const int due = sincePresent >= kPresentIntervalMs ? 0 : kPresentIntervalMs - sincePresent;
        timeout = timeout < 0 || due < timeout ? due : timeout;
    }
    return timeout;
}

// Waits up to `timeoutMs` (-1: without end) for the X connection to have something to read or
// for a wake-up. Only reads from the server: nothing is sent to a window that may be closing.
// Xlib's queue is empty here, since the caller has just drained it through SDL_PollEvent.
void WaitForInput(int timeoutMs) {
    if (sdl.xFd < 0) {
        const bool longer = timeoutMs < 0 || timeoutMs > kFallbackWaitMs;
        SDL_Delay(static_cast<uint32_t>(longer ? kFallbackWaitMs : timeoutMs));
        return;
    }
    pollfd fds[2] = {{sdl.xFd, POLLIN, 0}, {sdl.wakePipe[0], POLLIN, 0}};
    if (poll(fds, sdl.wakePipe[0] >= 0 ? 2 : 1, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
        char drained[64];
        while (read(sdl.wakePipe[0], drained, sizeof drained) > 0) {
        }
    }
}

}  // namespace

void WakeIdlePoll() {
    if (sdl.wakePipe[1] >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up.
        const ssize_t written = write(sdl.wakePipe[1], &byte, 1);
        (void)written;
    }
}

bool SdlKeyWord(int scancode, int modifiers, uint16_t* word) {
    SDL_Keysym k{};
    k.scancode = static_cast<SDL_Scancode>(scancode);
    k.mod = static_cast<uint16_t>(modifiers);
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool numLock = (k.mod & KMOD_NUM) != 0;
    for (const KeyRow& row : kKeyRows) {
        if (row.key == k.scancode && !(row.keypad && numLock && !shift)) {
            const uint8_t scan = alt ? row.alt : ctrl ? row.ctrl : shift ? row.shift : row.plain;
            *word = static_cast<uint16_t>(scan << 8);
            return true;
        }
    }
    switch (k.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            *word = alt ? 0x1C00 : ctrl ? 0x1C0A : 0x1C0D;
            return true;
        case SDL_SCANCODE_ESCAPE:
            *word = 0x011B;
            return true;
        case SDL_SCANCODE_TAB:
            *word = alt ? 0xA500 : ctrl ? 0x9400 : shift ? 0x0F00 : 0x0F09;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            *word = alt ? 0x0E00 : ctrl ? 0x0E7F : 0x0E08;
            return true;
        default:
            break;
    }
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z && (alt || ctrl)) {
        const int letter = k.scancode - SDL_SCANCODE_A;
        *word = alt ? static_cast<uint16_t>(kLetterScan[letter] << 8)
                    : static_cast<uint16_t>(kLetterScan[letter] << 8 | (letter + 1));
        return true;
    }
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_0 && alt) {
        *word = static_cast<uint16_t>(kAltDigitScan[(k.scancode - SDL_SCANCODE_1 + 1) % 10] << 8);
        return true;
    }
    return false;
}

namespace {

void ToggleFullScreen() {
    if (sdl.window == nullptr || !(sdl.fullScreen ? LeaveFullScreen() : EnterFullScreen())) {
        return;
    }
    sdl.fullScreen = !sdl.fullScreen;
    sdl.clock.forced = true;
}

void OnKeyDown(const SDL_Keysym& k, bool repeat) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    // Alt+Enter belongs to the window, as in a game; the program never sees it.
    if ((k.mod & KMOD_ALT) != 0 && !ctrl &&
        (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
        if (!repeat) {
            ToggleFullScreen();
        }
        sdl.textIsKey = true;
        return;
    }
    // The text of this press follows it; the modifiers may be up by the time it is read.
    sdl.textIsKey = (k.mod & (KMOD_CTRL | KMOD_LALT)) != 0;
    if (ctrl && (k.scancode == SDL_SCANCODE_C || k.scancode == SDL_SCANCODE_PAUSE ||
                 k.scancode == SDL_SCANCODE_CANCEL)) {
        RaiseInterrupt();
        return;
    }
    uint16_t word = 0;
    if (SdlKeyWord(k.scancode, k.mod, &word)) {
        KeyBufferPush(word);
    }
}

void OnText(const char* text) {
    // With Ctrl or Alt held the key press already made the key word.
    if (sdl.textIsKey) {
        return;
    }
    for (size_t i = 0; text[i] != '\0';) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra) && text[i + k] != '\0'; ++k) {
            cp = cp << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        i += k;
        const int c = UnicodeToCp437(cp);
        if (c > 0 && c != 127) {
            KeyBufferPush(static_cast<uint16_t>(c));
        }
    }
}

// Whether after this window event what the screen shows may not be the last frame presented:
// a window mapped or restored late got its presents while it was not on the screen (and a
// restore need not come with an exposure), a resized one has new pixels.
bool ShowsStale(uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

void MouseTo(int x, int y) {
    // In mode 0x13 the driver counts 200 rows over the picture's height.
    MouseMoveTo(x, PlatformCurrentMode() == 0x13 ? y * kLinearHeight / kFrameHeight : y);
}

}  // namespace

void SdlHandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            RaiseInterrupt();
            break;
        case SDL_WINDOWEVENT:
            if (ShowsStale(e.window.event)) {
                sdl.clock.forced = true;
            }
            break;
        case SDL_MOUSEMOTION:
            MouseTo(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                            : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                                  : 0;
            MouseState& m = Mouse();
            MouseTo(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                m.buttons |= bit;
                sdl.pressedSincePoll |= bit;
                sdl.heldRelease &= ~bit;
            } else if ((sdl.pressedSincePoll & bit) != 0) {
                // Pressed and released between two polls: the program still gets its click.
                sdl.heldRelease |= bit;
                sdl.heldPolls = 0;
            } else {
                m.buttons &= ~bit;
            }
            break;
        }
        case SDL_KEYDOWN:
            OnKeyDown(e.key.keysym, e.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            OnText(e.text.text);
            break;
        default:
            break;
    }
}

bool SdlStart(std::string* error) {
    if (sdl.started) {
        return true;
    }
    // Ctrl-C in the terminal stays a SIGINT for the platform, not a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The software renderer draws into the window's own surface, not a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to a driver that draws nowhere: a window nobody sees,
    // waiting for input for ever. Only a driver the user named himself may be such a one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                 std::strcmp(driver, "dummy") == 0);
    if (invisible && (asked == nullptr || asked[0] == '\0')) {
        *error = "no screen";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        *error = "no screen";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (sdl.wakePipe[0] < 0 && pipe2(sdl.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        sdl.wakePipe[0] = sdl.wakePipe[1] = -1;
    }
    const char* fullScreen = std::getenv("FRAGDOCK_FULLSCREEN");
    sdl.fullScreen = fullScreen != nullptr && std::strcmp(fullScreen, "1") == 0;
    sdl.started = true;
    sdl.lastNews = SDL_GetTicks();
    return true;
}

void SdlModeChanged(int mode) {
    if (mode == 3) {
        CloseWindow();
        return;
    }
    std::string error;
    if (!sdl.started && !SdlStart(&error)) {
        return;
    }
    if (sdl.window == nullptr && !OpenWindow()) {
        return;
    }
    // Shown whole at the next poll or present, with what the program draws on it first.
    sdl.clock.forced = true;
}

void SdlPresentIfDue(bool showPointer) {
    if (sdl.window == nullptr) {
        return;
    }
    const uint32_t now = SDL_GetTicks();
    if (!PresentCheckDue(sdl.clock, now, showPointer)) {
        return;
    }
    const VideoMemory& v = Video();
    const int mode = PlatformCurrentMode();
    const bool changed =
        sdl.clock.forced || sdl.shownMode != mode || std::memcmp(&sdl.shown, &v, sizeof v) != 0;
    if (changed) {
        const bool whole = sdl.clock.forced || sdl.shownMode != mode || mode == 0x13 ||
                           std::memcmp(sdl.shown.dac, v.dac, sizeof v.dac) != 0 ||
                           std::memcmp(sdl.shown.attribute, v.attribute, sizeof v.attribute) != 0;
        const Dirty dirty = whole ? Dirty{} : PlanarChange(sdl.shown, v);
        std::memcpy(&sdl.shown, &v, sizeof v);
        sdl.shownMode = mode;
        Present(whole, dirty);
    }
    PresentChecked(&sdl.clock, now, changed);
}

void SdlPumpEvents(PollKind kind) {
    if (!sdl.started) {
        return;
    }
    // A release that came with its press waits until two button polls have seen it down.
    if (sdl.heldRelease != 0 && kind == PollKind::kButtons && sdl.heldPolls >= 2) {
        Mouse().buttons &= ~sdl.heldRelease;
        sdl.heldRelease = 0;
    }
    if (kind == PollKind::kKey && !sdl.keyPolled) {
        sdl.keyPolled = true;
        ReportFrameForBenchmark();
    }
    if (sdl.window != nullptr) {
        ApplyPointerVisibility();
    }
    bool news = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        news = true;
        SdlHandleEvent(e);
    }
    if (kind == PollKind::kButtons) {
        // This poll shows the buttons as they now stand.
        sdl.pressedSincePoll = 0;
        sdl.heldPolls += sdl.heldRelease != 0;
    }
    uint32_t now = SDL_GetTicks();
    if (news || ScriptBusy() || sdl.heldRelease != 0) {
        sdl.lastNews = now;
        return;
    }
    // Quiet for a while: wait for the next event or the next moment something can change, so
    // that a screen waiting for the user costs nothing; an event ends the wait at once.
    if (now - sdl.lastNews <= kIdleAfterMs || sdl.pollsSinceWake++ < kPollsAfterWake) {
        return;
    }
    // What the window shows must be current before the wait: present a due frame, then drain
    // what presenting read from the server, so that the wait starts with nothing queued.
    SdlPresentIfDue(true);
    ReportFrameForBenchmark();
    while (SDL_PollEvent(&e)) {
        news = true;
        SdlHandleEvent(e);
    }
    if (!news && !InterruptPending()) {
        WaitForInput(IdleTimeoutMs(now));
        while (SDL_PollEvent(&e)) {
            news = true;
            SdlHandleEvent(e);
        }
        // The window came back while the program waits for a key: the frame goes out now,
        // whether or not the program polls again before its next wait.
        if (sdl.clock.forced) {
            SdlPresentIfDue(true);
        }
    }
    sdl.pollsSinceWake = 0;
    now = SDL_GetTicks();
    if (news) {
        sdl.lastNews = now;
    }
}

// The pointer is shown or hidden as the program asks at its next poll, when input is read, not
// at each request: the program hides and shows it around every drawing, and a hide (X's blank
// cursor, a cursor theme looked up) costs more than the drawing.
void SdlPointerVisible(bool visible) {
    sdl.cursorVisible = visible;
}

void SdlStop() {
    CloseWindow();
    if (sdl.started) {
        SDL_Quit();
    }
    sdl.started = false;
    sdl.cursorShown = true;  // a new start of SDL shows it
}
