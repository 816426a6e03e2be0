// The makers of the shipped files, each returning the file's bytes.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes MakeSplashPcx();         // 320 x 200, 256 colours
Bytes MakeSongXmi();           // the looping background song
Bytes MakeDriverImage();       // MIDPAK.COM
Bytes MakeInstrumentData();    // MIDPAK.AD: the sound fonts to look for
Bytes MakeGeneralMidiSetup();  // GENMID.ADV
Bytes MakeFmSetup();           // SBFM.ADV
Bytes MakeIconPng();           // the desktop icon, 64 x 64 RGBA; empty when it cannot be encoded

// Run-length encodes an 8-bit picture (rows of `width` bytes) with its 256-colour palette.
Bytes EncodePcx256(const uint8_t* pixels, int width, int height, const uint8_t* palette768);
