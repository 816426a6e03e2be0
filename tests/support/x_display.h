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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    x->pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp",
                    "-noreset"},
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

// Waits up to `ms` for a top-level window whose name begins with `prefix` (a program's own
// dialogs may name themselves in ways xdotool does not read); true with its place.
inline bool AwaitNamedWindow(const XServer& x, const std::string& prefix, int ms, Place* place) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    const std::string quoted = " \"" + prefix;
    while (Clock::now() < deadline) {
        std::string tree;
        Run({"xwininfo", "-root", "-children"}, {"DISPLAY=" + x.display}, 5000, &tree);
        for (size_t at = tree.find(quoted); at != std::string::npos;
             at = tree.find(quoted, at + 1)) {
            const size_t end = tree.find('\n', at);
            const std::string line = tree.substr(at, end - at);
            const size_t geometry = line.rfind(")  ");
            if (geometry != std::string::npos &&
                std::sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &place->width,
                            &place->height, &place->x, &place->y) == 4) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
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

}  // namespace xdisplay
