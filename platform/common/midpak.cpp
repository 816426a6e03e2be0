// The music driver stand-in: the MIDPAK operations over FluidSynth, audio through SDL2.
// The SDL audio callback is the sequencer: it sends the song's events to the synthesiser at
// their sample positions and renders between them. FluidSynth's own file player lingers
// for seconds after the last event, which would leave a gap in every loop of the song.
// Every change of the song happens with the audio device locked.
#include <SDL.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/loaded_library.h"
#include "platform/common/midpak_files.h"
#include "platform/common/platform_internal.h"
#include "platform/common/xmi_to_midi.h"
#include "platform/le_bytes.h"
#include "platform/platform.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kAudioFrames = 1024;  // frames of one callback: about 23 ms
constexpr int kSetNameLength = 4;   // "GM", "FM" and their NUL

struct DeviceSetup {
    char fontSets[kMidpakMaxFontSets][kSetNameLength];  // sets to try, in order
    int fontSetCount;
    int gainHundredths;  // synth.gain x 100
    bool reverb;
    bool chorus;
    int interpolation;  // FluidSynth interpolation method
};

struct FontEntry {
    char set[kSetNameLength];
    char path[kMidpakMaxPath];
};

// One channel or system-exclusive event of the song, at its tick (1/120 s).
struct SongEvent {
    uint32_t tick;
    uint8_t status;
    uint8_t data[2];
    uint32_t sysexOffset;  // into Driver::midi: the bytes after F0, without the final F7
    uint32_t sysexLength;
};

struct Driver {
    bool loaded;                       // the three images are in memory
    bool installed;                    // synthesiser and audio are running
    std::vector<uint8_t> image;        // MIDPAK.COM
    uint16_t port;                     // its port word
    DeviceSetup device;                // from MIDPAK.ADV
    FontEntry fonts[kMidpakMaxFonts];  // from MIDPAK.AD
    int fontCount;
    fluid_settings_t* settings;
    fluid_synth_t* synth;
    SDL_AudioDeviceID audio;        // 0 when closed
    bool audioSubsystem;            // we initialised SDL's audio
    std::vector<uint8_t> midi;      // the registered song as a MIDI file
    std::vector<SongEvent> events;  // its events in order
    bool registered;
    bool playing;        // the callback is sending events
    bool finished;       // the last event has been sent
    size_t nextEvent;    // index into events
    uint64_t position;   // samples rendered since the sequence started
    uint32_t endTick;    // tick of the end of the track
    uint64_t endSample;  // its sample position
    int volume;          // relative volume in percent
};

Driver driver;

// ---------------------------------------------------------------- file reading

bool ReadWholeFile(const char* name, std::vector<uint8_t>* out) {
    FILE* f = DosOpen(name, "rb");
    if (f == nullptr) {
        return false;
    }
    out->clear();
    uint8_t buffer[4096];
    size_t n;
    bool ok = true;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (out->size() + n > kMidpakMaxFileSize) {
            ok = false;
            break;
        }
        out->insert(out->end(), buffer, buffer + n);
    }
    if (ferror(f)) {
        ok = false;
    }
    fclose(f);
    return ok;
}

// Splits text into lines (CR LF or LF); calls fn(line) with a NUL-terminated copy.
template <typename Fn>
bool ForEachLine(const std::vector<uint8_t>& text, Fn fn) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n') {
            ++end;
        }
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
        }
        char line[kMidpakMaxPath + 16];
        if (stop - start >= sizeof line) {
            return false;
        }
        std::memcpy(line, text.data() + start, stop - start);
        line[stop - start] = '\0';
        if (!fn(line)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool ParseInt(const char* text, int low, int high, int* out) {
    char* end;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) {
        return false;
    }
    *out = int(v);
    return true;
}

