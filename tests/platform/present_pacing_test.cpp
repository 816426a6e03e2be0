// When the window looks at video memory: a changed frame at most every 16 ms from the last
// present, whatever checks found nothing in between.
#include <gtest/gtest.h>

#include "platform/common/platform_internal.h"

namespace {

TEST(PlatformPresentPacing, ChecksAndPresentsOverTime) {
    // Each step: a check at `now` by a poll or by ShowPointer; whether it compares, and
    // whether the frame had changed (only looked at when it compares).
    const struct {
        uint32_t now;
        bool showPointer;
        bool changed;
        bool compares;
    } kSteps[] = {
        {1000, false, true, true},  // a new window shows at once
        {1005, true, true, false},  // 16 ms not yet passed since that present
        {1015, false, true, false},  {1016, false, true, true},  // due: presented
        {1036, false, false, true},                              // nothing new ...
        {1036, false, false, false},  // ... and a poll in the same millisecond does not look
        {1040, true, true, true},     // a notice: shown though a check was 4 ms ago
        {1050, true, true, false},   {1060, false, false, true}, {1061, true, false, true},
    };
    PresentClock clock;
    for (const auto& s : kSteps) {
        const bool compares = PresentCheckDue(clock, s.now, s.showPointer);
        EXPECT_EQ(compares, s.compares) << "at " << s.now;
        if (compares) {
            PresentChecked(&clock, s.now, s.changed || clock.forced);
        }
    }
}

TEST(PlatformPresentPacing, TicksThatWrapAround) {
    PresentClock clock;
    PresentChecked(&clock, 0xFFFFFFF8u, true);
    EXPECT_FALSE(PresentCheckDue(clock, 0xFFFFFFFFu, true));
    EXPECT_TRUE(PresentCheckDue(clock, 8, true));
}

}  // namespace
