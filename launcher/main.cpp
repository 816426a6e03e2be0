// Temporary entry point until the program's start-up exists: brings the platform up and down.
#include "platform/platform.h"

int main() {
    PlatformInit();
    PlatformExit(0);
}
