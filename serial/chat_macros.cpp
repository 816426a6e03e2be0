// Chat macros: read from and written back into the game's configuration file, every
// other line kept byte for byte.
#include "serial/chat_macros.h"

#include <cstdio>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "toolkit/dialog.h"
#include "toolkit/gadget.h"
#include "toolkit/input.h"
#include "toolkit/panel.h"
#include "toolkit/video.h"

char ChatMacros[kChatMacroCount][kChatMacroSize];

namespace {

constexpr int kLineBufferSize = 250;  // a longer line arrives in pieces of 249

struct ChatDialog {
    Panel panel;                     // the "Edit chat macros" panel
    GadgetList list;                 // ten fields and "OK"
    Gadget fields[kChatMacroCount];  // field i edits ChatMacros[i]
    Gadget ok;                       // "OK"
};
ChatDialog dialog;

// The macro number of a line "chatmacroN...", or -1.
int MacroNumber(const char* line) {
    if (strncmp(line, "chatmacro", 9) != 0 || line[9] < '0' || line[9] > '9') {
        return -1;
    }
    return line[9] - '0';
}

// Length of the line end ("\n", "\r\n" or none) at the end of a piece.
size_t LineEndLength(const char* line, size_t length) {
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
        return 2;
    }
    if (length >= 1 && line[length - 1] == '\n') {
        return 1;
    }
    return 0;
}

// The text after the first double quote up to the next one or the line end.
void ExtractText(const char* line, char* out) {
    out[0] = '\0';
    const char* quote = strchr(line, '"');
    if (quote == nullptr) {
        return;
    }
    int n = 0;
    for (const char* p = quote + 1;
         *p != '\0' && *p != '"' && *p != '\n' && *p != '\r' && n < kChatMacroSize - 1; ++p) {
        out[n++] = *p;
    }
    out[n] = '\0';
}

void DrawChatDialog() {
    const Panel& panel = dialog.panel;
    HidePointer();
    DrawGadgets(dialog.list);
    for (int i = 0; i < kChatMacroCount; ++i) {
        char number[4];
        snprintf(number, sizeof number, "%d", i + 1);
        DrawLabel(panel.X + 13, panel.Y + 36 + 20 * i, number);
    }
    ShowPointer();
}

DialogAct Leave(int) {
    return DialogAct::kLeave;
}

const DialogGadgetRow kGadgetRows[] = {{&dialog.ok, Leave}};

}  // namespace

int ReadChatMacros(const char* path) {
    FILE* file = DosOpen(path, "rb");
    if (file == nullptr) {
        ShowError("Could not find config file!");
        return 0;
    }
    char line[kLineBufferSize + 1];
    while (DosReadPiece(file, line, kLineBufferSize, true) > 0) {
        int number = MacroNumber(line);
        if (number >= 0) {
            ExtractText(line, ChatMacros[number]);
        }
    }
    fclose(file);
    return 1;
}

int WriteChatMacros(const char* path) {
    for (auto& macro : ChatMacros) {
        for (char* p = macro; *p != '\0'; ++p) {
            if (*p == '"') {
                *p = '\'';
            }
        }
    }
    FILE* in = DosOpen(path, "rb");
    if (in == nullptr) {
        ShowError("Could not find config file!");
        return 0;
    }
    // The rewritten configuration goes to a temporary file of its own, which takes the old
    // file's place in one step when it is whole; a failed copy leaves the old one as it was.
    FILE* out = DosOpenReplace(path, "wb");
    if (out == nullptr) {
        fclose(in);
        ShowError("Could not open temp file!");
        return 0;
    }
    // Macro lines keep the line end they had, so a file with LF lines stays one.
    char line[kLineBufferSize + 1];
    bool ok = true;
    int read;
    while ((read = DosReadPiece(in, line, kLineBufferSize, true)) > 0) {
        size_t length = size_t(read);
        int number = MacroNumber(line);
        if (number >= 0) {
            const char* end = line + length - LineEndLength(line, length);
            ok &= fprintf(out, "chatmacro%c\t\t\"%s\"%s", line[9], ChatMacros[number], end) > 0;
        } else {
            ok &= fwrite(line, 1, length, out) == length;
        }
    }
    ok &= !ferror(in);
    fclose(in);
    if (!ok) {
        DosDiscard(out);
    } else {
        ok = DosClose(out) == 0;
    }
    if (!ok) {
        ShowError("Could not open temp file!");
        return 0;
    }
    return 1;
}

int ChatMacroDialog(const char* path) {
    if (ReadChatMacros(path) == 0) {
        return 0;
    }
    Panel& panel = dialog.panel;
    panel.Title = "Edit chat macros";
    panel.Width = 400;
    panel.Height = 285;
    panel.X = ScreenWidth / 2 - 200;
    panel.Y = (ScreenHeight - 285) / 2;

    InitGadgetList(dialog.list);
    for (int i = 0; i < kChatMacroCount; ++i) {
        AddStringGadget(dialog.fields[i], dialog.list, 35, 36 + 20 * i, 350, ChatMacros[i],
                        SharedUndoBuffer, kChatMacroSize, Borderless, 0, nullptr);
    }
    AddButton(dialog.ok, dialog.list, 400 / 2 - 55, 285 - 42, 110, 22, "OK", Bevelled, 0, nullptr);
    OffsetGadgets(dialog.list, panel.X, panel.Y);
    // The fields hold the keyboard; Esc leaves.
    Dialog chat = {
        &panel, nullptr, DrawChatDialog, dialog.list, DialogOrder::kFields, kGadgetRows, {},
    };
    chat.fields = dialog.fields;
    chat.fieldCount = kChatMacroCount;
    RunDialog(chat);
    WriteChatMacros(path);
    return 1;
}
