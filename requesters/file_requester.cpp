#include "requesters/file_requester.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "requesters/message.h"
#include "toolkit/event_loop.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/video.h"

namespace {

constexpr int kWidth = 302;
constexpr int kHeight = 340;
constexpr int kDrives = 6;
constexpr int kEntryNameSize = 13;  // 8.3 name and NUL
constexpr int kRowHeight = 16;      // LineHeight of the 640 x 480 mode

struct RequesterState {
    char drawer[kDrawerSize];    // directory shown; empty: the current directory
    char pattern[kPatternSize];  // files must match it
    char file[kFileNameSize];    // the name to be chosen
    char names[kMaxRequesterEntries][kEntryNameSize];  // scanned list, display order
    uint8_t isDirectory[kMaxRequesterEntries];         // 1: shown with " (dir)"
    int16_t count;                                     // entries held
    int16_t top;                                       // entry in the first row
    int32_t lastTop;                                   // top the list was last drawn with
    char path[kRequesterPathSize];                     // the result, and the search path of a scan
    uint16_t presetChanged;        // a preset changed something: rescan on opening
    int x, y;                      // corner of the open requester
    char undo[kDrawerSize];        // shared by the three fields
    char driveLabels[kDrives][4];  // "C:\" .. "H:\"
    Panel panel;
    SavedArea area;
    GadgetList list;
    Gadget drives[kDrives];
    Gadget rows[kRequesterRows];
    Gadget accept, cancel, up, down, drawerField, patternField, fileField, scroller;
};

RequesterState S;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

void CopyBounded(char* out, size_t capacity, const char* text) {
    size_t n = std::strlen(text);
    n = n < capacity - 1 ? n : capacity - 1;
    std::memmove(out, text, n);
    out[n] = '\0';
}

bool IsSkippedName(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "DOOM.WAD") == 0 ||
           std::strcmp(name, "DOOM2.WAD") == 0 || std::strcmp(name, "HERETIC1.WAD") == 0;
}

// Directories first, then by byte-wise name.
bool BelongsBefore(int a, int b) {
    if (S.isDirectory[a] != S.isDirectory[b]) {
        return S.isDirectory[a] > S.isDirectory[b];
    }
    return std::strcmp(S.names[a], S.names[b]) < 0;
}

void SwapEntries(int a, int b) {
    char name[kEntryNameSize];
    std::memcpy(name, S.names[a], kEntryNameSize);
    std::memcpy(S.names[a], S.names[b], kEntryNameSize);
    std::memcpy(S.names[b], name, kEntryNameSize);
    uint8_t flag = S.isDirectory[a];
    S.isDirectory[a] = S.isDirectory[b];
    S.isDirectory[b] = flag;
}

void DrawList() {
    HidePointer();
    DrawButtonBox(S.x + 12, S.y + 29, 242, kRequesterRows * kRowHeight + 6);
    for (int k = 0; k < kRequesterRows; ++k) {
        int entry = S.top + k;
        if (entry >= S.count || entry >= kMaxRequesterEntries) {
            if (entry < kMaxRequesterEntries) {
                S.isDirectory[entry] = 0;
            }
            continue;
        }
        char text[kEntryNameSize + 8];
        std::snprintf(text, sizeof text, "%s%s", S.names[entry],
                      S.isDirectory[entry] ? " (dir)" : "");
        DrawLabel(S.x + 16, S.y + 33 + kRowHeight * k, text);
    }
    S.lastTop = S.top;
    ShowPointer();
}

void UpdateKnobFromTop() {
    S.scroller.VertPot = S.count > kRequesterRows ? S.top * 65535 / (S.count - kRequesterRows) : 0;
    UpdatePropKnob(S.scroller);
    DrawGadget(S.scroller);
}

int TopFromKnob() {
    return static_cast<int>(static_cast<int64_t>(S.count - kRequesterRows) * S.scroller.VertPot /
                            65535);
}

void OnScrollerDrag(Gadget* /*scroller*/) {
    if (S.count <= kRequesterRows) {
        return;
    }
    S.top = static_cast<int16_t>(TopFromKnob());
    if (S.top != S.lastTop) {
        DrawList();
    }
    S.lastTop = S.top;
}

void ScanDrawer() {
    S.top = 0;
    S.count = 0;
    JoinPath(S.path, sizeof S.path, S.drawer, "*.*");
    DosFindState find = {};
    int rc = DosFindFirst(S.path, kDosAttrDirectory, &find);
    while (rc == 0) {
        const DosFindData& d = find.found;
        bool directory = (d.attribute & kDosAttrDirectory) != 0;
        if (!IsSkippedName(d.name) && (directory || MatchPattern(S.pattern, d.name))) {
            CopyBounded(S.names[S.count], kEntryNameSize, d.name);
            S.isDirectory[S.count] = directory ? 1 : 0;
            ++S.count;
            if (S.count == kMaxRequesterEntries) {
                DosFindClose(&find);
                break;
            }
        }
        rc = DosFindNext(&find);
    }

    for (int i = 1; i < S.count; ++i) {
        for (int j = 0; j < i; ++j) {
            if (BelongsBefore(i, j)) {
                SwapEntries(i, j);
            }
        }
    }

    int32_t body = S.count > kRequesterRows ? 655350 / S.count : 65535;
    int32_t step = S.count > kRequesterRows ? body : 0;
    SetPropValues(S.scroller, 0, 0, 65535, body, 0, step);
    DrawList();
}

