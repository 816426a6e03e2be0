// The background song, composed here as note lists and stored as Extended MIDI: a driving
// E-minor riff with bass and drums, and a lead over the second half; eight bars that loop.
#include <algorithm>
#include <cstring>

#include "tools/mkassets/assets.h"

namespace {

constexpr int kBeat = 60;  // XMI ticks (1/120 s) of a quarter note at 120 beats a minute
constexpr int kEighth = kBeat / 2;
constexpr int kBars = 8;
constexpr int kSongTicks = kBars * 4 * kBeat;

constexpr int kGuitar = 0, kBass = 1, kLead = 2, kDrums = 9;  // channels

struct Event {
    int tick;
    int order;  // keeps events of one tick in the order they were made
    Bytes bytes;
    int duration;  // note-on: ticks until its end; else -1
};

struct Song {
    std::vector<Event> events;
    void Add(int tick, Bytes bytes, int duration = -1) {
        events.push_back(Event{tick, int(events.size()), std::move(bytes), duration});
    }
    void Note(int tick, int channel, int key, int velocity, int duration) {
        Add(tick, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}, duration);
    }
};

// Roots of the riff, one a bar, eight eighth notes each.
const int kRiff[kBars][8] = {
    {40, 40, 43, 40, 45, 40, 46, 45}, {40, 40, 43, 40, 38, 40, 37, 38},
    {40, 40, 43, 40, 45, 40, 46, 45}, {40, 40, 43, 40, 47, 46, 45, 43},
    {36, 36, 36, 36, 38, 38, 38, 38}, {40, 40, 40, 40, 43, 43, 45, 46},
    {36, 36, 36, 36, 38, 38, 38, 38}, {40, 40, 43, 40, 46, 45, 43, 38},
};

// The lead over bars 5 to 8: key and length in eighths.
const int kLeadLine[][2] = {
    {64, 2}, {67, 2}, {69, 2}, {71, 2}, {72, 3}, {71, 1}, {69, 2}, {67, 2},
    {64, 2}, {67, 2}, {69, 2}, {74, 2}, {71, 6}, {70, 1}, {69, 1},
};

void Compose(Song& s) {
    // Instruments and levels.
    s.Add(0, {0xC0 | kGuitar, 30});  // distortion guitar
    s.Add(0, {0xC0 | kBass, 33});    // fingered bass
    s.Add(0, {0xC0 | kLead, 81});    // saw lead
    s.Add(0, {0xB0 | kGuitar, 7, 92});
    s.Add(0, {0xB0 | kBass, 7, 110});
    s.Add(0, {0xB0 | kLead, 7, 86});
    s.Add(0, {0xB0 | kDrums, 7, 112});
    s.Add(0, {0xB0 | kLead, 91, 50});  // reverb send

    for (int bar = 0; bar < kBars; ++bar) {
        int start = bar * 4 * kBeat;
        for (int i = 0; i < 8; ++i) {
            int t = start + i * kEighth;
            int root = kRiff[bar][i];
            int accent = (i % 2 == 0) ? 112 : 96;
            s.Note(t, kGuitar, root, accent, kEighth - 4);
            s.Note(t, kGuitar, root + 7, accent - 10, kEighth - 4);
            s.Note(t, kBass, root - 12, 110, kEighth - 2);
            s.Note(t, kDrums, 42, i % 2 == 0 ? 90 : 64, 10);  // closed hi-hat
            if (i == 0 || i == 3 || i == 4 || (i == 7 && bar % 2 == 1)) {
                s.Note(t, kDrums, 36, 120, 10);  // kick
            }
            if (i == 2 || i == 6) {
                s.Note(t, kDrums, 38, 112, 10);  // snare
            }
        }
        if (bar % 4 == 0) {
            s.Note(start, kDrums, 49, 110, 40);  // crash at each phrase
        }
    }
    int t = 4 * 4 * kBeat;
    for (const auto& n : kLeadLine) {
        s.Note(t, kLead, n[0], 100, n[1] * kEighth - 6);
        t += n[1] * kEighth;
    }
}

void PutBigEndian32(Bytes& out, uint32_t n) {
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
}

Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    PutBigEndian32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

void PutVlq(Bytes& out, uint32_t v) {
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 4);
    while (n > 1) {
        out.push_back(bytes[--n] | 0x80);
    }
    out.push_back(bytes[0]);
}

// XMI intervals: runs of bytes below 0x80 that add up to the delay.
void PutInterval(Bytes& out, int ticks) {
    while (ticks > 0) {
        int n = std::min(ticks, 127);
        out.push_back(uint8_t(n));
        ticks -= n;
    }
}

}  // namespace

Bytes MakeSongXmi() {
    Song song;
    Compose(song);
    std::stable_sort(song.events.begin(), song.events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    Bytes events;
    int now = 0;
    for (const Event& e : song.events) {
        PutInterval(events, e.tick - now);
        now = e.tick;
        events.insert(events.end(), e.bytes.begin(), e.bytes.end());
        if (e.duration >= 0) {
            PutVlq(events, uint32_t(e.duration));
        }
    }
    PutInterval(events, kSongTicks - now);
    events.insert(events.end(), {0xFF, 0x2F, 0x00});

    // The timbres used: (patch, bank) pairs.
    Bytes timbres = {3, 0, 30, 0, 33, 0, 81, 0};
    Bytes form = {'X', 'M', 'I', 'D'};
    Bytes timb = Chunk("TIMB", timbres);
    Bytes evnt = Chunk("EVNT", events);
    form.insert(form.end(), timb.begin(), timb.end());
    form.insert(form.end(), evnt.begin(), evnt.end());
    Bytes cat = {'X', 'M', 'I', 'D'};
    Bytes sequence = Chunk("FORM", form);
    cat.insert(cat.end(), sequence.begin(), sequence.end());

    Bytes xmi = Chunk("FORM", {'X', 'D', 'I', 'R', 'I', 'N', 'F', 'O', 0, 0, 0, 2, 1, 0});
    Bytes catChunk = Chunk("CAT ", cat);
    xmi.insert(xmi.end(), catChunk.begin(), catChunk.end());
    return xmi;
}
