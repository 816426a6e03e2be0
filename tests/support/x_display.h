// A display of its own for runs of the real window: Xvfb on a free display number, programs
// in their own process groups (so that a run and all it started can be ended), X input by
// xdotool and window pictures by ImageMagick's import. Header-only: the benchmarks use it too.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "tests/support/spawn.h"

namespace xdisplay {

using namespace spawn;

// True when `name` is an executable on the PATH.
inline bool OnPath(const char* name) {
    char found[4096];
    return HostFindOnPath(name, found, sizeof found);
}

// An Xvfb server of this process.
struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb on a free display with one screen of `geometry` ("WxHxDEPTH"). An X server
// starts over when its last client leaves, refusing clients meanwhile: between Fragdock's
// window and the game's there may be no client at all, so this one never does (-noreset).
inline bool StartXvfb(XServer* x, const char* geometry) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    x->pid =
        Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"},
              "", {}, -1, pipeFds[1]);
    close(pipeFds[1]);
    // The server writes its display number once it accepts clients (slowly on a loaded
    // machine).
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    pollfd fd = {pipeFds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        char c = 0;
        if (::poll(&fd, 1, 100) > 0) {
            if (read(pipeFds[0], &c, 1) != 1) {
                break;
            }
            number += c;
        }
    }
    close(pipeFds[0]);
    if (number.empty() || number.back() != '\n') {
        KillGroup(x->pid);
        x->pid = -1;
        return false;
    }
    number.pop_back();
    x->display = ":" + number;
    return true;
}

inline void StopXvfb(XServer* x) {
    KillGroup(x->pid);
    x->pid = -1;
}

// xdotool with `args` on the display; its output without the line end, "" on failure.
inline std::string Xdo(const XServer& x, std::vector<std::string> args, int ms = 10000) {
    args.insert(args.begin(), "xdotool");
    std::string out;
    if (Run(args, {"DISPLAY=" + x.display}, ms, &out) != 0) {
        return "";
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

// The id of the first window named exactly `title`, waiting up to `ms`; "" when none came.
inline std::string AwaitWindow(const XServer& x, const std::string& title, int ms) {
    const std::string found = Xdo(x, {"search", "--sync", "--name", "^" + title + "$"}, ms);
    return found.substr(0, found.find('\n'));
}

// A window's place on the screen.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A top-level window as xwininfo lists it.
struct TopWindow {
    std::string id;    // "0x..."
    std::string name;  // "" when it has none
    Place place;
};

// The top-level windows of the screen, bottom first.
inline std::vector<TopWindow> TopWindows(const XServer& x) {
    std::string tree;
    Run({"xwininfo", "-root", "-children"}, {"DISPLAY=" + x.display}, 5000, &tree);
    std::vector<TopWindow> windows;
    size_t at = 0;
    while (at < tree.size()) {
        const size_t end = std::min(tree.find('\n', at), tree.size());
        const std::string line = tree.substr(at, end - at);
        at = end + 1;
        // "     0x200002 "Name": ("class" "class")  730x100+435+366  +435+366"
        const size_t id = line.find("0x");
        const size_t geometry = line.rfind(")  ");
        if (id == std::string::npos || geometry == std::string::npos ||
            line.find_first_not_of(' ') != id) {
            continue;
        }
        TopWindow w;
        w.id = line.substr(id, line.find(' ', id) - id);
        const size_t open = line.find(" \"", id);
        const size_t close = line.rfind("\": (", geometry);
        if (open != std::string::npos && close != std::string::npos && close > open) {
            w.name = line.substr(open + 2, close - open - 2);
        }
        if (std::sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &w.place.width, &w.place.height,
                        &w.place.x, &w.place.y) == 4) {
            windows.push_back(w);
        }
    }
    return windows;
}

// The named top-level windows, for a failure message.
inline std::string DescribeWindows(const std::vector<TopWindow>& windows) {
    std::string text;
    for (const TopWindow& w : windows) {
        if (!w.name.empty()) {
            text += (text.empty() ? "\"" : ", \"") + w.name + "\" " +
                    std::to_string(w.place.width) + "x" + std::to_string(w.place.height) + "+" +
                    std::to_string(w.place.x) + "+" + std::to_string(w.place.y);
        }
    }
    return text.empty() ? "no named window" : text;
}

inline std::string DescribeWindows(const XServer& x) {
    return DescribeWindows(TopWindows(x));
}

// The first top-level window whose name begins with `prefix`; false when there is none.
inline bool FindNamedWindow(const XServer& x, const std::string& prefix, TopWindow* found) {
    for (const TopWindow& w : TopWindows(x)) {
        if (w.name.compare(0, prefix.size(), prefix) == 0) {
            *found = w;
            return true;
        }
    }
    return false;
}

// Waits up to `ms` for a top-level window whose name begins with `prefix` (a program's own
// dialogs may name themselves in ways xdotool does not read); true with its place.
inline bool AwaitNamedWindow(const XServer& x, const std::string& prefix, int ms, Place* place) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    TopWindow found;
    while (Clock::now() < deadline) {
        if (FindNamedWindow(x, prefix, &found)) {
            *place = found.place;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// Keys for `window` (xdotool's "key ..." or "type ..." arguments): the window is given the
// keyboard first. Without a window manager nothing else does, and a closed window leaves the
// keyboard to no window at all. False when the window could not take it or xdotool failed.
inline bool SendKeys(const XServer& x, const std::string& window, std::vector<std::string> args,
                     int ms = 15000) {
    args.insert(args.begin(), {"xdotool", "windowfocus", "--sync", window});
    return Run(args, {"DISPLAY=" + x.display}, ms) == 0;
}

// A click of the left button at (`x`, `y`) of `window`, or of the screen when `window` is "".
inline bool ClickAt(const XServer& xs, const std::string& window, int x, int y) {
    std::vector<std::string> args = {"xdotool", "mousemove", "--sync"};
    if (!window.empty()) {
        args.insert(args.end(), {"--window", window});
    }
    args.insert(args.end(), {std::to_string(x), std::to_string(y), "click", "1"});
    return Run(args, {"DISPLAY=" + xs.display}, 10000) == 0;
}

// An RGB picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top down
    bool operator==(const Picture& o) const {
        return width == o.width && height == o.height && rgb == o.rgb;
    }
};

inline bool ReadPng(const std::string& path, Picture* p) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    p->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    p->width = static_cast<int>(image.width);
    p->height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, p->rgb.data(), 0, nullptr) != 0;
}

