/*
 * Compares the launcher's RunningBox byte for byte with a copy assembled here from border and fill
 * runs, then checks the null pointer that ends the array and the box's attribute.
 */
#include "launcher/launch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

TEST(LauncherRunningBox, SevenLinesOfSixtyFourBytes) {
    const std::string side = "\xBA";
    const std::string left = "\xB0\xB1\xB2\xDB";
    const std::string right = "\xDB\xB2\xB1\xB0";
    const std::string pad = Repeat(' ', 18);
    std::string top = "\xC9\xCD Fragdock ";
    // The 12 bytes so far need 51 more to reach 63, and the corner makes 64.
    top += Repeat('\xCD', 63 - static_cast<int>(top.size())) + "\xBB";
    const std::string expected[] = {
        top,
        side + Repeat(' ', 62) + side,
        side + pad + left + Repeat('\xDF', 18) + right + pad + side,
        side + pad + left + " NOW RUNNING DOOM " + right + pad + side,
        side + pad + left + Repeat('\xDC', 18) + right + pad + side,
        side + Repeat(' ', 62) + side,
        "\xC8" + Repeat('\xCD', 62) + "\xBC",
    };
    // The expected array holds seven lines, so a larger kRunningBoxLines would index past its end.
    for (int i = 0; i < kRunningBoxLines; i++) {
        ASSERT_NE(RunningBox[i], nullptr) << i;
        EXPECT_EQ(expected[i].size(), 64u) << i;
        EXPECT_EQ(std::string(RunningBox[i]), expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(RunningBox[kRunningBoxLines], nullptr);
    EXPECT_EQ(kRunningBoxAttribute, 0x4F);
}

}  // namespace
