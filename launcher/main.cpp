// The fragdock program.
#include "launcher/main_screen.h"
#include "launcher/program.h"
#include "platform/platform.h"

// Answers an information switch and ends, or prepares everything and stays in the main screen.
int main(int argc, char** argv) {
    if (AnswerInformationSwitch(argc, argv)) {
        return 0;
    }
    PlatformInit();
    ParseCommandLine(argc, argv);
    StartUp();
    RunMainScreen();
}
