/*
 * Runs the fragdock program once for a test. The input script and the captured standard error live
 * in files named after the game directory, and the exit status and both output texts come back
 * together.
 */
#include "tests/support/e2e.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/spawn.h"

RunResult RunFragdock(const std::string& dir, const std::string& script,
                      const std::vector<std::string>& args, const std::vector<std::string>& env,
                      int seconds) {
    // The status stays -1 if the script cannot be written, so err has to tell this from a timeout.
    RunResult result{-1, "", ""};
    std::string trimmed = dir;
    // With its slash kept, "game/" would give "game/.script", inside the directory.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const std::string scriptPath = trimmed + ".script";
    if (!WriteFile(scriptPath, script)) {
        result.err = "cannot write " + scriptPath;
        return result;
    }
    std::vector<std::string> argv = {std::string(FRAGDOCK_BINARY_DIR) + "/fragdock"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = {
        "FRAGDOCK_VIDEO=headless", "FRAGDOCK_SCRIPT=" + scriptPath, "SDL_AUDIODRIVER=dummy"};
    environment.insert(environment.end(), env.begin(), env.end());
    const std::string errPath = trimmed + ".err";
    result.status = spawn::Run(argv, environment, seconds * 1000, &result.out, dir, errPath);
    result.err = ReadFile(errPath);
    std::remove(errPath.c_str());
    if (result.status == -1) {
        result.err += "\n(fragdock timed out after " + std::to_string(seconds) + " s)\n";
    }
    return result;
}