bool ParseDevice(const std::vector<uint8_t>& text, DeviceSetup* d) {
    *d = DeviceSetup{{}, 0, 60, true, true, 4};
    bool first = true;
    bool ok = ForEachLine(text, [&](char* line) {
        if (first) {
            first = false;
            return std::strcmp(line, kMidpakDeviceMagic) == 0;
        }
        char* key = std::strtok(line, " \t");
        if (key == nullptr || key[0] == '#') {
            return true;
        }
        if (std::strcmp(key, "fonts") == 0) {
            d->fontSetCount = 0;
            for (char* s = std::strtok(nullptr, " \t"); s != nullptr;
                 s = std::strtok(nullptr, " \t")) {
                if (d->fontSetCount >= kMidpakMaxFontSets || std::strlen(s) >= kSetNameLength) {
                    return false;
                }
                std::strcpy(d->fontSets[d->fontSetCount++], s);
            }
            return true;
        }
        char* value = std::strtok(nullptr, " \t");
        if (value == nullptr) {
            return false;
        }
        int v;
        if (std::strcmp(key, "gain") == 0) {
            return ParseInt(value, 1, 1000, &d->gainHundredths);
        }
        if (std::strcmp(key, "reverb") == 0 || std::strcmp(key, "chorus") == 0) {
            if (!ParseInt(value, 0, 1, &v)) {
                return false;
            }
            (key[0] == 'r' ? d->reverb : d->chorus) = v != 0;
            return true;
        }
        if (std::strcmp(key, "interpolation") == 0) {
            return ParseInt(value, 0, 7, &d->interpolation);
        }
        return true;  // later versions may add keys
    });
    return ok && !first && d->fontSetCount > 0;
}

bool ParseData(const std::vector<uint8_t>& text, FontEntry* fonts, int* count) {
    *count = 0;
    bool first = true;
    bool ok = ForEachLine(text, [&](char* line) {
        if (first) {
            first = false;
            return std::strcmp(line, kMidpakDataMagic) == 0;
        }
        char* set = line;
        while (*set == ' ' || *set == '\t') {
            ++set;
        }
        if (*set == '\0' || *set == '#') {
            return true;
        }
        char* path = set;
        while (*path != '\0' && *path != ' ' && *path != '\t') {
            ++path;
        }
        if (*path == '\0' || path - set >= kSetNameLength || *count >= kMidpakMaxFonts) {
            return false;
        }
        *path++ = '\0';
        while (*path == ' ' || *path == '\t') {
            ++path;
        }
        if (*path == '\0' || std::strlen(path) >= size_t(kMidpakMaxPath)) {
            return false;
        }
        std::strcpy(fonts[*count].set, set);
        std::strcpy(fonts[*count].path, path);
        ++*count;
        return true;
    });
    return ok && !first;
}

// ---------------------------------------------------------------- the synthesiser's library

// FluidSynth and the libraries it brings are loaded when music is first to play: a start
// without music maps none of them. The calls are looked up once, by the names of fluidsynth.h.
struct FluidCalls {
    decltype(&new_fluid_settings) newSettings;
    decltype(&delete_fluid_settings) deleteSettings;
    decltype(&fluid_settings_setnum) settingsSetnum;
    decltype(&fluid_settings_setint) settingsSetint;
    decltype(&new_fluid_synth) newSynth;
    decltype(&delete_fluid_synth) deleteSynth;
    decltype(&fluid_set_log_function) setLogFunction;
    decltype(&fluid_is_soundfont) isSoundfont;
    decltype(&fluid_synth_sfload) sfload;
    decltype(&fluid_synth_set_interp_method) setInterpMethod;
    decltype(&fluid_synth_set_gain) setGain;
    decltype(&fluid_synth_all_sounds_off) allSoundsOff;
    decltype(&fluid_synth_write_s16) writeS16;
    decltype(&fluid_synth_noteoff) noteoff;
    decltype(&fluid_synth_noteon) noteon;
    decltype(&fluid_synth_key_pressure) keyPressure;
    decltype(&fluid_synth_cc) cc;
    decltype(&fluid_synth_program_change) programChange;
    decltype(&fluid_synth_channel_pressure) channelPressure;
    decltype(&fluid_synth_pitch_bend) pitchBend;
    decltype(&fluid_synth_sysex) sysex;
};

FluidCalls fluid;

