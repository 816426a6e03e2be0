// When the window compares video memory with what it last showed. A changed frame goes out
// at most every 16 ms, counted from the last present: a check that found nothing new does
// not hold back the next change, so a notice drawn just before slow work still shows.
#include "platform/common/platform_internal.h"

namespace {

constexpr uint32_t kFrameIntervalMs = 16;  // at most one present a frame
constexpr uint32_t kPollCheckMs = 16;      // polls compare at most this often (the compare costs)

}  // namespace

bool PresentCheckDue(const PresentClock& clock, uint32_t now, bool showPointer) {
    if (clock.forced) {
        return true;
    }
    if (now - clock.lastPresent < kFrameIntervalMs) {
        return false;
    }
    // ShowPointer ends every drawing operation: it always looks.
    return showPointer || now - clock.lastCheck >= kPollCheckMs;
}

void PresentChecked(PresentClock* clock, uint32_t now, bool presented) {
    clock->lastCheck = now;
    if (presented) {
        clock->lastPresent = now;
        clock->forced = false;
    }
}
