// The one PATH search of every program here, with execvp's rule for the entries.
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

// `name` in `folder` ("" is the current directory), in the case asked for; empty when absent.
std::string FindInFolder(const std::string& folder, const char* name, NameCase nameCase) {
    const std::string prefix = folder.empty() ? "./" : folder + "/";
    if (nameCase == NameCase::Exact) {
        const std::string path = prefix + name;
        return HostIsExecutable(path.c_str()) ? path : std::string();
    }
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) {
        return std::string();
    }
    std::string found;
    while (const dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name) == 0 && HostIsExecutable((prefix + e->d_name).c_str())) {
            found = prefix + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

const char* HostPathList() {
    const char* path = std::getenv("PATH");
    if (path != nullptr) {
        return path;
    }
    static char fallback[256] = "";
    if (fallback[0] == '\0') {
        const size_t n = confstr(_CS_PATH, fallback, sizeof fallback);
        if (n == 0 || n > sizeof fallback) {
            std::strcpy(fallback, "/bin:/usr/bin");
        }
    }
    return fallback;
}

bool HostFindProgram(const char* list, const char* name, NameCase nameCase, char* hostPath,
                     size_t capacity) {
    const std::string all = list != nullptr ? list : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string found = FindInFolder(all.substr(start, end - start), name, nameCase);
        if (!found.empty()) {
            if (found.size() + 1 > capacity) {
                return false;
            }
            std::memcpy(hostPath, found.c_str(), found.size() + 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool HostFindOnPath(const char* name, char* hostPath, size_t capacity) {
    return HostFindProgram(HostPathList(), name, NameCase::Exact, hostPath, capacity);
}
