// Extended MIDI (XMI) to a standard MIDI file, for the music driver stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// XMI time runs at 120 ticks a second; the MIDI file we write says so with these two.
constexpr int kXmiMidiDivision = 60;        // ticks per quarter note
constexpr uint32_t kXmiMidiTempo = 500000;  // microseconds per quarter note

// Converts sequence `sequence` of the XMI in `xmi` (`size` bytes) into a format-0 MIDI file
// in `midi`. False, with `midi` emptied, when the XMI is not well formed or has no such
// sequence; nothing outside [xmi, xmi + size) is ever read.
bool XmiToMidi(const uint8_t* xmi, size_t size, int sequence, std::vector<uint8_t>* midi);
