#include "gamedata/wad_inspect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gamedata/level_names.h"
#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/labels.h"

namespace {

constexpr int kExMyCodesPerEpisode = 10;  // LevelCode's span of one ExMy episode
constexpr int32_t kScanChunk = 4096;      // directory entries read at once (64 KB)

// How many episode (map-block) and level members the game shows, and their span in codes.
struct LevelLayout {
    int episodes;  // members shown
    int levels;
    int perEpisode;  // codes per episode: 8 maps in DOOM II, 10 in the ExMy scheme
};

LevelLayout CurrentLayout() {
    return {EpisodeCount(), LevelCount(), IsDoom2 ? LevelCount() : kExMyCodesPerEpisode};
}

// Only names starting "MAP" or "E?M" can be markers, and few names do: one test of the first
// four bytes without a branch per letter keeps the scan of a large directory at its reading.
bool MayBeMarker(const uint8_t* name) {
    const uint32_t first4 = static_cast<uint32_t>(name[0]) | static_cast<uint32_t>(name[1]) << 8 |
                            static_cast<uint32_t>(name[2]) << 16 |
                            static_cast<uint32_t>(name[3]) << 24;
    return ((first4 & 0xFFFFFFu) == ('M' | 'A' << 8 | 'P' << 16)) |
           ((first4 & 0xFF00FFu) == ('E' | 'M' << 16));
}

// Whether one of kMarkerGroup directory entries from `entries` may be a marker: their four name
// bytes tested side by side, so that a directory of thousands is passed at the speed of reading
// it. Where the vector unit is not there, entry by entry.
constexpr int32_t kMarkerGroup = 4;
bool GroupMayHoldMarker(const uint8_t* entries) {
#ifdef __SSE2__
    const auto entry = [entries](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + i * kWadEntrySize));
    };
    // The upper halves of each two entries, then the first name word of each of the four.
    const __m128i high01 = _mm_unpackhi_epi64(entry(0), entry(1));
    const __m128i high23 = _mm_unpackhi_epi64(entry(2), entry(3));
    const __m128i names = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castsi128_ps(high01), _mm_castsi128_ps(high23), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i map = _mm_cmpeq_epi32(_mm_and_si128(names, _mm_set1_epi32(0xFFFFFF)),
                                        _mm_set1_epi32('M' | 'A' << 8 | 'P' << 16));
    const __m128i exmy = _mm_cmpeq_epi32(_mm_and_si128(names, _mm_set1_epi32(0xFF00FF)),
                                         _mm_set1_epi32('E' | 'M' << 16));
    return _mm_movemask_epi8(_mm_or_si128(map, exmy)) != 0;
#else
    for (int i = 0; i < kMarkerGroup; ++i) {
        if (MayBeMarker(entries + i * kWadEntrySize + 8)) {
            return true;
        }
    }
    return false;
#endif
}

}  // namespace

int MarkerFormat(const char* name) {
    // The length is compared first, so the characters looked at afterwards lie inside the name.
    // The number positions may hold any character.
    size_t length = std::strlen(name);
    if (length == 5 && std::strncmp(name, "MAP", 3) == 0) {
        return kMapFormat;
    }
    if (length == 4 && name[0] == 'E' && name[2] == 'M') {
        return kExMyFormat;
    }
    return kNoLevelFormat;
}

// MAP07 gives 10 * 0 + 7 - 1 = 6, and E2M3 gives 10 * 1 + 2 = 12. A name that is not a MAPnn
// marker takes the ExMy branch, so the caller must check MarkerFormat first; a shorter name could
// be read past its end.
int16_t LevelCode(const char* name) {
    auto digit = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)) - '0'; };
    if (MarkerFormat(name) == kMapFormat) {
        return static_cast<int16_t>(10 * digit(name[3]) + digit(name[4]) - 1);
    }
    return static_cast<int16_t>(10 * (digit(name[1]) - 1) + (digit(name[3]) - 1));
}

WadInspectionRecord WadInspectionStart() {
    return {kNoLevelFormat, kNoFirstLevel, 0};
}

