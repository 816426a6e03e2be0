// Golden pictures: the screen as it stands against tests/golden/NAME.png, pixel for pixel.
#pragma once

#include <gtest/gtest.h>

// Compares the current screen (what `shot` writes) with tests/golden/NAME.png by colour.
// A missing reference is written and the test fails until a person has looked at it; a
// difference writes tests/golden/NAME-ACTUAL.png beside the reference.
::testing::AssertionResult MatchesGolden(const char* name);
