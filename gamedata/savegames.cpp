#include "gamedata/savegames.h"

#include <cstdio>
#include <cstring>

#include "gamedata/demo_header.h"
#include "platform/platform.h"
#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "screens/demo_notice.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "toolkit/gadget.h"

char SavegameTexts[kSavegameLabelCount][kSavegameLabelSize];
const char* SavegameLabels[kSavegameLabelCount];

namespace {

constexpr int kSlots = 6;
constexpr int kMaxDemoName = 8;  // a DOS base name

}  // namespace

void SanitizeText(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != '\0'; p++) {
        if (*p < 32 || *p > 127) {
            *p = '?';
        }
    }
}

void BuildSavegameList() {
    for (int i = 0; i < kSavegameLabelCount; ++i) {
        SavegameLabels[i] = SavegameTexts[i];
    }
    std::snprintf(SavegameTexts[0], kSavegameLabelSize, "No savegame");
    for (int slot = 0; slot < kSlots; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, IsHeretic ? "HTICSAV%d.HSG" : "DOOMSAV%d.DSG", slot);
        char* entry = SavegameTexts[slot + 1];
        std::memset(entry, 0, kSavegameLabelSize);
        FILE* file = DosOpen(name, "rb");
        if (file == nullptr) {
            std::snprintf(entry, kSavegameLabelSize, "<empty slot>");
            continue;
        }
        if (std::fread(entry, 1, kSavegameLabelSize, file) == 0) {
            entry[0] = '\0';
        }
        std::fclose(file);
        entry[kSavegameLabelSize - 1] = '\0';
        SanitizeText(entry);
    }
}

void SelectRecording() {
    FileRequesterPreset("", "", "*.LMP");
    const char* path = FileRequester("Select a recording", "Select", "Cancel", -1, -1, 0, 0);
    if (path == nullptr) {
        return;
    }
    if (std::strpbrk(path, "/\\:") != nullptr) {
        ShowError("Recordings in subdirectories are not supported!");
        return;
    }
    char name[kRequesterPathSize];
    std::snprintf(name, sizeof name, "%s", path);
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr) {
        *dot = '\0';
    }
    if (std::strlen(name) > static_cast<size_t>(kMaxDemoName)) {
        ShowError("Invalid filename!");
        return;
    }
    using namespace SettingGadgets;
    std::memcpy(playdemo_s.Buffer, name, std::strlen(name) + 1);
    DrawGadget(playdemo_s);
    SetOn(nodemo, false);
    DrawGadget(nodemo);
    SetOn(recdemo, false);
    DrawGadget(recdemo);
    SetOn(playdemo, true);
    DrawGadget(playdemo);
    ShowDemoNotice(path);
}
