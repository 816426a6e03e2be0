#include "toolkit/command.h"

void RunCommand(Command command, void (*redraw)(Covered covered)) {
    while (command.run != nullptr) {
        const CommandResult result = command.run(command.arg);
        redraw(result.covered);
        command = result.then;
    }
}
