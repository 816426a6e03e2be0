// The files of our music driver stand-in: what makes them ours and what they hold.
// The asset maker writes them; the driver reads them.
#pragma once

#include <cstddef>
#include <cstdint>

// "MIDPAK.COM": the driver image. Starts with kMidpakImageMagic, at least kMidpakImageMinSize
// bytes, the port word little-endian at kMidpakPortOffset (0xFFFF: the device's default).
constexpr char kMidpakImageMagic[] = "FRAGDOCK MIDPAK\x1a";
constexpr size_t kMidpakImageMagicLength = sizeof kMidpakImageMagic - 1;
constexpr size_t kMidpakPortOffset = 262;
constexpr size_t kMidpakImageMinSize = kMidpakPortOffset + 2;

// "MIDPAK.ADV" / "GENMID.ADV" / "SBFM.ADV": the synthesiser set-up, text lines ("#" starts a
// comment line) after the first line kMidpakDeviceMagic:
//   fonts SET...        sound-font sets to try, in order (GM, FM)
//   gain N              output gain in hundredths (1..1000)
//   reverb 0|1, chorus 0|1
//   interpolation N     0 none, 1 linear, 4 fourth order, 7 seventh order
constexpr char kMidpakDeviceMagic[] = "FRAGDOCK ADV 1";

// "MIDPAK.AD": the instrument data, text lines ("#" starts a comment line) after the first
// line kMidpakDataMagic:
//   SET PATH            a sound font of set SET; PATH is a host path when it starts with '/',
//                       else a DOS path (relative to the game directory)
constexpr char kMidpakDataMagic[] = "FRAGDOCK AD 1";

constexpr int kMidpakMaxFontSets = 4;         // sets named on a fonts line
constexpr int kMidpakMaxFonts = 8;            // font lines in the instrument data
constexpr int kMidpakMaxPath = 256;           // bytes of a font path with its NUL
constexpr size_t kMidpakMaxFileSize = 65536;  // a driver file larger than this is not ours
