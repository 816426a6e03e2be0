// Any bytes as a WAD set-up file: reading never overruns a buffer, every set-up read is one
// that can be restored (a key, add-ons, buttons in range, no control character), and what is
// read writes back to a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_scratch.h"
#include "settings/settings_file.h"
#include "waddb/wad_set_up_file.h"

namespace {

constexpr const char* kPath = "fuzz.wds";
constexpr const char* kCopy = "copy.wds";

WadSetUpList first;
WadSetUpList second;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool Restorable(const WadSetUp& s) {
    bool ok = s.wad[0] != '\0' && !HasControlCharacter(s.wad) && s.addOnCount > 0 &&
              s.addOnCount <= kAddOnCount && s.episode >= 0 && s.episode < kEpisodeRecords &&
              s.level >= 0 && s.level < kLevelRecords && s.skill >= -1 && s.skill < kSkillRecords;
    for (int i = 0; ok && i < s.addOnCount; i++) {
        ok = s.addOns[i][0] != '\0' && !HasControlCharacter(s.addOns[i]);
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratchScope scratch("wad-set-up-fuzz");
    FILE* f = std::fopen(kPath, "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ReadWadSetUps(kPath, first);
    Check(first.count >= 0 && first.count <= kWadSetUpsKept);
    for (int i = 0; i < first.count; i++) {
        Check(Restorable(first.setUps[i]));
    }
    Check(WriteWadSetUps(kCopy, first) == 1);
    ReadWadSetUps(kCopy, second);
    Check(second.count == first.count);
    for (int i = 0; i < first.count; i++) {
        const WadSetUp& a = first.setUps[i];
        const WadSetUp& b = second.setUps[i];
        Check(std::strcmp(a.wad, b.wad) == 0 && a.addOnCount == b.addOnCount &&
              a.episode == b.episode && a.level == b.level && a.skill == b.skill &&
              std::memcmp(a.switches, b.switches, sizeof a.switches) == 0 &&
              std::strcmp(a.turbo, b.turbo) == 0);
        for (int k = 0; k < a.addOnCount; k++) {
            Check(std::strcmp(a.addOns[k], b.addOns[k]) == 0);
        }
    }
    std::remove(kPath);
    std::remove(kCopy);
    return 0;
}