// Loads the library once; false (saying why, once) when it or one of its calls is missing.
bool LoadFluidSynth() {
    static int state = 0;  // 1 loaded, -1 failed
    if (state != 0) {
        return state > 0;
    }
    FluidCalls f{};
    if (!OpenLibrary(FRAGDOCK_FLUIDSYNTH_SONAME, "synthesiser", "music", [&f](void* library) {
            return LookUp(library, "new_fluid_settings", &f.newSettings) &&
                   LookUp(library, "delete_fluid_settings", &f.deleteSettings) &&
                   LookUp(library, "fluid_settings_setnum", &f.settingsSetnum) &&
                   LookUp(library, "fluid_settings_setint", &f.settingsSetint) &&
                   LookUp(library, "new_fluid_synth", &f.newSynth) &&
                   LookUp(library, "delete_fluid_synth", &f.deleteSynth) &&
                   LookUp(library, "fluid_set_log_function", &f.setLogFunction) &&
                   LookUp(library, "fluid_is_soundfont", &f.isSoundfont) &&
                   LookUp(library, "fluid_synth_sfload", &f.sfload) &&
                   LookUp(library, "fluid_synth_set_interp_method", &f.setInterpMethod) &&
                   LookUp(library, "fluid_synth_set_gain", &f.setGain) &&
                   LookUp(library, "fluid_synth_all_sounds_off", &f.allSoundsOff) &&
                   LookUp(library, "fluid_synth_write_s16", &f.writeS16) &&
                   LookUp(library, "fluid_synth_noteoff", &f.noteoff) &&
                   LookUp(library, "fluid_synth_noteon", &f.noteon) &&
                   LookUp(library, "fluid_synth_key_pressure", &f.keyPressure) &&
                   LookUp(library, "fluid_synth_cc", &f.cc) &&
                   LookUp(library, "fluid_synth_program_change", &f.programChange) &&
                   LookUp(library, "fluid_synth_channel_pressure", &f.channelPressure) &&
                   LookUp(library, "fluid_synth_pitch_bend", &f.pitchBend) &&
                   LookUp(library, "fluid_synth_sysex", &f.sysex);
        })) {
        state = -1;
        return false;
    }
    fluid = f;
    fluid.setLogFunction(FLUID_ERR, nullptr, nullptr);
    fluid.setLogFunction(FLUID_WARN, nullptr, nullptr);
    fluid.setLogFunction(FLUID_INFO, nullptr, nullptr);
    fluid.setLogFunction(FLUID_DBG, nullptr, nullptr);
    state = 1;
    return true;
}

// ---------------------------------------------------------------- synthesiser and audio

constexpr uint64_t kSamplesPerTickTimes2 = 2 * kSampleRate / 120;  // 367.5 samples a tick

uint64_t EventSample(const SongEvent& e) {
    return uint64_t(e.tick) * kSamplesPerTickTimes2 / 2;
}

void SendEvent(const SongEvent& e) {
    int channel = e.status & 0x0F;
    fluid_synth_t* s = driver.synth;
    switch (e.status & 0xF0) {
        case 0x80:
            fluid.noteoff(s, channel, e.data[0]);
            break;
        case 0x90:
            fluid.noteon(s, channel, e.data[0], e.data[1]);
            break;
        case 0xA0:
            fluid.keyPressure(s, channel, e.data[0], e.data[1]);
            break;
        case 0xB0:
            fluid.cc(s, channel, e.data[0], e.data[1]);
            break;
        case 0xC0:
            fluid.programChange(s, channel, e.data[0]);
            break;
        case 0xD0:
            fluid.channelPressure(s, channel, e.data[0]);
            break;
        case 0xE0:
            fluid.pitchBend(s, channel, e.data[0] | (e.data[1] << 7));
            break;
        default:
            fluid.sysex(s, reinterpret_cast<const char*>(driver.midi.data() + e.sysexOffset),
                        int(e.sysexLength), nullptr, nullptr, nullptr, 0);
            break;
    }
}

void AudioCallback(void*, Uint8* stream, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int frames = length / int(2 * sizeof(int16_t));
    if (driver.synth == nullptr) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    while (frames > 0) {
        int chunk = frames;
        if (driver.playing) {
            // Send what is due, then render up to the next event.
            while (driver.nextEvent < driver.events.size() &&
                   EventSample(driver.events[driver.nextEvent]) <= driver.position) {
                SendEvent(driver.events[driver.nextEvent++]);
            }
            if (driver.nextEvent < driver.events.size()) {
                uint64_t due = EventSample(driver.events[driver.nextEvent]) - driver.position;
                if (due < uint64_t(chunk)) {
                    chunk = int(due);
                }
            } else if (driver.position >= driver.endSample) {
                driver.playing = false;
                driver.finished = true;
                // A main screen waiting for input starts the song again.
                WakeIdlePoll();
            } else if (driver.endSample - driver.position < uint64_t(chunk)) {
                chunk = int(driver.endSample - driver.position);
            }
        }
        fluid.writeS16(driver.synth, chunk, out, 0, 2, out, 1, 2);
        out += 2 * chunk;
        frames -= chunk;
        if (driver.playing) {
            driver.position += uint64_t(chunk);
        }
    }
}

