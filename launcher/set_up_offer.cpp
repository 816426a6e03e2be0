#include "launcher/set_up_offer.h"

#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "requesters/message.h"
#include "settings/game_mode.h"

namespace {

constexpr const char* kPortTool = "fragdock-port";
constexpr int kLineChars = 68;  // what a line of the requester holds

// What `fragdock-port --plan` said: the "word value" lines it prints.
struct Plan {
    bool found = false;  // it ran and printed a plan or what is missing
    char missing[16] = "";
    char game[32] = "";
    char wad[512] = "";
    char from[64] = "";
    char port[32] = "";
};

// The value of the line `word` in `text` into `value`; false when there is none.
bool PlanValue(const char* text, const char* word, char* value, size_t capacity) {
    const size_t length = std::strlen(word);
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const size_t lineLength =
            end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        if (lineLength > length && std::strncmp(line, word, length) == 0 && line[length] == ' ') {
            std::snprintf(value, capacity, "%.*s", static_cast<int>(lineLength - length - 1),
                          line + length + 1);
            return true;
        }
        line += lineLength + (end != nullptr ? 1 : 0);
    }
    return false;
}

Plan AskForPlan(const char* tool) {
    Plan plan;
    const char* const argv[] = {tool, "--plan", ".", nullptr};
    char output[4096];
    const int status = HostRun(tool, argv, output, sizeof output);
    if (status == 0) {
        plan.found = PlanValue(output, "game", plan.game, sizeof plan.game) &&
                     PlanValue(output, "wad", plan.wad, sizeof plan.wad) &&
                     PlanValue(output, "from", plan.from, sizeof plan.from) &&
                     PlanValue(output, "port", plan.port, sizeof plan.port);
    } else if (status == 1) {
        plan.found = PlanValue(output, "missing", plan.missing, sizeof plan.missing);
    }
    return plan;
}

// The last line a run printed, for what went wrong.
void LastLine(const char* text, char* line, size_t capacity) {
    size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == '\n') {
        end--;
    }
    size_t start = end;
    while (start > 0 && text[start - 1] != '\n') {
        start--;
    }
    std::snprintf(line, capacity, "%.*s", static_cast<int>(end - start), text + start);
}

}  // namespace

bool OfferToSetUpFolder() {
    if (GameProgramFound()) {
        return false;
    }
    const char* program = IsDoom2 == 1 ? "DOOM2.EXE" : IsHeretic == 1 ? "HERETIC.EXE" : "DOOM.EXE";
    char first[80];
    std::snprintf(first, sizeof first, "This folder holds no %s: a start would run nothing.",
                  program);
    char tool[4096];
    Plan plan;
    if (HostFindCompanion(kPortTool, tool, sizeof tool)) {
        plan = AskForPlan(tool);
    }
    if (!plan.found || plan.missing[0] != '\0') {
        const char* missing =
            !plan.found ? "fragdock-port, which sets folders up, is not installed with fragdock."
            : std::strcmp(plan.missing, "port") == 0
                ? "None of the source ports that fragdock-port knows is installed."
                : "No main WAD is here, nor where the installed ports look for one.";
        MessageRequester(Tell("Notice"),
                         {first, missing, "To play here with a source port, set the folder up with",
                          "fragdock-port FOLDER PORT (fragdock-port --help lists the ports)."});
        return false;
    }
    const char* slash = std::strrchr(plan.wad, '/');
    const char* wadName = slash != nullptr ? slash + 1 : plan.wad;
    char second[96];
    char third[96];
    std::snprintf(second, sizeof second, "Set it up for %.12s on the source port %.20s,", plan.game,
                  plan.port);
    std::snprintf(third, sizeof third, "with the main WAD %.24s (from %.24s)?", wadName, plan.from);
    if (MessageRequester(Ask("Notice", "Set up", "Not now"), {first, second, third}) !=
        Answer::kAccepted) {
        return false;
    }
    const char* const argv[] = {tool, ".", plan.port, nullptr};
    char output[8192];
    const int status = HostRun(tool, argv, output, sizeof output);
    if (status != 0) {
        char line[kLineChars + 1];
        LastLine(output, line, sizeof line);
        const char* said = std::strncmp(line, "fragdock-port: ", 15) == 0 ? line + 15 : line;
        ShowError("Setting the folder up failed; fragdock-port said:", said);
    }
    // What it wrote, even in part, is what the main screen shows now.
    DetectGame();
    return true;
}