void ScanWadEntries(const WadEntry* entries, int32_t count, WadInspectionRecord& result) {
    for (int32_t i = 0; i < count; ++i) {
        int format = MarkerFormat(entries[i].Name);
        if (format == kNoLevelFormat) {
            continue;
        }
        result.Format = static_cast<int16_t>(format);
        // Only the first marker sets the level. Any later one, even a repeat of the same name,
        // just sets MultipleLevels, which changes the wording of the offer.
        if (result.FirstLevel == kNoFirstLevel) {
            result.FirstLevel = LevelCode(entries[i].Name);
        } else {
            result.MultipleLevels = 1;
        }
    }
}

int InspectWadSource(const WadSource& src, WadInspectionRecord& result) {
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        return 0;
    }
    result = WadInspectionStart();
    if (header.EntryCount <= 0) {
        return 1;
    }
    // The whole directory is read, in as few reads as possible; entries beyond the end of
    // the file simply are not there.
    int32_t chunk = header.EntryCount < kScanChunk ? header.EntryCount : kScanChunk;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(chunk) * kWadEntrySize));
    if (bytes == nullptr) {
        return 1;
    }
    for (int32_t first = 0; first < header.EntryCount; first += chunk) {
        int32_t want = header.EntryCount - first < chunk ? header.EntryCount - first : chunk;
        int64_t at = static_cast<int64_t>(header.DirectoryOffset) +
                     static_cast<int64_t>(first) * kWadEntrySize;
        size_t got = ReadWadBytes(src, at, bytes, static_cast<size_t>(want) * kWadEntrySize);
        int32_t whole = static_cast<int32_t>(got / kWadEntrySize);
        for (int32_t i = 0; i < whole; ++i) {
            if (i % kMarkerGroup == 0 && i + kMarkerGroup <= whole &&
                !GroupMayHoldMarker(bytes + i * kWadEntrySize)) {
                i += kMarkerGroup - 1;
                continue;
            }
            if (MayBeMarker(bytes + i * kWadEntrySize + 8)) {
                WadEntry entry;
                DecodeWadEntry(bytes + i * kWadEntrySize, entry);
                ScanWadEntries(&entry, 1, result);
            }
        }
        if (whole < want) {
            break;
        }
    }
    std::free(bytes);
    return 1;
}

WadFileInspection InspectWadFile(const char* path) {
    WadFileInspection result = {WadFileStatus::kCannotOpen, WadInspectionStart()};
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return result;
    }
    WadSource src = {file, nullptr, 0};
    WadInspectionRecord verdict;
    const int ok = InspectWadSource(src, verdict);
    std::fclose(file);
    if (!ok) {
        result.status = WadFileStatus::kNotAWad;
        return result;
    }
    return {WadFileStatus::kRead, verdict};
}

int InspectWadBytes(const uint8_t* bytes, size_t size, WadInspectionRecord& result) {
    WadSource src = {nullptr, bytes, size};
    return InspectWadSource(src, result);
}

bool FirstLevelButtons(const WadInspectionRecord& w, int& episode, int& level) {
    LevelLayout layout = CurrentLayout();
    episode = w.FirstLevel / layout.perEpisode;
    level = w.FirstLevel % layout.perEpisode;
    // A code that names no button the game shows (MAP33, E2M0, E4M1) cannot be reflected
    // in the selection.
    return w.FirstLevel >= 0 && episode < layout.episodes && level < layout.levels;
}

bool WadSourceHoldsLump(const WadSource& src, const char* name) {
    WadHeader header;
    if (!ReadWadHeader(src, header)) {
        return false;
    }
    constexpr int32_t kChunk = 256;
    WadEntry entries[kChunk];
    for (int32_t first = 0; first < header.EntryCount; first += kChunk) {
        const int32_t got = ReadWadEntries(src, header, first, entries, kChunk);
        for (int32_t i = 0; i < got; ++i) {
            if (DosSameName(entries[i].Name, name)) {
                return true;
            }
        }
        if (got < kChunk) {
            break;
        }
    }
    return false;
}

void FindFourthEpisode() {
    HasFourthEpisode = 0;
    if (IsDoom2 || IsHeretic) {
        return;
    }
    FILE* file = DosOpen(MainWadName(), "rb");
    if (file == nullptr) {
        return;
    }
    const WadSource src = {file, nullptr, 0};
    HasFourthEpisode = WadSourceHoldsLump(src, "E4M1") ? 1 : 0;
    std::fclose(file);
}