// Reads the one track of a MIDI file written by XmiToMidi into driver.events.
bool ParseSong() {
    const std::vector<uint8_t>& m = driver.midi;
    driver.events.clear();
    constexpr size_t kTrackStart = 22;  // MThd chunk (14) and the MTrk header (8)
    size_t pos = kTrackStart;
    uint32_t tick = 0;
    auto vlq = [&](uint32_t* v) {
        *v = 0;
        for (int i = 0; i < 4 && pos < m.size(); ++i) {
            uint8_t b = m[pos++];
            *v = (*v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return true;
            }
        }
        return false;
    };
    while (pos < m.size()) {
        uint32_t delta;
        if (!vlq(&delta) || pos >= m.size()) {
            return false;
        }
        tick += delta;
        SongEvent e{tick, m[pos++], {0, 0}, 0, 0};
        if (e.status == 0xFF) {
            uint32_t n;
            if (pos >= m.size()) {
                return false;
            }
            uint8_t type = m[pos++];
            if (!vlq(&n) || n > m.size() - pos) {
                return false;
            }
            pos += n;
            if (type == 0x2F) {
                driver.endTick = tick;
                return true;
            }
            continue;
        }
        if (e.status == 0xF0 || e.status == 0xF7) {
            uint32_t n;
            if (!vlq(&n) || n > m.size() - pos) {
                return false;
            }
            e.sysexOffset = uint32_t(pos);
            e.sysexLength = (n > 0 && m[pos + n - 1] == 0xF7) ? n - 1 : n;
            pos += n;
        } else {
            int count = ((e.status & 0xF0) == 0xC0 || (e.status & 0xF0) == 0xD0) ? 1 : 2;
            if (m.size() - pos < size_t(count)) {
                return false;
            }
            for (int i = 0; i < count; ++i) {
                e.data[i] = m[pos++];
            }
        }
        driver.events.push_back(e);
    }
    return false;
}

// The first font of the device's sets, in the order of its fonts line, that exists.
bool FindSoundFont(char* hostPath, size_t capacity) {
    for (int s = 0; s < driver.device.fontSetCount; ++s) {
        for (int i = 0; i < driver.fontCount; ++i) {
            const FontEntry& e = driver.fonts[i];
            if (strcasecmp(e.set, driver.device.fontSets[s]) != 0) {
                continue;
            }
            if (e.path[0] == '/') {
                if (std::strlen(e.path) >= capacity) {
                    continue;
                }
                std::strcpy(hostPath, e.path);
            } else if (!DosToHostPath(e.path, hostPath, capacity)) {
                continue;
            }
            if (fluid.isSoundfont(hostPath)) {
                return true;
            }
        }
    }
    return false;
}

// Ends the sequence and silences what it left sounding.
void StopSequence() {
    if (driver.audio == 0) {
        return;
    }
    SDL_LockAudioDevice(driver.audio);
    driver.playing = false;
    driver.finished = false;
    if (driver.synth != nullptr) {
        fluid.allSoundsOff(driver.synth, -1);
    }
    SDL_UnlockAudioDevice(driver.audio);
}

void ShutDownSynth() {
    StopSequence();
    if (driver.audio != 0) {
        SDL_CloseAudioDevice(driver.audio);
        driver.audio = 0;
    }
    if (driver.audioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        driver.audioSubsystem = false;
    }
    if (driver.synth != nullptr) {
        fluid.deleteSynth(driver.synth);
        driver.synth = nullptr;
    }
    if (driver.settings != nullptr) {
        fluid.deleteSettings(driver.settings);
        driver.settings = nullptr;
    }
    driver.installed = false;
}

void ApplyGain() {
    if (driver.synth != nullptr) {
        fluid.setGain(driver.synth, float(driver.device.gainHundredths) * driver.volume / 10000.0f);
    }
}

// Opens the audio device with standard error muted: without a device the sound libraries
// print a screenful of their own attempts (ALSA's configuration, each back end tried).
bool OpenAudioQuietly() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDERR_FILENO);
    }
    bool opened = true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        driver.audioSubsystem = opened;
    }
    if (opened) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kAudioFrames;
        want.callback = AudioCallback;
        driver.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        opened = driver.audio != 0;
    }
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) {
        dup2(saved, STDERR_FILENO);
    }
    if (saved >= 0) {
        close(saved);
    }
    if (null >= 0) {
        close(null);
    }
    return opened;
}

}  // namespace

// ---------------------------------------------------------------- the operations

