#include "screens/demo_choice.h"

#include <cstdio>
#include <cstring>

#include "requesters/file_requester.h"
#include "requesters/message.h"
#include "screens/demo_notice.h"
#include "settings/settings.h"
#include "toolkit/gadget.h"

namespace {

constexpr int kMaxDemoName = 8;  // a DOS base name

}  // namespace

void SelectRecording() {
    FileRequesterPreset("", "", "*.LMP");
    const char* path = FileRequester({"Select a recording", "Select", "Cancel"});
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
