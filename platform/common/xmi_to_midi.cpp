// XMI keeps notes as note-on events with a duration and separates events by interval
// bytes; MIDI wants explicit note-offs and delta times. We walk the IFF structure
// (FORM XDIR, CAT XMID, FORM XMID with TIMB / RBRN / EVNT), then rewrite EVNT.
#include "platform/common/xmi_to_midi.h"

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"

namespace {

constexpr size_t kChunkHeader = 8;          // 4-byte id, 32-bit big-endian length
constexpr size_t kMaxPendingNotes = 4096;   // sounding notes; a real song has a few dozen
constexpr uint32_t kMaxTicks = 0x0FFFFFFF;  // what a MIDI delta time can hold

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

bool ReadByte(Reader& r, uint8_t* out) {
    if (r.pos >= r.size) {
        return false;
    }
    *out = r.data[r.pos++];
    return true;
}

// Standard variable-length quantity, at most four bytes.
bool ReadVlq(Reader& r, uint32_t* out) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!ReadByte(r, &b)) {
            return false;
        }
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            *out = value;
            return true;
        }
    }
    return false;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Chunk {
    const uint8_t* id;
    const uint8_t* body;
    size_t length;
};

// Reads the chunk at r.pos and moves past it (and its pad byte, when there is one).
bool ReadChunk(Reader& r, Chunk* c) {
    if (r.size - r.pos < kChunkHeader) {
        return false;
    }
    const uint8_t* head = r.data + r.pos;
    uint32_t length = BigEndian32(head + 4);
    if (length > r.size - r.pos - kChunkHeader) {
        return false;
    }
    c->id = head;
    c->body = head + kChunkHeader;
    c->length = length;
    r.pos += kChunkHeader + length;
    if ((length & 1) != 0 && r.pos < r.size) {
        ++r.pos;
    }
    return true;
}

bool IdIs(const uint8_t* id, const char* name) {
    return std::memcmp(id, name, 4) == 0;
}

void PutVlq(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while ((value >>= 7) != 0 && n < 4) {
        bytes[n++] = 0x80 | (value & 0x7F);
    }
    while (n > 0) {
        out.push_back(bytes[--n]);
    }
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

struct PendingNote {
    uint32_t offTime;
    uint8_t channel;
    uint8_t key;
};

struct TrackWriter {
    std::vector<uint8_t>* out;
    uint32_t lastTime;
};

void PutEventTime(TrackWriter& w, uint32_t time) {
    PutVlq(*w.out, time - w.lastTime);
    w.lastTime = time;
}

// Emits the note-offs due at or before `time`, earliest first.
void FlushNotesUntil(TrackWriter& w, std::vector<PendingNote>& pending, uint32_t time) {
    while (!pending.empty()) {
        auto first = std::min_element(
            pending.begin(), pending.end(),
            [](const PendingNote& a, const PendingNote& b) { return a.offTime < b.offTime; });
        if (first->offTime > time) {
            return;
        }
        PutEventTime(w, first->offTime);
        w.out->push_back(uint8_t(0x80 | first->channel));
        w.out->push_back(first->key);
        w.out->push_back(64);
        pending.erase(first);
    }
}

// Bytes of data after a channel status byte.
int ChannelDataBytes(uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            return 2;
    }
}

