#include "launcher/start_message.h"

#include <cstdio>
#include <cstring>

#include "gamedata/savegames.h"
#include "platform/platform.h"
#include "requesters/message.h"
#include "waddb/play_time.h"

namespace {

constexpr int kMessageLines = 3;      // what the requester shows below the title
constexpr int kMessageLineSize = 72;  // characters of a line that fit the screen's width

}  // namespace

void ShowStartMessage() {
    FILE* f = DosOpen(kStartMessageFile, "rb");
    if (f == nullptr) {
        return;
    }
    char title[kMessageLineSize] = "";
    char lines[kMessageLines][kMessageLineSize] = {};
    int count = 0;
    char line[kMessageLineSize];
    bool haveTitle = false;
    while (count < kMessageLines && std::fgets(line, sizeof line, f) != nullptr) {
        const bool whole = std::strchr(line, '\n') != nullptr;
        line[std::strcspn(line, "\r\n")] = '\0';
        SanitizeText(line);
        if (!haveTitle) {
            std::snprintf(title, sizeof title, "%s", line);
            haveTitle = true;
        } else if (line[0] != '\0') {
            std::snprintf(lines[count++], kMessageLineSize, "%s", line);
        }
        // The rest of a line too long for the screen is dropped, not shown as a line.
        int c = 0;
        while (!whole && (c = std::fgetc(f)) != EOF && c != '\n') {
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
    MessageRequester(failed ? "Error" : "Notice", nullptr, "OK", -1, -1, count, lines[0], lines[1],
                     lines[2]);
}
