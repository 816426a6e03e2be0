#include "requesters/file_requester.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "requesters/message.h"
#include "toolkit/dialog.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/video.h"

namespace {

constexpr int kWidth = kFileRequesterWidth;
constexpr int kHeight = kFileRequesterHeight;
constexpr int kDrives = kRequesterDrives;
constexpr int kEntryNameSize = 13;  // 8.3 name and NUL
constexpr int kRowHeight = 16;      // LineHeight of the 640 x 480 mode

// One entry of the list: the name it is picked under, the name it is shown under and whether
// it is a folder.
struct ListEntry {
    char name[kEntryNameSize];  // the DOS name: what File gets and the DOS view opens
    std::string shown;          // the host's own name when the DOS name is an alias, else name
    uint8_t isDirectory;        // 1: shown with " (dir)"
};

struct RequesterState {
    char drawer[kDrawerSize];        // directory shown; empty: the current directory
    char scanned[kDrawerSize];       // the drawer the list was read from
    char pattern[kPatternSize];      // files must match it
    char file[kFileNameSize];        // the name to be chosen
    std::vector<ListEntry> entries;  // scanned list, display order: as many as the folder holds
    int32_t count;                   // entries held
    int32_t top;                     // entry in the first row
    int32_t lastTop;                 // top the list was last drawn with
    char path[kRequesterPathSize];   // the result, and the search path of a scan
    uint16_t presetChanged;          // a preset changed something: rescan on opening
    int x, y;                        // corner of the open requester
    char undo[kDrawerSize];          // shared by the three fields
    char driveLabels[kDrives][4];    // "C:\" .. "H:\"
    Panel panel;
    SavedArea area;
    GadgetList list;
    Gadget drives[kDrives];
    Gadget rows[kRequesterRows];
    Gadget accept, cancel, up, down, drawerField, patternField, fileField, scroller;
    bool askBeforeOverwrite;    // of the open requester
    const char* result;         // path, or null when cancelled
    const Gadget* lastRow;      // the file row the pass before chose, if it did
    const Gadget* previousRow;  // lastRow as the pass began
};

// Zeroed at program start: no entries and an empty pattern, so opening before a preset has changed
// anything shows an empty list.
RequesterState requester;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Cuts text that does not fit and always ends it with NUL. The capacity must be at least 1, since
// capacity - 1 is unsigned.
void CopyBounded(char* out, size_t capacity, const char* text) {
    size_t n = std::strlen(text);
    n = n < capacity - 1 ? n : capacity - 1;
    std::memmove(out, text, n);
    out[n] = '\0';
}

// Exact, case-sensitive comparison, applied to directories as well as files. ".." is not skipped,
// so the parent directory can appear as a row.
bool IsSkippedName(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "DOOM.WAD") == 0 ||
           std::strcmp(name, "DOOM2.WAD") == 0 || std::strcmp(name, "HERETIC1.WAD") == 0;
}

