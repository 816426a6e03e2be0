// Golden pictures for shots an input script took while a screen ran.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The PNG `shot` against tests/golden/NAME.png by colour, with the rules of MatchesGolden:
// a missing reference becomes the shot (and the check fails until a person has looked at
// it); a difference is kept as tests/golden/NAME-ACTUAL.png.
::testing::AssertionResult ShotMatchesGolden(const std::string& shot, const char* name);
