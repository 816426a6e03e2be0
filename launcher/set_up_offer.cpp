#include "launcher/set_up_offer.h"

#include <cstdio>

#include "requesters/message.h"
#include "settings/game_mode.h"

void SayWhenNoGameToStart() {
    if (GameProgramFound()) {
        return;
    }
    const char* program = IsDoom2 == 1 ? "DOOM2.EXE" : IsHeretic == 1 ? "HERETIC.EXE" : "DOOM.EXE";
    char first[80];
    std::snprintf(first, sizeof first, "This folder holds no %s: a start would run nothing.",
                  program);
    MessageRequester("Notice", nullptr, "OK", -1, -1, 3, first,
                     "To play here with a source port, set the folder up with",
                     "fragdock-port FOLDER PORT (fragdock-port --help lists the ports).");
}
