#include "gamedata/savegames.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "settings/game_mode.h"
#include "settings/settings.h"

char SavegameTexts[kSavegameLabelCount][kSavegameLabelSize];
const char* SavegameLabels[kSavegameLabelCount];

namespace {

constexpr int kDosSlots = 6;
constexpr int kSlots = kSavegameLabelCount - 1;

}  // namespace

int SavegameLabelsShown = 1 + kDosSlots;

void SanitizeText(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != '\0'; p++) {
        if (*p < 32 || *p > 127) {
            *p = '?';
        }
    }
}

void SavegameFileName(SaveNaming naming, bool heretic, int slot, char* name, size_t size) {
    switch (naming) {
        case SaveNaming::Dos:
            std::snprintf(name, size, heretic ? "HTICSAV%d.HSG" : "DOOMSAV%d.DSG", slot);
            return;
        case SaveNaming::Woof:
            if (heretic) {
                std::snprintf(name, size, "%s", "");
            } else {
                std::snprintf(name, size, "woofsav%d.dsg", slot);
            }
            return;
        case SaveNaming::Dsda:
            // One name for every game it plays.
            std::snprintf(name, size, "dsda-doom-savegame%d.dsg", slot);
            return;
    }
}

bool ReadSavegameDescription(const char* name, char* text) {
    if (name[0] == '\0') {
        return false;
    }
    FILE* file = DosOpen(name, "rb");
    if (file == nullptr) {
        return false;
    }
    std::memset(text, 0, kSavegameLabelSize);
    if (std::fread(text, 1, kSavegameLabelSize, file) == 0) {
        text[0] = '\0';
    }
    std::fclose(file);
    text[kSavegameLabelSize - 1] = '\0';
    SanitizeText(text);
    return true;
}

void BuildSavegameList() {
    for (int i = 0; i < kSavegameLabelCount; ++i) {
        SavegameLabels[i] = SavegameTexts[i];
    }
    std::snprintf(SavegameTexts[0], kSavegameLabelSize, "No savegame");
    SavegameLabelsShown = 1 + kDosSlots;
    const bool heretic = IsHeretic != 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        char* entry = SavegameTexts[slot + 1];
        std::memset(entry, 0, kSavegameLabelSize);
        bool found = false;
        for (SaveNaming naming : {SaveNaming::Dos, SaveNaming::Woof, SaveNaming::Dsda}) {
            char name[32];
            SavegameFileName(naming, heretic, slot, name, sizeof name);
            if (ReadSavegameDescription(name, entry)) {
                found = true;
                break;
            }
        }
        if (!found) {
            std::snprintf(entry, kSavegameLabelSize, "<empty slot>");
        } else if (slot + 2 > SavegameLabelsShown) {
            SavegameLabelsShown = slot + 2;
        }
    }
}
