// What a screen's buttons and keys run, and the one rule by which the screen is redrawn after:
// a command says how much of the screen its windows left covered, and the screen's loop redraws
// that, so that no command needs to know how the screen under it is drawn.
#pragma once

#include <cstdint>

// How much of the screen a command left for the screen to draw again, least first.
enum Covered : uint8_t {
    kCoveredNothing,   // nothing, or only what its windows put back themselves
    kCoveredGadgets,   // the gadgets (a text they show has changed)
    kCoveredContents,  // everything drawn on the panel: frames, captions, gadgets
    kCoveredPanel,     // the panel itself, then its contents
};

struct CommandResult;

// A command and the argument it is run with (a slot, a start mode); no function: no command.
// A function alone is the command run with 0.
struct Command {
    constexpr Command(CommandResult (*function)(int) = nullptr, int argument = 0)
        : run(function), arg(argument) {}
    CommandResult (*run)(int arg);
    int arg;
};

struct CommandResult {
    Covered covered;
    // Runs on the redrawn screen, for what must stand on it (a question, an error).
    Command then;
};

// Runs `command` and each command it leads to, calling `redraw` with what each one covered
// before the next one runs.
void RunCommand(Command command, void (*redraw)(Covered covered));
