#include "toolkit/command.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What ran, in order: "run N" for a command's argument, "redraw K" for what it covered.
std::string journal;

void Note(const std::string& what) {
    journal += journal.empty() ? what : " | " + what;
}

void Redraw(Covered covered) {
    Note("redraw " + std::to_string(covered));
}

CommandResult Last(int arg) {
    Note("run " + std::to_string(arg));
    return {kCoveredGadgets, {}};
}

CommandResult Middle(int arg) {
    Note("run " + std::to_string(arg));
    return {kCoveredNothing, Command(Last, arg + 1)};
}

CommandResult First(int arg) {
    Note("run " + std::to_string(arg));
    return {kCoveredPanel, Command(Middle, arg * 10)};
}

// Each command runs with its own argument on the screen the one before it had redrawn.
TEST(ToolkitCommand, EachStepRunsAfterTheRedrawOfTheOneBefore) {
    const struct {
        Command command;
        const char* journal;
    } cases[] = {
        {Command(First, 4), "run 4 | redraw 3 | run 40 | redraw 0 | run 41 | redraw 1"},
        {Command(Last, 7), "run 7 | redraw 1"},
        {Command(), ""},
    };
    for (const auto& c : cases) {
        journal.clear();
        RunCommand(c.command, Redraw);
        EXPECT_EQ(journal, c.journal);
    }
}

}  // namespace
