// The XMI converter against MIDI files written out by hand, and on broken XMI.
#include "platform/common/xmi_to_midi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An IFF chunk: a four-character id, the body's length with the high byte first, then the body.
// The id needs all four characters, hence the space in "CAT ".
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    uint32_t n = uint32_t(body.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    out.insert(out.end(), body.begin(), body.end());
    // An odd body gets a pad byte that its own length leaves out: 3 bytes of body give a length of
    // 3 and 12 bytes in all. An enclosing chunk does count the pad.
    if (n & 1) {
        out.push_back(0);
    }
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Four bare characters without a length, for the type that opens the body of a FORM or CAT.
Bytes Tag(const char* t) {
    return Bytes(t, t + 4);
}

// The TIMB body is a count of 1, low byte first, and one two-byte entry.
Bytes SequenceForm(const Bytes& events) {
    return Chunk("FORM", Cat({Tag("XMID"), Chunk("TIMB", {1, 0, 0, 0}), Chunk("EVNT", events)}));
}

// FORM XDIR + CAT XMID holding one FORM XMID per sequence.
Bytes Xmi(std::initializer_list<Bytes> sequences) {
    Bytes forms;
    for (const Bytes& s : sequences) {
        Bytes f = SequenceForm(s);
        forms.insert(forms.end(), f.begin(), f.end());
    }
    uint16_t count = uint16_t(sequences.size());
    // INFO holds the sequence count with the low byte first, unlike the chunk lengths. The high
    // byte is fixed at 0, so this serves up to 255 sequences.
    return Cat({Chunk("FORM", Cat({Tag("XDIR"), Chunk("INFO", {uint8_t(count), 0})})),
                Chunk("CAT ", Cat({Tag("XMID"), forms}))});
}

// A format-0 MIDI file of division 60 with the 120-ticks-a-second tempo and `events`.
Bytes Midi(const Bytes& events) {
    // The tempo 0x07A120 is 500000 microseconds a quarter note; at 60 ticks a quarter that makes
    // 120 ticks a second.
    Bytes track = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, events});
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 60, 'M', 'T', 'r', 'k'};
    // The track is not built with Chunk() because MIDI chunks take no pad byte after an odd
    // length.
    uint32_t n = uint32_t(track.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    return Cat({out, track});
}

// `events` is the body of an EVNT chunk, where a note-on carries its duration. `midiEvents` is
// what follows the tempo in the track, with a delta time before each event and a separate
// note-off.
struct ConvertCase {
    const char* what;
    Bytes events;
    Bytes midiEvents;
};

TEST(PlatformXmiToMidi, ConvertsEventsToMidi) {
    const ConvertCase cases[] = {
        {"program, then a note of 30 ticks after an interval of 10",
         {0xC0, 0x13, 10, 0x90, 60, 100, 30, 0xFF, 0x2F, 0x00},
         {0x00, 0xC0, 0x13, 0x0A, 0x90, 60, 100, 0x1E, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"interval bytes add up; a long duration is a variable-length number",
         {0x7F, 0x7F, 0x02, 0x91, 64, 90, 0x81, 0x00, 0xFF, 0x2F, 0x00},
         {0x82, 0x00, 0x91, 64, 90, 0x81, 0x00, 0x81, 64, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"overlapping notes end in order of their ends, before a later event",
         {0x90, 60, 100, 50, 0x90, 64, 100, 20, 40, 0xB0, 7, 80, 0xFF, 0x2F, 0x00},
         {0x00, 0x90, 60, 100, 0x00, 0x90, 64, 100, 0x14, 0x80, 64,   64,
          0x14, 0xB0, 7,  80,  0x0A, 0x80, 60, 64,  0x00, 0xFF, 0x2F, 0x00}},
        {"notes still sounding at the end of the events end; the tempo event is dropped",
         {0xFF, 0x51, 0x03, 0x01, 0x02, 0x03, 0x92, 50, 60, 90},
         {0x00, 0x92, 50, 60, 0x5A, 0x82, 50, 64, 0x00, 0xFF, 0x2F, 0x00}},
        {"other meta events and system exclusive pass through",
         {0xFF, 0x01, 0x02, 'h', 'i', 5, 0xF0, 0x02, 0x7E, 0xF7, 0xFF, 0x2F, 0x00},
         {0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x05, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00}},
    };
    for (const ConvertCase& c : cases) {
        Bytes midi;
        Bytes xmi = Xmi({c.events});
        ASSERT_TRUE(XmiToMidi(xmi.data(), xmi.size(), 0, &midi)) << c.what;
        EXPECT_EQ(midi, Midi(c.midiEvents)) << c.what;
    }
}

TEST(PlatformXmiToMidi, ChoosesTheSequence) {
    Bytes first = {0xC0, 1, 0xFF, 0x2F, 0x00};
    Bytes second = {0xC0, 2, 0xFF, 0x2F, 0x00};
    Bytes xmi = Xmi({first, second});
    Bytes midi;
    ASSERT_TRUE(XmiToMidi(xmi.data(), xmi.size(), 1, &midi));
    EXPECT_EQ(midi, Midi({0x00, 0xC0, 2, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_FALSE(XmiToMidi(xmi.data(), xmi.size(), 2, &midi));
    EXPECT_TRUE(midi.empty());

    // A bare FORM XMID without the directory is one sequence.
    Bytes bare = SequenceForm(first);
    ASSERT_TRUE(XmiToMidi(bare.data(), bare.size(), 0, &midi));
    EXPECT_EQ(midi, Midi({0x00, 0xC0, 1, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST(PlatformXmiToMidi, RefusesMalformedXmi) {
    const Bytes end = {0xFF, 0x2F, 0x00};
    struct Case {
        const char* what;
        Bytes xmi;
    } cases[] = {
        {"empty", {}},
        {"not IFF", Bytes(40, 'x')},
        {"a standard MIDI file", Midi(end)},
        {"no EVNT",
         Cat({Chunk("FORM", Cat({Tag("XDIR"), Chunk("INFO", {1, 0})})),
              Chunk("CAT ", Cat({Tag("XMID"),
                                 Chunk("FORM", Cat({Tag("XMID"), Chunk("TIMB", {0, 0})}))}))})},
        {"TIMB count beyond its chunk",
         Chunk("FORM", Cat({Tag("XMID"), Chunk("TIMB", {9, 0, 1, 2}), Chunk("EVNT", end)}))},
        {"note without its duration", Xmi({{0x90, 60, 100}})},
        {"duration longer than four bytes", Xmi({{0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01}})},
        {"data byte with the top bit set", Xmi({{0xB0, 0x80, 0x00}})},
        {"channel event cut short", Xmi({{0xB0, 0x07}})},
        {"system common byte", Xmi({{0xF1, 0x00}})},
        {"meta length past the end", Xmi({{0xFF, 0x01, 0x7F, 'a'}})},
        {"sysex length past the end", Xmi({{0xF0, 0x10, 0x01}})},
    };
    for (const Case& c : cases) {
        Bytes midi = {1, 2, 3};
        EXPECT_FALSE(XmiToMidi(c.xmi.data(), c.xmi.size(), 0, &midi)) << c.what;
        EXPECT_TRUE(midi.empty()) << c.what;
    }

    // Every cut of a good file is refused: the chunk lengths no longer fit.
    Bytes good = Xmi({{0xC0, 0x13, 10, 0x90, 60, 100, 30, 0xFF, 0x2F, 0x00}});
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + long(n));
        Bytes midi;
        EXPECT_FALSE(XmiToMidi(cut.data(), cut.size(), 0, &midi)) << "cut at " << n;
    }
}

}  // namespace