void BuildGadgets(const char* okText, const char* cancelText) {
    InitGadgetList(S.list);
    for (int j = 0; j < kDrives; ++j) {
        std::snprintf(S.driveLabels[j], sizeof S.driveLabels[j], "%c:\\", 'C' + j);
        AddButton(S.drives[j], S.list, 12 + 46 * j, 200, 42, 22, S.driveLabels[j], Bevelled, 0,
                  nullptr);
    }
    for (int k = 0; k < kRequesterRows; ++k) {
        AddButton(S.rows[k], S.list, 15, 32 + kRowHeight * k, 236, kRowHeight, nullptr, 0, 0,
                  nullptr);
    }
    AddButton(S.accept, S.list, 12, kHeight - 44, 80, 26, okText, Bevelled, 0, nullptr);
    AddButton(S.cancel, S.list, kWidth - 98, kHeight - 44, 80, 26, cancelText, Bevelled, 0,
              nullptr);
    AddButton(S.up, S.list, kWidth - 42, 2 * kRowHeight - 3, 24, 24, "\x18", Bevelled, 0, nullptr);
    AddButton(S.down, S.list, kWidth - 42, 11 * kRowHeight - 5, 24, 24, "\x19", Bevelled, 0,
              nullptr);
    AddStringGadget(S.drawerField, S.list, 78, 14 * kRowHeight + 5, 204, S.drawer, S.undo,
                    kDrawerSize, Borderless, 0, nullptr);
    AddStringGadget(S.patternField, S.list, 78, 15 * kRowHeight + 10, 204, S.pattern, S.undo,
                    kPatternSize, Borderless, 0, nullptr);
    AddStringGadget(S.fileField, S.list, 78, 16 * kRowHeight + 15, 204, S.file, S.undo,
                    kFileNameSize, Borderless, 0, nullptr);
    AddPropGadget(S.scroller, S.list, kWidth - 42, 2 * kRowHeight + 25, 24, 7 * kRowHeight - 2, 0,
                  0, 8192, 8192, 4096, 4096, 0, FreeVert, OnScrollerDrag);
}

void Close() {
    ClearPanel(S.panel);
    RestoreArea(S.area);
}

// What an edit of the File field asks for when it ended by a key.
Gadget* ChoiceOfFileEdit() {
    if (!EditEndedByKey()) {
        return nullptr;
    }
    int32_t key = GetEndReason(1);
    if (key == kKeyEsc) {
        return &S.cancel;
    }
    if (key == kKeyEnter) {
        return &S.accept;
    }
    return nullptr;
}

int RowOf(const Gadget* g) {
    for (int k = 0; k < kRequesterRows; ++k) {
        if (g == &S.rows[k]) {
            return k;
        }
    }
    return -1;
}

int DriveOf(const Gadget* g) {
    for (int j = 0; j < kDrives; ++j) {
        if (g == &S.drives[j]) {
            return j;
        }
    }
    return -1;
}

}  // namespace

int MatchPattern(const char* pattern, const char* name) {
    char p = *pattern;
    if (p == '\0') {
        return *name == '\0';
    }
    if (p == '!') {
        return !MatchPattern(pattern + 1, name);
    }
    if (p == '*') {
        if (pattern[1] == '\0') {
            return 1;
        }
        for (; *name != '\0'; ++name) {
            if (MatchPattern(pattern + 1, name)) {
                return 1;
            }
        }
        return 0;
    }
    if (p == '?') {
        return *name != '\0' && MatchPattern(pattern + 1, name + 1);
    }
    if (p == '(' || p == ')') {
        return MatchPattern(pattern + 1, name);
    }
    if (*name == '\0' || LowerAscii(p) != LowerAscii(*name)) {
        return 0;
    }
    return MatchPattern(pattern + 1, name + 1);
}

