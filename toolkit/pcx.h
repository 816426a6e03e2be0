// PCX pictures shown full-screen from the top-left corner.
#pragma once

#include <cstdint>

constexpr int kPcxShown = 0;
constexpr int kPcxCannotOpen = 1;
constexpr int kPcxNotPcx = 2;
constexpr int kPcxNoPalette = 4;

// Decodes `fileName` into video memory; palette768 receives the 256-colour palette.
int ShowPcx(const char* fileName, uint8_t* palette768);