// The window's contents as the X server holds them (no pointer), through `path`.
inline bool CaptureWindow(const XServer& x, const std::string& window, const std::string& path,
                          Picture* p) {
    return Run({"import", "-window", window, "png:" + path}, {"DISPLAY=" + x.display}, 10000) ==
               0 &&
           ReadPng(path, p);
}

// `big` shrunk by an integer `scale`; false when a block of scale x scale pixels is not of
// one colour (the window did not scale by whole pixels).
inline bool Unscale(const Picture& big, int scale, Picture* small) {
    if (scale < 1 || big.width % scale != 0 || big.height % scale != 0) {
        return false;
    }
    small->width = big.width / scale;
    small->height = big.height / scale;
    small->rgb.assign(static_cast<size_t>(small->width) * small->height * 3, 0);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            const uint8_t* from = &big.rgb[(static_cast<size_t>(y) * big.width + x) * 3];
            uint8_t* to =
                &small->rgb[(static_cast<size_t>(y / scale) * small->width + x / scale) * 3];
            if (x % scale == 0 && y % scale == 0) {
                std::memcpy(to, from, 3);
            } else if (std::memcmp(to, from, 3) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The push button of a message box in its picture: the box's one filled rectangle, a colour
// other than the box's own that covers most of the rectangle around it (text and frames
// are thin). Found by its pixels, as the box's size and layout follow its text. False when
// no such rectangle shows.
inline bool FindButton(const Picture& p, Place* button) {
    struct Colour {
        size_t count = 0;
        int left = 1 << 30;
        int top = 1 << 30;
        int right = -1;
        int bottom = -1;
    };
    std::map<uint32_t, Colour> colours;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            Colour& k = colours[static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2])];
            ++k.count;
            k.left = std::min(k.left, x);
            k.top = std::min(k.top, y);
            k.right = std::max(k.right, x);
            k.bottom = std::max(k.bottom, y);
        }
    }
    auto background = colours.begin();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        if (it->second.count > background->second.count) {
            background = it;
        }
    }
    const Colour* best = nullptr;
    const size_t whole = static_cast<size_t>(p.width) * p.height;
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const Colour& k = it->second;
        const size_t area = static_cast<size_t>(k.right - k.left + 1) * (k.bottom - k.top + 1);
        if (it == background || k.count < 64 || 2 * k.count < area || 2 * area > whole) {
            continue;
        }
        if (best == nullptr || k.count > best->count) {
            best = &k;
        }
    }
    if (best == nullptr) {
        return false;
    }
    *button = {best->left, best->top, best->right - best->left + 1, best->bottom - best->top + 1};
    return true;
}

// Clicks the middle of the button of the message box `box`, found in its picture (kept in
// `path`); false, with what was seen in `seen`, when the box could not be read or showed
// no button.
inline bool ClickBoxButton(const XServer& x, const TopWindow& box, const std::string& path,
                           std::string* seen) {
    Picture picture;
    Place button;
    if (!CaptureWindow(x, box.id, path, &picture)) {
        *seen = "a box \"" + box.name + "\" that could not be captured";
        return false;
    }
    if (!FindButton(picture, &button)) {
        *seen = "a box \"" + box.name + "\" without a button (" + path + ")";
        return false;
    }
    const int atX = button.x + button.width / 2;
    const int atY = button.y + button.height / 2;
    *seen = "a box \"" + box.name + "\" " + std::to_string(picture.width) + "x" +
            std::to_string(picture.height) + " (" + path + ") clicked on its button at " +
            std::to_string(atX) + "," + std::to_string(atY);
    return ClickAt(x, box.id, atX, atY);
}

}  // namespace xdisplay
