// Golden pictures: the screen as it stands against tests/golden/NAME.png, pixel for pixel;
// NAME is TOPIC/PICTURE (tests/golden/README.md).
#pragma once

#include <gtest/gtest.h>

#include <string>

// Compares the current screen (what `shot` writes) with tests/golden/NAME.png by colour.
// A missing reference is written and the test fails until a person has looked at it; a
// difference writes tests/golden/NAME-ACTUAL.png beside the reference.
::testing::AssertionResult MatchesGolden(const char* name);

// The same for a picture already written (by a script's `shot`, say) to `pngPath`.
::testing::AssertionResult MatchesGoldenFile(const char* name, const std::string& pngPath);

// Paints a rectangle of the PNG at `path` black (corners included), for a part of a picture
// that changes from day to day, such as a date.
bool BlankRect(const std::string& path, int x1, int y1, int x2, int y2);
