#include "settings/settings_file.h"

#include <cctype>
#include <cstdio>

#include "platform/platform.h"
#include "settings/addon_archives.h"
#include "settings/ini.h"
#include "settings/settings.h"

namespace {

constexpr const char* kSection = "Gadgets";

// The key of MoreAddOns[i]: the add-ons are numbered from the two WAD paths on.
void MoreAddOnKey(int i, char (&key)[16]) {
    std::snprintf(key, sizeof key, "addon%d", i + 3);
}

// The key of the archive the add-on of key number `number` came from ("pwad" is 1, "pwad2" 2).
void ArchiveKey(int number, char (&key)[16]) {
    std::snprintf(key, sizeof key, "archive%d", number);
}

// Remembers the archive the settings file gives for the add-on of key number `number`.
void ReadArchive(const IniImage& image, int number, const char* path) {
    if (path[0] == '\0') {
        return;
    }
    char key[16], archive[kPwadPathSize];
    ArchiveKey(number, key);
    IniReadStringIn(image, kSection, key, "", archive, sizeof archive);
    if (!HasControlCharacter(archive)) {
        RememberAddOnArchive(path, archive);
    }
}

// The requesters' folders, in file order.
struct FolderKey {
    const char* key;
    char* folder;
};
const FolderKey kFolderKeys[] = {
    {"pwad_drawer", WadRequesterFolder},
    {"addon_drawer", AddOnRequesterFolder},
};

constexpr const char* kDemoFormatKey = "demo_format";

bool SameWordNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// A demo format is one of its words, in any case as a hand may write it; anything else is the
// port's default.
void TakeDemoFormat(const char* value) {
    RecordingFormat[0] = '\0';
    for (const char* word : kDemoFormatWords) {
        if (SameWordNoCase(value, word)) {
            std::snprintf(RecordingFormat, sizeof RecordingFormat, "%s", word);
        }
    }
}

// Text-mode output: every line ends with CR LF on disk.
void WriteLine(FILE* f, const char* key, const char* value) {
    std::fprintf(f, "%s=%s\r\n", key, value);
}

}  // namespace

bool HasControlCharacter(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (*p < 32 || *p == 127) {
            return true;
        }
    }
    return false;
}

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
                std::fprintf(f, "%s=%d\r\n", e.key, e.gadget->Current);
                break;
        }
    }
    // Only those set: a file of at most the two WAD paths stays as it was.
    for (int i = 0; i < kMoreAddOns && MoreAddOns[i][0] != '\0'; i++) {
        char key[16];
        MoreAddOnKey(i, key);
        WriteLine(f, key, MoreAddOns[i]);
    }
    // Only for add-ons unpacked from an archive: a file without any stays as it was.
    char* numbered[kAddOnSlots];
    const int written = AddOnSlots(numbered);
    for (int i = 0; i < written; i++) {
        const char* archive = AddOnArchiveOf(numbered[i]);
        if (archive != nullptr) {
            char key[16];
            ArchiveKey(i + 1, key);
            WriteLine(f, key, archive);
        }
    }
    for (const FolderKey& k : kFolderKeys) {
        if (k.folder[0] != '\0') {
            WriteLine(f, k.key, k.folder);
        }
    }
    if (RecordingFormat[0] != '\0') {
        WriteLine(f, kDemoFormatKey, RecordingFormat);
    }
    DosClose(f);
}

void LoadSettings(const char* path) {
    // One read of the file answers every key.
    IniImage image;
    IniLoadImage(path, &image);
    for (const SettingEntry& e : SettingsTable) {
        switch (e.form) {
            case SettingForm::OnOff:
                SetOn(*e.gadget, IniReadIntIn(image, kSection, e.key, 0) == 1);
                break;
            case SettingForm::Text:
                IniReadStringIn(image, kSection, e.key, "", e.text, e.size);
                // A control character (a lone CR survives a line) is a damaged value: it would
                // end a line of the response file and add parameters of its own.
                if (HasControlCharacter(e.text)) {
                    e.text[0] = '\0';
                }
                break;
            case SettingForm::Number: {
                // The choice holds the entries it was built with (the ports' later slots where
                // one was saved), at least kSavegameChoiceEntries; anything else would index past
                // them.
                const int entries = e.gadget->Count > 0 ? e.gadget->Count : kSavegameChoiceEntries;
                int16_t value = IniReadIntIn(image, kSection, e.key, 0);
                e.gadget->Current = value >= 0 && value < entries ? value : 0;
                break;
            }
        }
    }
    // A fresh folder starts somewhere: the first level, the middle skill, no demo. A file that
    // exists is taken as it stands, even when it turns none of them on.
    if (!image.exists) {
        SetOn(SettingGadgets::episode[0], true);
        SetOn(SettingGadgets::level[0], true);
        SetOn(SettingGadgets::skill[2], true);
        SetOn(SettingGadgets::nodemo, true);
    }
    ForgetAddOnArchives();
    ReadArchive(image, 1, PwadPath1);
    ReadArchive(image, 2, PwadPath2);
    // Kept in order, without the gaps a hand-edited file may leave, and no more than the
    // add-on list holds with the two WAD paths.
    const int room = kAddOnCount - (PwadPath1[0] != '\0') - (PwadPath2[0] != '\0');
    int n = 0;
    for (int i = 0; i < kMoreAddOns && n < room; i++) {
        char key[16];
        MoreAddOnKey(i, key);
        IniReadStringIn(image, kSection, key, "", MoreAddOns[n], kPwadPathSize);
        if (HasControlCharacter(MoreAddOns[n])) {
            MoreAddOns[n][0] = '\0';
        }
        if (MoreAddOns[n][0] != '\0') {
            ReadArchive(image, i + 3, MoreAddOns[n]);
            n++;
        }
    }
    for (int i = n; i < kMoreAddOns; i++) {
        MoreAddOns[i][0] = '\0';
    }
    for (const FolderKey& k : kFolderKeys) {
        IniReadStringIn(image, kSection, k.key, "", k.folder, kRequesterFolderSize);
        if (HasControlCharacter(k.folder)) {
            k.folder[0] = '\0';
        }
    }
    char format[kDemoFormatSize + 1];
    IniReadStringIn(image, kSection, kDemoFormatKey, "", format, sizeof format);
    TakeDemoFormat(format);
    IniFreeImage(&image);
}
