// What xdotool cannot do, done with the X libraries loaded at run time (the tests do not link
// them): ask a window to close as a window manager's close button does, read whether the
// pointer shows, and draw over a window as another client may. Header-only, beside x_display.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace xclient {

// The Xlib and XFixes calls used here; null members when a library is missing.
struct XLibs {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*free)(void*) = nullptr;
    XFixesCursorImage* (*cursorImage)(Display*) = nullptr;
    GC (*createGc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*fillRectangle)(Display*, Drawable, GC, int, int, unsigned, unsigned) = nullptr;
    int (*freeGc)(Display*, GC) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
};

inline const XLibs& Libs() {
    static XLibs libs = [] {
        XLibs l;
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* fixes = dlopen("libXfixes.so.3", RTLD_NOW);
        if (x11 != nullptr) {
            l.openDisplay = reinterpret_cast<decltype(l.openDisplay)>(dlsym(x11, "XOpenDisplay"));
            l.closeDisplay =
                reinterpret_cast<decltype(l.closeDisplay)>(dlsym(x11, "XCloseDisplay"));
            l.internAtom = reinterpret_cast<decltype(l.internAtom)>(dlsym(x11, "XInternAtom"));
            l.sendEvent = reinterpret_cast<decltype(l.sendEvent)>(dlsym(x11, "XSendEvent"));
            l.flush = reinterpret_cast<decltype(l.flush)>(dlsym(x11, "XFlush"));
            l.free = reinterpret_cast<decltype(l.free)>(dlsym(x11, "XFree"));
            l.createGc = reinterpret_cast<decltype(l.createGc)>(dlsym(x11, "XCreateGC"));
            l.fillRectangle =
                reinterpret_cast<decltype(l.fillRectangle)>(dlsym(x11, "XFillRectangle"));
            l.freeGc = reinterpret_cast<decltype(l.freeGc)>(dlsym(x11, "XFreeGC"));
            l.sync = reinterpret_cast<decltype(l.sync)>(dlsym(x11, "XSync"));
        }
        if (fixes != nullptr) {
            l.cursorImage =
                reinterpret_cast<decltype(l.cursorImage)>(dlsym(fixes, "XFixesGetCursorImage"));
        }
        return l;
    }();
    return libs;
}

inline bool HaveXlib() {
    const XLibs& l = Libs();
    return l.openDisplay && l.closeDisplay && l.internAtom && l.sendEvent && l.flush && l.free &&
           l.createGc && l.fillRectangle && l.freeGc && l.sync;
}

inline bool HaveXfixes() {
    return HaveXlib() && Libs().cursorImage != nullptr;
}

// Sends `window` (a decimal id from xdotool) the WM_DELETE_WINDOW message of its close
// button; false when the display could not be opened.
inline bool CloseButton(const std::string& display, const std::string& window) {
    const XLibs& l = Libs();
    Display* d = HaveXlib() ? l.openDisplay(display.c_str()) : nullptr;
    if (d == nullptr) {
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
    e.xclient.message_type = l.internAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(l.internAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = l.sendEvent(d, e.xclient.window, False, NoEventMask, &e) != 0;
    l.flush(d);
    l.closeDisplay(d);
    return sent;
}

// Fills `window` black, as the pixels of a window lost while it was not on the screen: the
// window is told nothing (no exposure). False when the display could not be opened.
inline bool Blacken(const std::string& display, const std::string& window) {
    const XLibs& l = Libs();
    Display* d = HaveXlib() ? l.openDisplay(display.c_str()) : nullptr;
    if (d == nullptr) {
        return false;
    }
    const Window w = std::strtoul(window.c_str(), nullptr, 10);
    GC gc = l.createGc(d, w, 0, nullptr);  // the default foreground is pixel 0: black
    l.fillRectangle(d, w, gc, 0, 0, 4096, 4096);
    l.freeGc(d, gc);
    l.sync(d, False);
    l.closeDisplay(d);
    return true;
}

// 1 when the pointer the server now draws has a visible pixel, 0 when it is blank (hidden),
// -1 when that cannot be told.
inline int PointerShows(const std::string& display) {
    const XLibs& l = Libs();
    Display* d = HaveXfixes() ? l.openDisplay(display.c_str()) : nullptr;
    if (d == nullptr) {
        return -1;
    }
    XFixesCursorImage* image = l.cursorImage(d);
    int shows = -1;
    if (image != nullptr) {
        shows = 0;
        for (int i = 0; i < image->width * image->height; ++i) {
            if ((image->pixels[i] >> 24 & 0xFF) != 0) {
                shows = 1;
                break;
            }
        }
        l.free(image);
    }
    l.closeDisplay(d);
    return shows;
}

}  // namespace xclient