bool ConvertEvents(const uint8_t* events, size_t length, std::vector<uint8_t>& track) {
    Reader r{events, length, 0};
    TrackWriter w{&track, 0};
    std::vector<PendingNote> pending;
    uint32_t now = 0;
    bool ended = false;

    // Tempo first: XMI intervals are 1/120 s whatever its own tempo events say.
    PutEventTime(w, 0);
    const uint8_t tempo[] = {0xFF,
                             0x51,
                             0x03,
                             uint8_t(kXmiMidiTempo >> 16),
                             uint8_t(kXmiMidiTempo >> 8),
                             uint8_t(kXmiMidiTempo)};
    track.insert(track.end(), tempo, tempo + sizeof tempo);

    while (r.pos < r.size && !ended) {
        uint8_t status = r.data[r.pos];
        if (status < 0x80) {
            // Interval: consecutive bytes below 0x80 add up.
            now += status;
            ++r.pos;
            if (now > kMaxTicks) {
                return false;
            }
            continue;
        }
        ++r.pos;
        FlushNotesUntil(w, pending, now);
        if (status < 0xF0) {
            uint8_t data[2] = {0, 0};
            int count = ChannelDataBytes(status);
            for (int i = 0; i < count; ++i) {
                if (!ReadByte(r, &data[i]) || data[i] >= 0x80) {
                    return false;
                }
            }
            PutEventTime(w, now);
            track.push_back(status);
            track.insert(track.end(), data, data + count);
            if ((status & 0xF0) == 0x90) {
                uint32_t duration;
                if (!ReadVlq(r, &duration) || duration > kMaxTicks - now ||
                    pending.size() >= kMaxPendingNotes) {
                    return false;
                }
                pending.push_back(PendingNote{now + duration, uint8_t(status & 0x0F), data[0]});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t n;
            if (!ReadVlq(r, &n) || n > r.size - r.pos) {
                return false;
            }
            PutEventTime(w, now);
            track.push_back(status);
            PutVlq(track, n);
            track.insert(track.end(), r.data + r.pos, r.data + r.pos + n);
            r.pos += n;
        } else if (status == 0xFF) {
            uint8_t type;
            uint32_t n;
            if (!ReadByte(r, &type) || type >= 0x80 || !ReadVlq(r, &n) || n > r.size - r.pos) {
                return false;
            }
            const uint8_t* body = r.data + r.pos;
            r.pos += n;
            if (type == 0x2F) {
                ended = true;
            } else if (type != 0x51) {
                PutEventTime(w, now);
                track.push_back(0xFF);
                track.push_back(type);
                PutVlq(track, n);
                track.insert(track.end(), body, body + n);
            }
        } else {
            return false;  // system common / real-time bytes have no place in a song
        }
    }

    // Every note ends before the end of the track, even when the song ends early.
    FlushNotesUntil(w, pending, kMaxTicks);
    PutEventTime(w, std::max(now, w.lastTime));
    track.push_back(0xFF);
    track.push_back(0x2F);
    track.push_back(0x00);
    return true;
}

// TIMB: a 16-bit little-endian count of (patch, bank) pairs.
bool TimbreListIsSound(const Chunk& c) {
    if (c.length < 2) {
        return false;
    }
    size_t count = GetLe16(c.body);
    return 2 + 2 * count <= c.length;
}

// Finds the EVNT chunk of one FORM XMID body; false when the form is malformed.
bool FindEvents(const uint8_t* body, size_t length, Chunk* events) {
    Reader r{body, length, 0};
    bool found = false;
    while (r.pos < r.size) {
        Chunk c;
        if (!ReadChunk(r, &c)) {
            return false;
        }
        if (IdIs(c.id, "TIMB") && !TimbreListIsSound(c)) {
            return false;
        }
        if (IdIs(c.id, "EVNT") && !found) {
            *events = c;
            found = true;
        }
    }
    return found;
}

// Collects the FORM XMID bodies of a CAT XMID (or the single FORM XMID of a bare file).
bool FindSequence(const uint8_t* xmi, size_t size, int sequence, Chunk* form) {
    Reader top{xmi, size, 0};
    Chunk c;
    if (!ReadChunk(top, &c) || !IdIs(c.id, "FORM") || c.length < 4) {
        return false;
    }
    if (IdIs(c.body, "XMID")) {
        if (sequence != 0) {
            return false;
        }
        form->body = c.body + 4;
        form->length = c.length - 4;
        return true;
    }
    if (!IdIs(c.body, "XDIR")) {
        return false;
    }
    if (!ReadChunk(top, &c) || !IdIs(c.id, "CAT ") || c.length < 4 || !IdIs(c.body, "XMID")) {
        return false;
    }
    Reader cat{c.body + 4, c.length - 4, 0};
    int index = 0;
    while (cat.pos < cat.size) {
        Chunk f;
        if (!ReadChunk(cat, &f)) {
            return false;
        }
        if (!IdIs(f.id, "FORM") || f.length < 4 || !IdIs(f.body, "XMID")) {
            continue;
        }
        if (index++ == sequence) {
            form->body = f.body + 4;
            form->length = f.length - 4;
            return true;
        }
    }
    return false;
}

}  // namespace

bool XmiToMidi(const uint8_t* xmi, size_t size, int sequence, std::vector<uint8_t>* midi) {
    midi->clear();
    // Filled only on success, which the optimizer cannot always follow through the calls.
    Chunk form = {};
    Chunk events = {};
    if (xmi == nullptr || sequence < 0 || !FindSequence(xmi, size, sequence, &form) ||
        !FindEvents(form.body, form.length, &events)) {
        return false;
    }
    std::vector<uint8_t> track;
    if (!ConvertEvents(events.body, events.length, track)) {
        return false;
    }
    const uint8_t header[] = {'M',
                              'T',
                              'h',
                              'd',
                              0,
                              0,
                              0,
                              6,
                              0,
                              0,
                              0,
                              1,
                              uint8_t(kXmiMidiDivision >> 8),
                              uint8_t(kXmiMidiDivision)};
    midi->assign(header, header + sizeof header);
    midi->insert(midi->end(), {'M', 'T', 'r', 'k'});
    PutBigEndian32(*midi, uint32_t(track.size()));
    midi->insert(midi->end(), track.begin(), track.end());
    return true;
}
