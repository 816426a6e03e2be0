#include "launcher/start_message.h"

#include <cstdio>
#include <cstring>

#include "gamedata/savegames.h"
#include "platform/dos_text.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "waddb/play_time.h"

namespace {

constexpr int kMessageLines = 4;      // what the requester shows below the title
constexpr int kMessageLineSize = 72;  // characters of a line that fit the screen's width
constexpr int kReadLineSize = 512;    // a line as the programs write it, before it is wrapped

// Adds `text` to `lines` in pieces that fit the screen, broken at blanks where there is one.
void AddWrapped(const char* text, char (*lines)[kMessageLineSize], int* count) {
    size_t length = std::strlen(text);
    while (length > 0 && *count < kMessageLines) {
        size_t take = length;
        if (take > kMessageLineSize - 1) {
            take = kMessageLineSize - 1;
            while (take > 0 && text[take] != ' ') {
                --take;
            }
            if (take == 0) {
                take = kMessageLineSize - 1;
            }
        }
        std::snprintf(lines[(*count)++], kMessageLineSize, "%.*s", static_cast<int>(take), text);
        text += take;
        length -= take;
        while (*text == ' ') {
            ++text;
            --length;
        }
    }
}

}  // namespace

void ShowStartMessage() {
    FILE* f = DosOpen(kStartMessageFile, "rb");
    if (f == nullptr) {
        return;
    }
    char title[kMessageLineSize] = "";
    char lines[kMessageLines][kMessageLineSize] = {};
    int count = 0;
    char line[kReadLineSize];
    bool haveTitle = false;
    bool tooLong = false;
    // The rest of a line longer than any message is dropped, not shown as a line.
    while (count < kMessageLines && ReadLineThrough(f, line, sizeof line, &tooLong)) {
        line[std::strcspn(line, "\r")] = '\0';
        SanitizeText(line);
        if (!haveTitle) {
            std::snprintf(title, sizeof title, "%s", line);
            haveTitle = true;
        } else {
            AddWrapped(line, lines, &count);
        }
    }
    std::fclose(f);
    DosRemove(kStartMessageFile);
    const bool failed = std::strcmp(title, "Notice") != 0;
    if (failed) {
        DosRemove(kRunInfoFile);
    }
    if (count == 0) {
        return;
    }
    MessageRequester(Tell(failed ? "Error" : "Notice"), lines, count);
}
