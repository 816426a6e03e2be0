// The headless implementation: the frame is never shown and the polls never wait, except
// while the input script's `wait` lets real time pass.
#include <chrono>
#include <thread>

#include "platform/common/platform_internal.h"

void HeadlessPoll() {
    if (ScriptWaiting()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
