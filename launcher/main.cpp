// The fragdock program.
#include "launcher/main_screen.h"
#include "launcher/program.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    PlatformInit();
    ParseCommandLine(argc, argv);
    StartUp();
    RunMainScreen();
}
