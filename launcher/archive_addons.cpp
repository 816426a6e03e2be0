#include "launcher/archive_addons.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "gamedata/addon_text.h"
#include "launcher/program_head.h"
#include "launcher/response_file.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "screens/wad_notices.h"
#include "settings/addon_archives.h"

namespace {

constexpr size_t kHostPathSize = 1024;
constexpr size_t kShownNameSize = 60;  // an entry's name as a notice shows it

// `name` fit for a notice line: control characters (a hostile name may hold them) as '?',
// cut with a mark when too long.
void ShownName(const char* name, char (&out)[kShownNameSize]) {
    size_t n = 0;
    for (; name[n] != '\0' && n + 1 < sizeof out; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        out[n] = c < 32 || c == 127 ? '?' : name[n];
    }
    out[n] = '\0';
    if (name[n] != '\0' && n >= 3) {
        std::memcpy(out + n - 3, "...", 3);
    }
}

bool Refuse(const char* why, const char* entry) {
    char shown[kShownNameSize], line[kShownNameSize + 16];
    line[0] = '\0';
    if (entry != nullptr && entry[0] != '\0') {
        ShownName(entry, shown);
        std::snprintf(line, sizeof line, "(%s)", shown);
    }
    const char* lines[] = {"This archive cannot be added:", why, line};
    MessageRequester(Tell("Notice"), lines, line[0] != '\0' ? 3 : 2);
    return false;
}

// Whether the game program of `mode` in the game directory declares that its port loads pk3s.
bool ProgramLoadsPk3(int mode) {
    for (const char* extension : {".EXE", ".COM", ".BAT"}) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%s", ProgramName(mode), extension);
        if (DosFileExists(name)) {
            char rest[8];
            return ProgramHeadLine(name, kArchiveLoadsPk3Line, rest, sizeof rest) &&
                   rest[0] == '\0';
        }
    }
    return false;
}

// The last two names of a path, its folder's and its own ("02\\MEGA.WAD"): where a file lies
// inside an archive's cache folder.
const char* PlaceInFolder(const char* path) {
    const char* own = DosLastName(path);
    if (own == path) {
        return own;
    }
    const char* folder = own - 1;  // the separator before the file's own name
    while (folder > path && folder[-1] != '\\' && folder[-1] != '/' && folder[-1] != ':') {
        --folder;
    }
    return folder;
}

// Unpacks the archive of the add-on at `path` again; into `renewed` the add-on's DOS path now.
// Else the reason it cannot be had.
const char* UnpackAgain(const char* path, const char* archive, char (&renewed)[kPwadPathSize]) {
    char host[kHostPathSize];
    static ArchiveContents contents;  // too large for the stack
    if (!DosToHostPath(archive, host, sizeof host) ||
        ArchiveOpen(host, &contents) == ArchiveStatus::CannotRead) {
        return nullptr;
    }
    if (contents.status != ArchiveStatus::Ok) {
        return ArchiveStatusText(contents.status);
    }
    // The same place of the same archive's cache folder; a changed archive, unpacked into a
    // folder of its own, still holds it where its order and the name are the same.
    for (int i = 0; i < contents.fileCount; ++i) {
        char dos[kHostPathSize];
        if (contents.files[i].kind != ArchiveFileKind::Text &&
            HostToDosPath(contents.files[i].hostPath, dos, sizeof dos) &&
            std::strlen(dos) < sizeof renewed &&
            strcasecmp(PlaceInFolder(dos), PlaceInFolder(path)) == 0) {
            std::memcpy(renewed, dos, std::strlen(dos) + 1);
            return "";
        }
    }
    return "the archive no longer holds it";
}

// Says that the add-on at `path`, of the archive at `archive` (none: a file of its own), cannot
// be had again.
void ReportMissing(const char* path, const char* archive, const char* why) {
    char label[kShownNameSize * 2], line[kShownNameSize * 2 + 24], reason[kShownNameSize + 48];
    size_t entryAt = 0;
    char shown[kShownNameSize];
    ShownName(AddOnArchiveLabel(path, label, sizeof label, &entryAt) ? label : DosLastName(path),
              shown);
    std::snprintf(line, sizeof line, "The add-on %s is missing;", shown);
    if (archive == nullptr) {
        MessageRequester(Tell("Error"), {line, "it is no longer where it was added from.",
                                         "Remove it from the add-on list (F3)."});
        return;
    }
    ShownName(archive, shown);
    if (why == nullptr) {
        std::snprintf(reason, sizeof reason, "its archive %s is not there.", shown);
    } else {
        std::snprintf(reason, sizeof reason, "%s: %s.", shown, why);
    }
    MessageRequester(Tell("Error"), {line, reason, "Remove it from the add-on list (F3)."});
}

}  // namespace