// Directories first, then by the shown names without regard to case (8.3 names are in upper
// case, so among them this is the byte-wise order), then by DOS name.
bool BelongsBefore(const ListEntry& a, const ListEntry& b) {
    if (a.isDirectory != b.isDirectory) {
        return a.isDirectory > b.isDirectory;
    }
    const size_t n = std::min(a.shown.size(), b.shown.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = UpperAscii(a.shown[i]);
        const char y = UpperAscii(b.shown[i]);
        if (x != y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    if (a.shown.size() != b.shown.size()) {
        return a.shown.size() < b.shown.size();
    }
    return std::strcmp(a.name, b.name) < 0;
}

constexpr int kColumnWidth = 232;  // pixels of a row the text may take

// The row's text: the shown name and " (dir)" for a folder; a name too long for the column
// loses its end to "...", the mark staying in the column.
std::string RowText(const ListEntry& e) {
    const char* suffix = e.isDirectory ? " (dir)" : "";
    std::string text = e.shown + suffix;
    if (TextWidth(SystemFont, text.c_str()) <= kColumnWidth) {
        return text;
    }
    const std::string tail = std::string("...") + suffix;
    const int room = kColumnWidth - TextWidth(SystemFont, tail.c_str());
    const int keep = room > 0 ? CharsThatFit(SystemFont, e.shown.c_str(), room) : 0;
    return e.shown.substr(0, static_cast<size_t>(keep)) + tail;
}

void DrawList() {
    HidePointer();
    DrawButtonBox(requester.x + 12, requester.y + 29, 242, kRequesterRows * kRowHeight + 6);
    for (int k = 0; k < kRequesterRows; ++k) {
        int entry = requester.top + k;
        if (entry >= requester.count) {
            continue;
        }
        DrawLabel(requester.x + 16, requester.y + 33 + kRowHeight * k,
                  RowText(requester.entries[entry]).c_str());
    }
    requester.lastTop = requester.top;
    ShowPointer();
}

void UpdateKnobFromTop() {
    requester.scroller.VertPot = requester.count > kRequesterRows
                                     ? static_cast<int32_t>(int64_t{requester.top} * 65535 /
                                                            (requester.count - kRequesterRows))
                                     : 0;
    UpdatePropKnob(requester.scroller);
    DrawGadget(requester.scroller);
}

// Callers first check that count exceeds kRequesterRows; otherwise the result would be zero or
// negative. The division truncates, so the last position needs the full 65535: with 20 extra
// entries, 65535 gives 20 but 65534 gives 19.
int TopFromKnob() {
    return static_cast<int>(static_cast<int64_t>(requester.count - kRequesterRows) *
                            requester.scroller.VertPot / 65535);
}

void OnScrollerDrag(Gadget* /*scroller*/) {
    if (requester.count <= kRequesterRows) {
        return;
    }
    requester.top = TopFromKnob();
    if (requester.top != requester.lastTop) {
        DrawList();
    }
    requester.lastTop = requester.top;
}

constexpr int kPathNotFound = 3;  // the search's answer for a folder it cannot read

// Reads the list of Drawer; false, with the list left as it was, when the folder cannot be
// read (no such folder, or no permission).
bool ReadDrawer() {
    JoinPath(requester.path, sizeof requester.path, requester.drawer, "*.*");
    DosFindState find = {};
    int rc = DosFindFirst(requester.path, kDosAttrDirectory, &find);
    if (rc == kPathNotFound) {
        return false;
    }
    requester.top = 0;
    requester.entries.clear();
    while (rc == 0) {
        const DosFindData& d = find.found;
        bool directory = (d.attribute & kDosAttrDirectory) != 0;
        if (!IsSkippedName(d.name) && (directory || MatchPattern(requester.pattern, d.name))) {
            requester.entries.emplace_back();
            ListEntry& e = requester.entries.back();
            CopyBounded(e.name, kEntryNameSize, d.name);
            e.isDirectory = directory ? 1 : 0;
            // An 8.3 name is shown as DOS gives it, in upper case; only an alias hides a name.
            bool alias = std::strlen(d.hostName) != std::strlen(d.name);
            for (size_t i = 0; !alias && d.name[i] != '\0'; ++i) {
                alias = UpperAscii(d.hostName[i]) != d.name[i];
            }
            e.shown = alias ? d.hostName : d.name;
            MarkMissingGlyphs(SystemFont, &e.shown[0]);
        }
        rc = DosFindNext(&find);
    }
    // The names of a folder differ, so any sort gives the one order; a folder of thousands
    // must not take a quadratic one.
    std::sort(requester.entries.begin(), requester.entries.end(), BelongsBefore);
    requester.count = static_cast<int32_t>(requester.entries.size());
    CopyBounded(requester.scanned, sizeof requester.scanned, requester.drawer);
    return true;
}

// The list as it stands, its knob where its top is (a reopened requester).
void ShowKeptList() {
    int32_t body = requester.count > kRequesterRows ? 655350 / requester.count : 65535;
    int32_t step = requester.count > kRequesterRows ? body : 0;
    requester.scroller.VertBody = body;
    requester.scroller.VertStep = step;
    UpdateKnobFromTop();
    DrawList();
}

// Rescans Drawer. A folder that cannot be read is said so, and the requester stays in the
// drawer it showed: an empty list without ".." would leave no way back. At opening it showed
// none yet (a kept folder may be gone since), so it goes to the current directory.
void ScanDrawer(bool opening) {
    if (!ReadDrawer()) {
        ShowError("Can't read drawer", requester.drawer[0] != '\0' ? requester.drawer : nullptr);
        if (opening && requester.drawer[0] != '\0') {
            requester.drawer[0] = '\0';
            DrawGadget(requester.drawerField);
            ScanDrawer(false);
            return;
        }
        CopyBounded(requester.drawer, sizeof requester.drawer, requester.scanned);
        DrawGadget(requester.drawerField);
        ShowKeptList();
        return;
    }
    int32_t body = requester.count > kRequesterRows ? 655350 / requester.count : 65535;
    int32_t step = requester.count > kRequesterRows ? body : 0;
    SetPropValues(requester.scroller, 0, 0, 65535, body, 0, step);
    DrawList();
}

void BuildGadgets(const char* okText, const char* cancelText) {
    using Part = FileRequesterPart;
    InitGadgetList(requester.list);
    auto button = [](Gadget& g, const LayoutRow& r, const char* label) {
        AddButton(g, requester.list, r.x, r.y, r.w, r.h, label, r.flags, 0, nullptr);
    };
    auto field = [](Gadget& g, Part part, char* buffer, int size) {
        const LayoutRow r = FileRequesterLayout(part);
        AddStringGadget(g, requester.list, r.x, r.y, r.w, buffer, requester.undo, size, r.flags, 0,
                        nullptr);
    };
    for (int j = 0; j < kDrives; ++j) {
        std::snprintf(requester.driveLabels[j], sizeof requester.driveLabels[j], "%c:\\", 'C' + j);
        button(requester.drives[j], FileRequesterLayout(Part::kDrive, j), requester.driveLabels[j]);
    }
    for (int k = 0; k < kRequesterRows; ++k) {
        button(requester.rows[k], FileRequesterLayout(Part::kRow, k), nullptr);
    }
    button(requester.accept, FileRequesterLayout(Part::kAccept), okText);
    button(requester.cancel, FileRequesterLayout(Part::kCancel), cancelText);
    const LayoutRow up = FileRequesterLayout(Part::kUp), down = FileRequesterLayout(Part::kDown);
    button(requester.up, up, up.label);
    button(requester.down, down, down.label);
    field(requester.drawerField, Part::kDrawer, requester.drawer, kDrawerSize);
    field(requester.patternField, Part::kPattern, requester.pattern, kPatternSize);
    field(requester.fileField, Part::kFile, requester.file, kFileNameSize);
    const LayoutRow bar = FileRequesterLayout(Part::kScroller);
    AddPropGadget(requester.scroller, requester.list, bar.x, bar.y, bar.w, bar.h, 0, 0, 8192, 8192,
                  4096, 4096, 0, FreeVert, OnScrollerDrag);
}

void DrawRequester() {
    DrawLabel(requester.x + 14, requester.drawerField.Y + 1, "Drawer");
    DrawLabel(requester.x + 14, requester.patternField.Y + 1, "Pattern");
    DrawLabel(requester.x + 14, requester.fileField.Y + 1, "File");
    DrawGadgets(requester.list);
    if (requester.presetChanged) {
        ScanDrawer(true);
        requester.presetChanged = 0;
    } else {
        ShowKeptList();
    }
}

// A second click on a file row accepts it only when nothing came in between.
void BeginPass() {
    requester.previousRow = requester.lastRow;
    requester.lastRow = nullptr;
}

// A path as the host spells it, which the DOS view does not take as it stands.
bool IsHostPath(const char* path) {
    return path[0] == '/' || path[0] == '~';
}

DialogAct Accept(int) {
    if (!IsHostPath(requester.file) ||
        !HostToDosPath(requester.file, requester.path, sizeof requester.path)) {
        JoinPath(requester.path, sizeof requester.path, requester.drawer, requester.file);
    }
    if (requester.askBeforeOverwrite &&
        !ConfirmOverwrite(requester.path, "Message", "Overwrite", "Cancel")) {
        return DialogAct::kStay;
    }
    requester.result = requester.path;
    return DialogAct::kLeave;
}

DialogAct Cancel(int) {
    requester.result = nullptr;
    return DialogAct::kLeave;
}

DialogAct PickDrive(int drive) {
    CopyBounded(requester.drawer, sizeof requester.drawer, requester.driveLabels[drive]);
    DrawGadget(requester.drawerField);
    ScanDrawer(false);
    return DialogAct::kStay;
}

DialogAct ClickRow(int row) {
    int entry = requester.top + row;
    if (entry >= requester.count) {
        requester.lastRow = &requester.rows[row];
        return DialogAct::kStay;
    }
    const ListEntry& e = requester.entries[entry];
    if (e.isDirectory) {
        if (std::strcmp(e.name, "..") == 0 && requester.drawer[0] != '\0') {
            GoUpDrawer(requester.drawer);
        } else {
            // A drawer too deep for the field is not entered.
            JoinPath(requester.drawer, sizeof requester.drawer, requester.drawer, e.name);
        }
        DrawGadget(requester.drawerField);
        ScanDrawer(false);
    } else if (&requester.rows[row] == requester.previousRow) {
        return Accept(0);
    } else {
        CopyBounded(requester.file, sizeof requester.file, e.name);
        DrawGadget(requester.fileField);
        requester.lastRow = &requester.rows[row];
    }
    return DialogAct::kStay;
}

DialogAct Rescan(int) {
    ScanDrawer(false);
    return DialogAct::kStay;
}

// A host path typed in Drawer becomes its DOS path, so going up and joining work on it.
DialogAct DrawerEdited(int) {
    char dos[kDrawerSize];
    if (IsHostPath(requester.drawer) && HostToDosPath(requester.drawer, dos, sizeof dos)) {
        CopyBounded(requester.drawer, sizeof requester.drawer, dos);
        DrawGadget(requester.drawerField);
    }
    ScanDrawer(false);
    return DialogAct::kStay;
}

DialogAct LineUp(int) {
    if (requester.top > 0) {
        --requester.top;
        DrawList();
        UpdateKnobFromTop();
    }
    return DialogAct::kStay;
}

DialogAct LineDown(int) {
    if (requester.top < requester.count - kRequesterRows) {
        ++requester.top;
        DrawList();
        UpdateKnobFromTop();
    }
    return DialogAct::kStay;
}

DialogAct FollowScroller(int) {
    if (requester.count > kRequesterRows) {
        requester.top = TopFromKnob();
        DrawList();
    }
    return DialogAct::kStay;
}

const DialogGadgetRow kGadgetRows[] = {
    {requester.drives, PickDrive, kDrives},
    {requester.rows, ClickRow, kRequesterRows},
    {&requester.drawerField, DrawerEdited},
    {&requester.patternField, Rescan},
    {&requester.up, LineUp},
    {&requester.down, LineDown},
    {&requester.scroller, FollowScroller},
    {&requester.accept, Accept},
    {&requester.cancel, Cancel},
};

// Typing always goes into File; the keys that end its edit are these too.
const DialogKeyRow kKeyRows[] = {
    {kKeyEnter, Accept},
    {kKeyEsc, Cancel},
};

}  // namespace

int MatchPattern(const char* pattern, const char* name) {
    // The rules read the pattern front to back and try every place a "*" may stop, which
    // costs time exponential in the stars. Walked from its end instead, the pattern gives
    // for each of its positions the set of name positions from which the rest matches: bit
    // i of `rest` for name position i. Each pattern character turns the set of the next
    // position into its own in a few word operations, "!" included.
    const size_t length = std::strlen(name);
    if (length > kMaxMatchedName) {
        return 0;
    }
    const uint64_t everywhere = ~uint64_t{0} >> (kMaxMatchedName - length);  // 0 .. length
    const uint64_t onCharacter = everywhere >> 1;  // positions with a character left
    uint64_t rest = uint64_t{1} << length;         // the end matches only the end
    const size_t patternLength = std::strlen(pattern);
    for (size_t p = patternLength; p-- > 0;) {
        const char c = pattern[p];
        if (c == '!') {
            rest = ~rest & everywhere;
        } else if (c == '*') {
            if (p + 1 == patternLength) {
                rest = everywhere;
            } else {
                // Matches at i when the rest does at some j >= i that still has a character.
                uint64_t from = rest & onCharacter;
                for (int shift = 1; shift < 64; shift *= 2) {
                    from |= from >> shift;
                }
                rest = from;
            }
        } else if (c == '?') {
            rest = (rest >> 1) & onCharacter;
        } else if (c != '(' && c != ')') {
            uint64_t same = 0;
            for (size_t i = 0; i < length; ++i) {
                if (LowerAscii(name[i]) == LowerAscii(c)) {
                    same |= uint64_t{1} << i;
                }
            }
            rest = (rest >> 1) & same;
        }
    }
    return static_cast<int>(rest & 1);
}

int JoinPath(char* out, size_t capacity, const char* dir, const char* name) {
    size_t dirLength = std::strlen(dir);
    bool separator = dirLength > 0 && dir[dirLength - 1] != ':' && dir[dirLength - 1] != '\\' &&
                     dir[dirLength - 1] != '/';
    size_t total = dirLength + (separator ? 1 : 0) + std::strlen(name);
    if (total + 1 > capacity) {
        return 0;
    }
    char joined[kRequesterPathSize + kDrawerSize];
    std::snprintf(joined, sizeof joined, "%s%s%s", dir, separator ? "\\" : "", name);
    std::memcpy(out, joined, total + 1);
    return 1;
}

void GoUpDrawer(char* drawer) {
    const size_t length = std::strlen(drawer);
    int i = static_cast<int>(length) - 1;
    while (i >= 0 && drawer[i] != '\\' && drawer[i] != '/' && drawer[i] != ':') {
        --i;
    }
    if (std::strcmp(drawer + i + 1, "..") == 0) {
        // Already above the folder it starts from: one more step up, not back down to it.
        if (length + 4 <= kDrawerSize) {
            std::strcpy(drawer + length, i >= 0 && drawer[i] == '/' ? "/.." : "\\..");
        }
    } else if (i < 0) {
        drawer[0] = '\0';
    } else if (drawer[i] == ':') {
        // A bare drive (C:) has nothing above it.
    } else if (i > 0 && drawer[i - 1] == ':') {
        drawer[i + 1] = '\0';
    } else if (i == 0) {
        drawer[1] = '\0';
    } else {
        drawer[i] = '\0';
    }
}

// A null argument leaves its setting alone. Repeating the present values does not set the flag, so
// the list and its scroll position are kept.
void FileRequesterPreset(const char* drawer, const char* file, const char* pattern) {
    if (drawer != nullptr && std::strcmp(drawer, requester.drawer) != 0) {
        CopyBounded(requester.drawer, sizeof requester.drawer, drawer);
        requester.presetChanged = 1;
    }
    if (file != nullptr && std::strcmp(file, requester.file) != 0) {
        CopyBounded(requester.file, sizeof requester.file, file);
        requester.presetChanged = 1;
    }
    if (pattern != nullptr && std::strcmp(pattern, requester.pattern) != 0) {
        CopyBounded(requester.pattern, sizeof requester.pattern, pattern);
        requester.presetChanged = 1;
    }
}

bool ConfirmOverwrite(const char* path, const char* title, const char* yesText,
                      const char* noText) {
    if (!DosFileExists(path)) {
        return true;
    }
    char line[132];
    std::snprintf(line, sizeof line, "\"%s\" already exists!", path);
    return MessageRequester(Ask(title, yesText, noText), {line, "Do you want to overwrite it?"}) ==
           Answer::kAccepted;
}

LayoutRow FileRequesterLayout(FileRequesterPart part, int index) {
    auto row = [](uint16_t kind, int x, int y, int w, int h, const char* label,
                  uint16_t flags) -> LayoutRow {
        return {nullptr, kind, int16_t(x), int16_t(y), int16_t(w), int16_t(h), 0, label, flags};
    };
    using Part = FileRequesterPart;
    switch (part) {
        case Part::kDrive:
            return row(ButtonGadget, 12 + 46 * index, 200, 42, 22, nullptr, Bevelled);
        case Part::kRow:
            return row(ButtonGadget, 15, 32 + kRowHeight * index, 236, kRowHeight, nullptr, 0);
        case Part::kAccept:
            return row(ButtonGadget, 12, kHeight - 44, 80, 26, nullptr, Bevelled);
        case Part::kCancel:
            return row(ButtonGadget, kWidth - 98, kHeight - 44, 80, 26, nullptr, Bevelled);
        case Part::kUp:
            return row(ButtonGadget, kWidth - 42, 2 * kRowHeight - 3, 24, 24, "\x18", Bevelled);
        case Part::kDown:
            return row(ButtonGadget, kWidth - 42, 11 * kRowHeight - 5, 24, 24, "\x19", Bevelled);
        case Part::kDrawer:
            return row(StringGadget, 78, 14 * kRowHeight + 5, 204, 0, nullptr, Borderless);
        case Part::kPattern:
            return row(StringGadget, 78, 15 * kRowHeight + 10, 204, 0, nullptr, Borderless);
        case Part::kFile:
            return row(StringGadget, 78, 16 * kRowHeight + 15, 204, 0, nullptr, Borderless);
        case Part::kScroller:
            return row(PropGadget, kWidth - 42, 2 * kRowHeight + 25, 24, 7 * kRowHeight - 2,
                       nullptr, 0);
    }
    return {};
}

const char* FileRequester(const FileRequesterOptions& options) {
    requester.x = options.x == kCentred ? (ScreenWidth - kWidth) / 2 : options.x;
    requester.y = options.y == kCentred ? (ScreenHeight - kHeight) / 2 : options.y;
    BuildGadgets(options.okText, options.cancelText);
    OffsetGadgets(requester.list, requester.x, requester.y);
    requester.panel = {options.title, static_cast<int16_t>(requester.x),
                       static_cast<int16_t>(requester.y), kWidth, kHeight};
    requester.askBeforeOverwrite = options.askBeforeOverwrite;
    requester.result = nullptr;
    requester.lastRow = nullptr;
    Dialog dialog = {
        &requester.panel,
        &requester.area,
        DrawRequester,
        requester.list,
        DialogOrder::kKeyOverGadget,
        kGadgetRows,
        kKeyRows,
    };
    dialog.typing = &requester.fileField;
    dialog.beginPass = BeginPass;
    return RunDialog(dialog) ? requester.result : nullptr;
}

const char* FileRequesterIn(char (&folder)[kDrawerSize], const char* pattern, const char* title,
                            const char* okText, const char* cancelText) {
    FileRequesterPreset(folder, nullptr, pattern);
    const char* path = FileRequester({title, okText, cancelText});
    // What was listed, not what the Drawer field may hold half typed.
    CopyBounded(folder, sizeof folder, requester.scanned);
    return path;
}
