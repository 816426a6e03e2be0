#include "settings/settings_file.h"

#include <cstdio>

#include "platform/platform.h"
#include "settings/ini.h"
#include "settings/settings.h"

namespace {

constexpr const char* kSection = "Gadgets";

// Text-mode output: every line ends with CR LF on disk.
void WriteLine(FILE* f, const char* key, const char* value) {
    std::fprintf(f, "%s=%s\r\n", key, value);
}

}  // namespace

void SaveSettings(const char* path) {
    // Written through a replacement: a failed write leaves the old settings whole.
    FILE* f = DosOpenReplace(path, "wb");
    if (f == nullptr) {
        return;
    }
    std::fprintf(f, "[GADGETS]\r\n");
    for (const SettingEntry& e : SettingsTable) {
        switch (e.form) {
            case SettingForm::OnOff:
                WriteLine(f, e.key, IsOn(*e.gadget) ? "1" : "0");
                break;
            case SettingForm::Text:
                WriteLine(f, e.key, e.text);
                break;
            case SettingForm::Number:
                std::fprintf(f, "%s=%d\r\n", e.key, Current(*e.gadget));
                break;
        }
    }
    DosClose(f);
}

void LoadSettings(const char* path) {
    for (const SettingEntry& e : SettingsTable) {
        switch (e.form) {
            case SettingForm::OnOff:
                SetOn(*e.gadget, IniReadInt(kSection, e.key, 0, path) == 1);
                break;
            case SettingForm::Text:
                IniReadString(kSection, e.key, "", e.text, e.size, path);
                break;
            case SettingForm::Number: {
                // The choice has kSavegameChoiceEntries entries; anything else would index past
                // them.
                int16_t value = IniReadInt(kSection, e.key, 0, path);
                Current(*e.gadget) = value >= 0 && value < kSavegameChoiceEntries ? value : 0;
                break;
            }
        }
    }
}