bool RestoreArchiveAddOns(bool reportMissing) {
    char* paths[kAddOnSlots];
    const int count = AddOnSlots(paths);
    for (int i = 0; i < count; i++) {
        char* path = paths[i];
        const char* remembered = AddOnArchiveOf(path);
        if (remembered == nullptr || DosFileExists(path)) {
            continue;
        }
        char archive[kPwadPathSize];
        std::snprintf(archive, sizeof archive, "%s", remembered);
        char renewed[kPwadPathSize];
        const char* why = UnpackAgain(path, archive, renewed);
        if (why != nullptr && why[0] == '\0') {
            std::memcpy(path, renewed, sizeof renewed);
            RememberAddOnArchive(path, archive);
            continue;
        }
        if (reportMissing) {
            ReportMissing(path, archive, why);
            return false;
        }
    }
    return true;
}

bool ListAddOnsAreThere(const LaunchSettings& s) {
    // The WAD fields are passed as they stand: the game says itself when one is missing.
    for (int i = 0; i < kMoreAddOns && s.moreAddOns[i][0] != '\0'; i++) {
        if (!DosFileExists(s.moreAddOns[i])) {
            ReportMissing(s.moreAddOns[i], nullptr, nullptr);
            return false;
        }
    }
    return true;
}

bool OpenArchiveAddOns(const char* dosPath, ArchiveAddOns& out) {
    out.count = 0;
    out.whole = false;
    char host[kHostPathSize];
    static ArchiveContents contents;  // too large for the stack
    if (!DosToHostPath(dosPath, host, sizeof host)) {
        return Refuse(ArchiveStatusText(ArchiveStatus::CannotRead), nullptr);
    }
    const ArchiveStatus status = ArchiveOpen(host, &contents);
    if (status == ArchiveStatus::PortPk3) {
        std::snprintf(out.paths[0], sizeof out.paths[0], "%s", dosPath);
        out.count = 1;
        out.whole = true;
        return true;
    }
    if (status != ArchiveStatus::Ok) {
        return Refuse(ArchiveStatusText(status), contents.entry);
    }
    for (int i = 0; i < contents.fileCount; ++i) {
        const ArchiveFile& file = contents.files[i];
        if (file.kind == ArchiveFileKind::Text) {
            continue;
        }
        char dos[kHostPathSize];
        if (!HostToDosPath(file.hostPath, dos, sizeof dos) ||
            std::strlen(dos) >= sizeof out.paths[0]) {
            out.count = 0;
            return Refuse("its unpacked path is too long", file.name);
        }
        std::memcpy(out.paths[out.count++], dos, std::strlen(dos) + 1);
        RememberAddOnArchive(dos, dosPath);
    }
    return true;
}

int InspectArchiveWads(const ArchiveAddOns& archive, WadInspectionRecord& first) {
    int verdict = 1;
    bool firstSeen = false;
    for (int i = 0; i < archive.count && !archive.whole; i++) {
        if (IsPatchPath(archive.paths[i])) {
            continue;
        }
        const WadInspectionResult inspected = InspectWad(archive.paths[i]);
        if (!inspected.read) {
            return 0;
        }
        if (!firstSeen) {
            firstSeen = true;
            first = inspected.verdict;
            verdict = ReportWadInspection(inspected.verdict);
            if (verdict == 0) {
                return 0;
            }
        }
    }
    return verdict;
}

bool ArchivesFitTheGame(int mode, const LaunchSettings& s) {
    const char* whole = nullptr;
    for (const char* path : {s.addOn1, s.addOn2}) {
        if (whole == nullptr && ArchiveIsArchiveName(path)) {
            whole = path;
        }
    }
    for (const auto& path : s.moreAddOns) {
        if (path[0] == '\0') {
            break;
        }
        if (whole == nullptr && ArchiveIsArchiveName(path)) {
            whole = path;
        }
    }
    if (whole == nullptr || ProgramLoadsPk3(mode)) {
        return true;
    }
    char shown[kShownNameSize], line[kShownNameSize + 40];
    ShownName(DosLastName(whole), shown);
    std::snprintf(line, sizeof line, "%s is a pk3 that only a port", shown);
    MessageRequester(Tell("Notice"), {line, "with pk3 support can use; this game does not load",
                                      "pk3 archives. Remove it from the add-on list (F3)."});
    return false;
}
