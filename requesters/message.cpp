// The message requester (every error, warning and question) and the button-less notice.
#include "requesters/message.h"

#include <cstring>

#include "toolkit/dialog.h"
#include "toolkit/font.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/saved_area.h"
#include "toolkit/text_cut.h"
#include "toolkit/video.h"

namespace {

constexpr int kTextMargin = 22;
constexpr int kMaxLines = kMaxMessageLines;
constexpr int kMaxNotices = 5;
// A line cut to the screen's width, its mark and NUL.
constexpr size_t kCutLineSize = 512;
using CutLines = char[kMaxLines][kCutLineSize];

struct Requester {
    GadgetList list;               // rebuilt on every call
    Gadget dismissButton;          // always there: the right or only button
    Gadget acceptButton;           // only with an accept text
    const char* lines[kMaxLines];  // the lines being drawn
    CutLines cut;                  // lines too wide for the screen, cut
    int lineCount;
    Panel panel;
    Answer result;
};
Requester requester;

struct Notices {
    int depth;                     // notices open, 0..kMaxNotices
    int refused;                   // opens refused for depth whose closes are still due
    Panel panels[kMaxNotices];     // level 1 at index 0
    SavedArea saved[kMaxNotices];  // the screen beneath each level
    const char* lines[kMaxLines];  // the lines of the notice being drawn
    CutLines cut;                  // its lines too wide for the screen, cut
    int lineCount;
};
Notices notices;

int Width(const char* text) {
    return text != nullptr ? TextWidth(SystemFont, text) : 0;
}

// A line wider than the screen would run the window past both of its edges: it is cut to fit
// with a mark, a path in it keeping its end (the file name).
const char* FitLine(const char* line, char* cut) {
    const int maxWidth = ScreenWidth - kTextMargin;
    if (line == nullptr || Width(line) <= maxWidth) {
        return line;
    }
    const char* path = std::strchr(line, '/');
    const size_t pathAt = path != nullptr ? size_t(path - line) : std::strlen(line);
    return CutTextToWidth(SystemFont, line, pathAt, maxWidth, cut, kCutLineSize);
}

int CollectLines(const char** lines, CutLines& cut, const char* const* given, int count) {
    int n = 0;
    for (int i = 0; i < count && n < kMaxLines; i++) {
        lines[n] = FitLine(given[i], cut[n]);
        n++;
    }
    return n;
}

int WidestLine(const char* const* lines, int count) {
    int widest = 0;
    for (int i = 0; i < count; i++) {
        if (Width(lines[i]) > widest) {
            widest = Width(lines[i]);
        }
    }
    return widest;
}

// Centred shadowed lines: shadow one pixel right and down, then the text.
void DrawLines(const Panel& panel, const char* const* lines, int count, int firstTop, int shadow,
               int colour) {
    HidePointer();
    for (int i = 0; i < count; i++) {
        if (lines[i] == nullptr) {
            continue;
        }
        const int left = panel.X + panel.Width / 2 - Width(lines[i]) / 2 - 3;
        const int top = firstTop + LineHeight * i;
        DrawText(SystemFont, left + 1, top + 1, lines[i], shadow);
        DrawText(SystemFont, left, top, lines[i], colour);
    }
    ShowPointer();
}

void DrawRequester() {
    Requester& r = requester;
    DrawGadgets(r.list);
    // Black and white whatever the scheme holds; the notice follows the scheme.
    DrawLines(r.panel, r.lines, r.lineCount, r.panel.Y + LineHeight * 2 + LineHeight / 4 - 3, 0,
              15);
}

DialogAct Dismiss(int) {
    requester.result = Answer::kDismissed;
    return DialogAct::kLeave;
}

DialogAct Accept(int) {
    requester.result = Answer::kAccepted;
    return DialogAct::kLeave;
}

// A key in the same pass overrides the click.
const DialogGadgetRow kGadgetRows[] = {
    {&requester.dismissButton, Dismiss},
    {&requester.acceptButton, Accept},
};
const DialogKeyRow kKeyRows[] = {
    {kKeyEnter, Accept},
    {kKeyEsc, Dismiss},
};

}  // namespace

MessageOptions Tell(const char* title, const char* okText) {
    MessageOptions options;
    options.title = title;
    options.dismissText = okText;
    return options;
}

