// The mouse driver's calls, the interrupt key, and what every input poll does first.
#include <csignal>

#include "platform/common/platform_internal.h"
#include "platform/platform.h"

namespace {

struct InterruptState {
    volatile std::sig_atomic_t pending;  // set by the signals, the window and the script
    InterruptHandler handler;            // run by the next poll; null ignores the key
    bool running;                        // the handler is running (it may poll itself)
};

InterruptState interrupt;
MouseState mouse = {kFrameWidth / 2, kFrameHeight / 2, 0, -1};

extern "C" void OnSigint(int) {
    interrupt.pending = 1;
    WakeIdlePoll();
}

}  // namespace

MouseState& Mouse() {
    return mouse;
}

void MouseMoveTo(int x, int y) {
    const int height = PlatformCurrentMode() == 0x13 ? kLinearHeight : kFrameHeight;
    mouse.x = x < 0 ? 0 : (x >= kFrameWidth ? kFrameWidth - 1 : x);
    mouse.y = y < 0 ? 0 : (y >= height ? height - 1 : y);
}

bool InterruptPending() {
    return interrupt.pending != 0;
}

void RaiseInterrupt() {
    interrupt.pending = 1;
}

void ServiceInterrupt() {
    if (!interrupt.pending || interrupt.running) {
        return;
    }
    interrupt.pending = 0;
    if (interrupt.handler != nullptr) {
        interrupt.running = true;
        interrupt.handler(SIGINT);
        interrupt.running = false;
    }
}

void InputPoll(PollKind kind) {
    ScriptPoll(kind);
    if (CurrentVideoKind() == VideoKind::kSdl) {
        // What the program drew before it asks is shown first: the events read next (a first
        // focus costs the window several round trips to the server) cannot hold it back.
        SdlPresentIfDue(false);
        SdlPumpEvents(kind);
        SdlPresentIfDue(false);
    } else {
        HeadlessPoll();
    }
    ServiceInterrupt();
}

void PlatformSetInterruptHandler(InterruptHandler handler) {
    interrupt.handler = handler;
    // The signal only sets the flag; the handler runs from a poll, never from the signal.
    // A closed terminal or a logout (SIGHUP, SIGTERM) ends the run the way Ctrl-C does.
    std::signal(SIGINT, OnSigint);
    std::signal(SIGTERM, OnSigint);
    std::signal(SIGHUP, OnSigint);
}

void PlatformIgnoreInterrupt() {
    PlatformSetInterruptHandler(nullptr);
}

bool PlatformMouseInit() {
    // A reset hides the pointer and centres it, as interrupt 33h function 0 does.
    mouse.shown = -1;
    mouse.buttons = 0;
    MouseMoveTo(kFrameWidth / 2, kFrameHeight / 2);
    if (CurrentVideoKind() == VideoKind::kSdl) {
        SdlPointerVisible(false);
    }
    return true;
}

int PlatformMouseButtons() {
    InputPoll(PollKind::kButtons);
    return mouse.buttons;
}

void PlatformMousePosition(int* x, int* y) {
    InputPoll(PollKind::kPosition);
    *x = mouse.x;
    *y = mouse.y;
}

void PlatformShowPointer() {
    if (mouse.shown < 0) {
        ++mouse.shown;
    }
    if (CurrentVideoKind() == VideoKind::kSdl) {
        SdlPointerVisible(mouse.shown == 0);
        SdlPresentIfDue(true);
    }
}

void PlatformHidePointer() {
    --mouse.shown;
    if (CurrentVideoKind() == VideoKind::kSdl) {
        SdlPointerVisible(false);
    }
}