int JoinPath(char* out, size_t capacity, const char* dir, const char* name) {
    size_t dirLength = std::strlen(dir);
    bool separator = dirLength > 0 && dir[dirLength - 1] != ':' && dir[dirLength - 1] != '\\';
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
    int i = static_cast<int>(std::strlen(drawer)) - 1;
    while (i >= 0 && drawer[i] != '\\' && drawer[i] != ':') {
        --i;
    }
    if (i < 0) {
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

void FileRequesterPreset(const char* drawer, const char* file, const char* pattern) {
    if (drawer != nullptr && std::strcmp(drawer, S.drawer) != 0) {
        CopyBounded(S.drawer, sizeof S.drawer, drawer);
        S.presetChanged = 1;
    }
    if (file != nullptr && std::strcmp(file, S.file) != 0) {
        CopyBounded(S.file, sizeof S.file, file);
        S.presetChanged = 1;
    }
    if (pattern != nullptr && std::strcmp(pattern, S.pattern) != 0) {
        CopyBounded(S.pattern, sizeof S.pattern, pattern);
        S.presetChanged = 1;
    }
}

int FileExists(const char* path) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

int ConfirmOverwrite(const char* path, const char* title, const char* yesText, const char* noText) {
    if (!FileExists(path)) {
        return 1;
    }
    char line[132];
    std::snprintf(line, sizeof line, "\"%s\" already exists!", path);
    return MessageRequester(title, yesText, noText, -1, -1, 2, line,
                            "Do you want to overwrite it?");
}

const char* FileRequester(const char* title, const char* okText, const char* cancelText, int x,
                          int y, int flags, int /*reserved*/) {
    S.x = x == -1 ? (ScreenWidth - kWidth) / 2 : x;
    S.y = y == -1 ? (ScreenHeight - kHeight) / 2 : y;
    BuildGadgets(okText, cancelText);
    if (SaveArea(S.area, S.x, S.y, kWidth, kHeight) != 0) {
        return nullptr;
    }

    S.panel = {title, static_cast<int16_t>(S.x), static_cast<int16_t>(S.y), kWidth, kHeight};
    OpenPanel(S.panel);
    OffsetGadgets(S.list, S.x, S.y);
    DrawLabel(S.x + 14, S.drawerField.Y + 1, "Drawer");
    DrawLabel(S.x + 14, S.patternField.Y + 1, "Pattern");
    DrawLabel(S.x + 14, S.fileField.Y + 1, "File");
    DrawGadgets(S.list);
    if (S.presetChanged) {
        ScanDrawer();
        S.presetChanged = 0;
    } else {
        int32_t body = S.count > kRequesterRows ? 655350 / S.count : 65535;
        int32_t step = S.count > kRequesterRows ? body : 0;
        S.scroller.VertBody = body;
        S.scroller.VertStep = step;
        UpdateKnobFromTop();
        DrawList();
    }

    Gadget* chosen = nullptr;
    for (;;) {
        Gadget* previous = chosen;
        chosen = nullptr;

        // Typing always goes into File.
        if (ActivateGadget(S.list, S.fileField) == &S.fileField) {
            chosen = ChoiceOfFileEdit();
        }
        if (chosen == nullptr) {
            Gadget* g = HandleGadgetEvent(S.list);
            if (g == &S.fileField) {
                chosen = ChoiceOfFileEdit();
            } else {
                chosen = g;
                int key = ReadKey();
                if (key == kKeyEnter) {
                    chosen = &S.accept;
                } else if (key == kKeyEsc) {
                    chosen = &S.cancel;
                }
            }
        }
        if (chosen == nullptr) {
            continue;
        }

        int row = RowOf(chosen);
        int drive = DriveOf(chosen);
        if (drive >= 0) {
            CopyBounded(S.drawer, sizeof S.drawer, S.driveLabels[drive]);
            DrawGadget(S.drawerField);
            ScanDrawer();
        } else if (row >= 0) {
            int entry = S.top + row;
            if (entry >= S.count) {
                continue;
            }
            if (S.isDirectory[entry]) {
                if (std::strcmp(S.names[entry], "..") == 0 && S.drawer[0] != '\0') {
                    GoUpDrawer(S.drawer);
                } else {
                    // A drawer too deep for the field is not entered.
                    JoinPath(S.drawer, sizeof S.drawer, S.drawer, S.names[entry]);
                }
                DrawGadget(S.drawerField);
                ScanDrawer();
                chosen = nullptr;
            } else if (chosen == previous) {
                chosen = &S.accept;
            } else {
                CopyBounded(S.file, sizeof S.file, S.names[entry]);
                DrawGadget(S.fileField);
            }
        } else if (chosen == &S.drawerField || chosen == &S.patternField) {
            ScanDrawer();
        } else if (chosen == &S.up) {
            if (S.top > 0) {
                --S.top;
                DrawList();
                UpdateKnobFromTop();
            }
        } else if (chosen == &S.down) {
            if (S.top < S.count - kRequesterRows) {
                ++S.top;
                DrawList();
                UpdateKnobFromTop();
            }
        } else if (chosen == &S.scroller) {
            if (S.count > kRequesterRows) {
                S.top = static_cast<int16_t>(TopFromKnob());
                DrawList();
            }
        }

        if (chosen == &S.accept) {
            JoinPath(S.path, sizeof S.path, S.drawer, S.file);
            if ((flags & 1) != 0 &&
                ConfirmOverwrite(S.path, "Message", "Overwrite", "Cancel") == 0) {
                continue;
            }
            Close();
            return S.path;
        }
        if (chosen == &S.cancel) {
            Close();
            return nullptr;
        }
    }
}
