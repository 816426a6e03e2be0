#include "tests/support/e2e.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/spawn.h"

std::string MakeScratchDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(FRAGDOCK_BINARY_DIR) / "test-scratch" / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << content;
    return static_cast<bool>(f);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

RunResult RunFragdock(const std::string& dir, const std::string& script,
                      const std::vector<std::string>& args, const std::vector<std::string>& env,
                      int seconds) {
    RunResult result{-1, "", ""};
    std::string trimmed = dir;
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
