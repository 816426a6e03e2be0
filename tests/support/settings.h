// Shared by the settings-file and response-file tests: every launch setting at its zero.
#pragma once

#include "settings/settings.h"

// Every on/off setting off, every text empty, every choice and group at its first entry.
inline void ClearSettings() {
    for (const SettingEntry& e : SettingsTable) {
        if (e.form == SettingForm::OnOff) {
            SetOn(*e.gadget, false);
        } else if (e.form == SettingForm::Text) {
            e.text[0] = '\0';
        } else {
            e.gadget->Current = 0;
        }
    }
    for (char* addOn : MoreAddOns) {
        addOn[0] = '\0';
    }
    WadRequesterFolder[0] = '\0';
    AddOnRequesterFolder[0] = '\0';
    RecordingFormat[0] = '\0';
}