MessageOptions Ask(const char* title, const char* acceptText, const char* dismissText) {
    MessageOptions options;
    options.title = title;
    options.acceptText = acceptText;
    options.dismissText = dismissText;
    return options;
}

Answer MessageRequester(const MessageOptions& options, std::initializer_list<const char*> lines) {
    return MessageRequester(options, lines.begin(), int(lines.size()));
}

Answer MessageRequester(const MessageOptions& options, const char* const* lines, int lineCount) {
    Requester& r = requester;
    const char* const title = options.title;
    const char* const acceptText = options.acceptText;
    const char* const dismissText = options.dismissText;
    int x = options.x;
    int y = options.y;
    InitGadgetList(r.list);
    r.lineCount = CollectLines(r.lines, r.cut, lines, lineCount);

    int width = WidestLine(r.lines, r.lineCount);
    if (Width(title) > width) {
        width = Width(title);
    }
    width += kTextMargin;
    if (width < kMinMessageWidth) {
        width = kMinMessageWidth;
    }
    const int height = MessageRequesterHeight(r.lineCount, LineHeight);
    if (x == kCentred) {
        x = (ScreenWidth - width) / 2;
    }
    if (y == kCentred) {
        y = (ScreenHeight - height) / 2;
    }

    const bool asks = acceptText != nullptr;
    auto button = [&](Gadget& g, MessagePart part, const char* text) {
        const LayoutRow b = MessageRequesterLayout(part, asks, width, height);
        AddButton(g, r.list, b.x, b.y, b.w, b.h, text, b.flags, 0, nullptr);
    };
    button(r.dismissButton, MessagePart::kDismiss, dismissText);
    if (asks) {
        button(r.acceptButton, MessagePart::kAccept, acceptText);
    }
    OffsetGadgets(r.list, x, y);

    r.panel = {title, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
               static_cast<int16_t>(height)};
    SavedArea saved;
    Dialog dialog = {
        &r.panel, &saved, DrawRequester, r.list, DialogOrder::kKeyOverGadget, kGadgetRows, kKeyRows,
    };
    r.result = Answer::kDismissed;
    RunDialog(dialog);
    return r.result;
}

LayoutRow MessageRequesterLayout(MessagePart part, bool asks, int width, int height) {
    constexpr int kButtonWidth = 100;
    constexpr int kButtonHeight = 26;
    int x = 10;
    if (part == MessagePart::kDismiss) {
        x = asks ? width - 116 : width / 2 - 53;
    }
    return {nullptr, ButtonGadget, int16_t(x), int16_t(height - 42), kButtonWidth, kButtonHeight,
            0,       nullptr,      Bevelled};
}

bool NoticeOpen(std::initializer_list<const char*> lines, int x, int y) {
    Notices& n = notices;
    if (n.depth >= kMaxNotices) {
        n.refused++;  // its caller still closes it: that close must not take a shown one
        return false;
    }
    n.depth++;
    Panel& panel = n.panels[n.depth - 1];
    SavedArea& saved = n.saved[n.depth - 1];

    n.lineCount = CollectLines(n.lines, n.cut, lines.begin(), int(lines.size()));

    const int width = WidestLine(n.lines, n.lineCount) + kTextMargin;
    const int height = LineHeight * (n.lineCount + 1) + 6;
    if (x == kCentred) {
        x = (ScreenWidth - width) / 2;
    }
    if (y == kCentred) {
        y = (ScreenHeight - height) / 2;
    }
    panel = {nullptr, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
             static_cast<int16_t>(height)};
    saved = {};
    if (SaveArea(saved, x, y, width, height) != 0) {
        panel.Width = 0;  // nothing shown: NoticeClose only takes the level away
        return false;
    }
    OpenPanel(panel);
    DrawLines(panel, n.lines, n.lineCount, y + LineHeight - 8, ShadowColour, HighlightColour);
    return true;
}

void NoticeClose() {
    Notices& n = notices;
    if (n.refused > 0) {
        n.refused--;
        return;
    }
    if (n.depth <= 0) {
        return;
    }
    Panel& panel = n.panels[n.depth - 1];
    if (panel.Width > 0) {
        ClearPanel(panel);
    }
    RestoreArea(n.saved[n.depth - 1]);
    n.depth--;
}

void ShowError(const char* line1, const char* line2) {
    if (line2 != nullptr) {
        MessageRequester(Tell("Error"), {line1, line2});
    } else {
        MessageRequester(Tell("Error"), {line1});
    }
}