int MidpakLoadDriver(const char* driverFile, const char* deviceFile, const char* dataFile) {
    if (driver.loaded) {
        return 0;
    }
    std::vector<uint8_t> image, device, data;
    DeviceSetup setup;
    FontEntry fonts[kMidpakMaxFonts];
    int fontCount = 0;
    if (!ReadWholeFile(driverFile, &image) || image.size() < kMidpakImageMinSize ||
        std::memcmp(image.data(), kMidpakImageMagic, kMidpakImageMagicLength) != 0 ||
        !ReadWholeFile(deviceFile, &device) || !ParseDevice(device, &setup) ||
        !ReadWholeFile(dataFile, &data) || !ParseData(data, fonts, &fontCount)) {
        return 0;  // the locals take everything read with them
    }
    driver.image.swap(image);
    driver.port = GetLe16(driver.image.data() + kMidpakPortOffset);
    driver.device = setup;
    std::memcpy(driver.fonts, fonts, sizeof fonts);
    driver.fontCount = fontCount;
    driver.volume = 100;
    driver.loaded = true;
    return 1;
}

int MidpakInstallDriver() {
    if (!driver.loaded || driver.installed) {
        return 0;
    }
    char fontPath[kMidpakMaxPath];
    if (!LoadFluidSynth() || !FindSoundFont(fontPath, sizeof fontPath)) {
        return 0;
    }

    driver.settings = fluid.newSettings();
    if (driver.settings == nullptr) {
        return 0;
    }
    fluid.settingsSetnum(driver.settings, "synth.sample-rate", kSampleRate);
    fluid.settingsSetint(driver.settings, "synth.reverb.active", driver.device.reverb);
    fluid.settingsSetint(driver.settings, "synth.chorus.active", driver.device.chorus);
    driver.synth = fluid.newSynth(driver.settings);
    if (driver.synth == nullptr || fluid.sfload(driver.synth, fontPath, 1) == FLUID_FAILED) {
        ShutDownSynth();
        return 0;
    }
    fluid.setInterpMethod(driver.synth, -1, driver.device.interpolation);
    ApplyGain();

    if (!OpenAudioQuietly()) {
        // The requester of the caller says what follows; this says why.
        std::fprintf(stderr, "fragdock: no audio device (%s): no music\n", SDL_GetError());
        ShutDownSynth();
        return 0;
    }
    SDL_PauseAudioDevice(driver.audio, 0);
    driver.installed = true;
    // An exit that skips the remove (the interrupt key, a failed start-up) must still stop
    // the audio thread before the driver's state is destroyed.
    static bool exitHandler = false;
    if (!exitHandler) {
        exitHandler = std::atexit([] { MidpakRemoveDriver(); }) == 0;
    }
    return 1;
}

int MidpakRegisterSong(const uint8_t* song, uint32_t size) {
    if (!driver.installed) {
        return 0;
    }
    StopSequence();
    SDL_LockAudioDevice(driver.audio);
    driver.registered = XmiToMidi(song, size, 0, &driver.midi) && ParseSong();
    driver.endSample = uint64_t(driver.endTick) * kSamplesPerTickTimes2 / 2;
    SDL_UnlockAudioDevice(driver.audio);
    return driver.registered ? 1 : 0;
}

void MidpakSetRelativeVolume(int volume, int /*time*/) {
    if (volume < 0) {
        volume = 0;
    }
    // The fade time is not modelled: the change is immediate.
    driver.volume = volume > 127 ? 127 : volume;
    if (driver.audio != 0) {
        SDL_LockAudioDevice(driver.audio);
        ApplyGain();
        SDL_UnlockAudioDevice(driver.audio);
    }
}

void MidpakPlaySequence(int sequence) {
    if (!driver.installed || !driver.registered || sequence != 0) {
        return;
    }
    SDL_LockAudioDevice(driver.audio);
    driver.nextEvent = 0;
    driver.position = 0;
    driver.finished = false;
    driver.playing = true;
    SDL_UnlockAudioDevice(driver.audio);
}

int MidpakSequenceStatus() {
    if (driver.audio == 0) {
        return 0;
    }
    SDL_LockAudioDevice(driver.audio);
    int status = driver.finished ? 2 : driver.playing ? 1 : 0;
    SDL_UnlockAudioDevice(driver.audio);
    return status;
}

void MidpakStop() {
    if (driver.installed) {
        StopSequence();
    }
}

void MidpakRemoveDriver() {
    if (!driver.loaded) {
        return;
    }
    ShutDownSynth();
    driver.registered = false;
    std::vector<uint8_t>().swap(driver.midi);
    std::vector<SongEvent>().swap(driver.events);
    std::vector<uint8_t>().swap(driver.image);
    driver.fontCount = 0;
    driver.loaded = false;
}

bool MidpakIsInstalled() {
    return driver.installed;
}
bool MidpakIsLoaded() {
    return driver.loaded;
}
