// DOS programs run in DOSBox: every drive of the DOS view mounted on its host folder and the
// game directory current, so "@fragdock.rsp" and the DOS paths in it name the same files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/command/command.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxHostPath = 4096;
constexpr char kLastMountable = 'Y';  // Z: is DOSBox's own drive

std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "";
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(':', at);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string dir = end > at ? list.substr(at, end - at) : ".";
        std::string candidate = dir + "/" + name;
        if (HostIsExecutable(candidate.c_str())) {
            return candidate;
        }
        at = end + 1;
    }
    return "";
}

// The keystrokes fragdock could not place in the terminal: FRAGDOCK_STUFFED_KEY holds their
// words (scan code << 8 | character), decimal or 0x hexadecimal, separated by commas.
std::vector<unsigned> StuffedKeys() {
    constexpr size_t kBiosKeyBuffer = 15;  // keystrokes the BIOS buffer holds
    std::vector<unsigned> keys;
    const char* text = std::getenv("FRAGDOCK_STUFFED_KEY");
    if (text == nullptr || text[0] == '\0') {
        return keys;
    }
    for (const char* at = text;;) {
        char* end = nullptr;
        long word = std::strtol(at, &end, 0);
        if (end == at || (*end != '\0' && *end != ',') || word <= 0 || word > 0xFFFF ||
            keys.size() >= kBiosKeyBuffer) {
            std::fprintf(stderr, "fragdock-command: FRAGDOCK_STUFFED_KEY \"%s\" ignored\n", text);
            return {};
        }
        keys.push_back(word == '\r' ? 0x1C0D : static_cast<unsigned>(word));  // Enter's scan code
        if (*end == '\0') {
            return keys;
        }
        at = end + 1;
    }
}

// A tiny DOS program that puts the keys in the BIOS keyboard buffer (int 16h, function 5).
bool WriteKeyProgram(const std::string& folder, const std::vector<unsigned>& keys) {
    std::string code;
    for (unsigned word : keys) {
        const char put[] = {'\xB4',
                            '\x05',  // mov ah, 5
                            '\xB9',
                            static_cast<char>(word & 0xFF),
                            static_cast<char>(word >> 8),  // mov cx, word
                            '\xCD',
                            '\x16'};  // int 16h
        code.append(put, sizeof put);
    }
    code += '\xC3';  // ret
    std::ofstream out(folder + "/STUFFKEY.COM", std::ios::binary);
    out.write(code.data(), static_cast<std::streamsize>(code.size()));
    return static_cast<bool>(out);
}

// DOSBox ends a command at a line break, so a control character would start a command of its
// own; none may reach a command line.
bool HasControlCharacter(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32) {
            return true;
        }
    }
    return false;
}

bool AllShortNames(const fs::path& below) {
    for (const fs::path& part : below) {
        std::string name = part.string();
        if (!name.empty() && name != "." && !DosIsShortName(name.c_str())) {
            return false;
        }
    }
    return true;
}

}  // namespace

int RunInDosBox(const std::string& hostPath, const std::string& typedName,
                const std::string& tail) {
    std::string dosbox = FindOnPath("dosbox");
    if (dosbox.empty()) {
        std::fprintf(stderr,
                     "%s is a DOS program, and DOSBox is needed to run it: "
                     "install it (Debian: apt-get install dosbox)\n",
                     typedName.c_str());
        return 1;
    }

    Arguments args = {dosbox, "-noautoexec"};
    auto command = [&args](const std::string& line) {
        args.push_back("-c");
        args.push_back(line);
    };
    bool mounted['Z' + 1] = {};
    char root[kMaxHostPath];
    for (char letter = 'A'; letter <= kLastMountable; letter++) {
        if (!DosDriveRoot(letter, root, sizeof root)) {
            continue;
        }
        if (HasControlCharacter(root)) {
            std::fprintf(stderr,
                         "fragdock-command: drive %c: cannot be mounted: its folder name holds a "
                         "control character\n",
                         letter);
            return 1;
        }
        if (std::string(root).find('"') != std::string::npos) {
            std::fprintf(stderr,
                         "fragdock-command: drive %c: not mounted (its folder "
                         "name holds a quote)\n",
                         letter);
            continue;
        }
        command(std::string("MOUNT ") + letter + " \"" + root + "\"");
        mounted[static_cast<int>(letter)] = true;
    }
    auto freeLetter = [&mounted]() {
        for (char letter = 'I'; letter <= kLastMountable; letter++) {
            if (!mounted[static_cast<int>(letter)]) {
                mounted[static_cast<int>(letter)] = true;
                return letter;
            }
        }
        return '\0';
    };

    // The game directory: where the DOS view has it, unless DOSBox would name one of its
    // folders differently (not an 8.3 name); then on a drive of its own.
    fs::path cwd = fs::current_path();
    char drive = DosCurrentDrive();
    char current[kMaxHostPath];
    bool inView = drive != 0 && mounted[static_cast<int>(drive)] &&
                  DosCurrentDirectory(current, sizeof current) &&
                  DosDriveRoot(drive, root, sizeof root) &&
                  AllShortNames(cwd.lexically_relative(root));
    if (inView) {
        command(std::string(1, drive) + ":");
        command(std::string("CD ") + (current + 2));
    } else {
        if (HasControlCharacter(cwd.string())) {
            std::fprintf(stderr,
                         "fragdock-command: the game directory cannot be mounted: its folder "
                         "name holds a control character\n");
            return 1;
        }
        char letter = freeLetter();
        if (letter == '\0' || cwd.string().find('"') != std::string::npos) {
            std::fprintf(stderr, "fragdock-command: cannot mount the game directory\n");
            return 1;
        }
        command(std::string("MOUNT ") + letter + " \"" + cwd.string() + "\"");
        command(std::string(1, letter) + ":");
    }

    char temp[kMaxHostPath] = "";
    std::vector<unsigned> keys = StuffedKeys();
    if (!keys.empty()) {
        char letter = freeLetter();
        if (letter != '\0' && HostMakeTempFolder(temp, sizeof temp) &&
            WriteKeyProgram(temp, keys)) {
            command(std::string("MOUNT ") + letter + " \"" + temp + "\"");
            command(std::string(1, letter) + ":\\STUFFKEY.COM");
        }
    }

    // A batch file run without CALL would not come back for the EXIT.
    std::string extension = fs::path(hostPath).extension().string();
    bool batch = extension.size() == 4 && (extension[1] | 0x20) == 'b' &&
                 (extension[2] | 0x20) == 'a' && (extension[3] | 0x20) == 't';
    command((batch ? "CALL " : "") + typedName + (tail.empty() ? "" : " " + tail));
    command("EXIT");
    for (const std::string& a : args) {
        if (HasControlCharacter(a)) {
            std::fprintf(stderr,
                         "fragdock-command: %s not run: its command line holds a control "
                         "character\n",
                         typedName.c_str());
            if (temp[0] != '\0') {
                std::error_code ignored;
                fs::remove_all(temp, ignored);
            }
            return 1;
        }
    }

    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    int status = HostRun(dosbox.c_str(), argv.data());
    if (temp[0] != '\0') {
        std::error_code ignored;
        fs::remove_all(temp, ignored);
    }
    if (status < 0) {
        std::fprintf(stderr, "fragdock-command: cannot start %s\n", dosbox.c_str());
        return 1;
    }
    return status;
}
