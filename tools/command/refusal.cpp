#include <cstdio>
#include <string>

#include "tools/command/command.h"

int RefuseStart(const std::string& line1, const std::string& line2) {
    std::fprintf(stderr, "%s%s%s\n", line1.c_str(), line2.empty() ? "" : " ", line2.c_str());
    // The window comes back after the start; a terminal may be nowhere to be seen.
    if (FILE* f = std::fopen("fragdock.msg", "wb")) {
        std::fprintf(f, "Error\r\n%s\r\n", line1.c_str());
        if (!line2.empty()) {
            std::fprintf(f, "%s\r\n", line2.c_str());
        }
        std::fclose(f);
    }
    return 1;
}
