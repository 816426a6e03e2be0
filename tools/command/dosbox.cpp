// DOS programs run in DOSBox: every drive of the DOS view mounted on its host folder and the
// game directory current, so "@fragdock.rsp" and the DOS paths in it name the same files.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "tools/command/command.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxHostPath = 4096;
constexpr char kLastMountable = 'Y';  // Z: is DOSBox's own drive

std::string FindOnPath(const char* name) {
    char path[kMaxHostPath];
    return HostFindOnPath(name, path, sizeof path) ? path : "";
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

// Which drives DOSBox has, and how the game directory is seen there.
struct DosBoxDrives {
    bool mounted['Z' + 1];  // the letters mounted, by letter
    bool cwdInView;         // the game directory is where the DOS view has it (else on a
                            // drive of its own, as its root)
};

char FreeLetter(DosBoxDrives* drives) {
    for (char letter = 'I'; letter <= kLastMountable; letter++) {
        if (!drives->mounted[static_cast<int>(letter)]) {
            drives->mounted[static_cast<int>(letter)] = true;
            return letter;
        }
    }
    return '\0';
}

// The run's own drive: a temporary folder for the key program and for the files DOSBox must
// see under the names Fragdock gave them.
struct RunDrive {
    char folder[kMaxHostPath];  // its host folder, "" until it is needed
    char letter;                // its drive letter
    int entries;                // numbered subfolders made in it so far
};

bool OpenRunDrive(RunDrive* run, DosBoxDrives* drives) {
    if (run->folder[0] != '\0') {
        return true;
    }
    run->letter = FreeLetter(drives);
    if (run->letter == '\0' || !HostMakeTempFolder(run->folder, sizeof run->folder)) {
        run->folder[0] = '\0';
        return false;
    }
    return true;
}

// True when DOSBox resolves the DOS path `dosPath` to the file the DOS view does: it names
// its folders and the file by their own 8.3 host names, from a place DOSBox has where the
// view has it. An alias (FREEDO~1.WAD) is not: DOSBox numbers aliases in its own order.
bool DosBoxSeesSame(const std::string& dosPath, const DosBoxDrives& drives) {
    std::string prefix;
    std::string rest = dosPath;
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        if (letter < 'A' || letter > 'Z' || !drives.mounted[static_cast<int>(letter)] ||
            rest.size() < 3 || rest[2] != '\\') {
            return false;  // "X:NAME" is relative to a current folder DOSBox may not share
        }
        prefix = rest.substr(0, 3);
        rest = rest.substr(3);
    } else if (!rest.empty() && rest[0] == '\\') {
        if (!drives.cwdInView) {
            return false;  // DOSBox's current drive has the game directory as its root
        }
        prefix = "\\";
        rest = rest.substr(1);
    }
    if (rest.empty() || rest[0] == '-' || rest.find('/') != std::string::npos) {
        return false;  // a name the game would take for a parameter, or no DOS path
    }
    std::string partial = prefix;
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = std::min(rest.find('\\', at), rest.size());
        std::string part = rest.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        partial += (partial.empty() || partial.back() == '\\' ? "" : "\\") + part;
        char host[kMaxHostPath];
        if (!DosToHostPath(partial.c_str(), host, sizeof host)) {
            return false;
        }
        std::string name = fs::path(host).filename().string();
        if (!DosIsShortName(name.c_str()) || strcasecmp(name.c_str(), part.c_str()) != 0) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

// The last part of a DOS path as a name for the run drive: itself when it is an 8.3 name,
// else FILE with its extension, which the game may look at (.WAD).
std::string RunDriveName(const std::string& dosPath) {
    size_t cut = dosPath.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
    if (!DosIsShortName(name.c_str())) {
        size_t dot = name.rfind('.');
        std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        name = "FILE";
        if (extension.size() >= 2 && extension.size() <= 4 &&
            DosIsShortName(("F" + extension).c_str())) {
            name += extension;
        }
    }
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// A new numbered folder of the run drive for `name`: the host path to make there and the DOS
// path DOSBox opens it by; false when it cannot be made.
bool RunDriveEntry(RunDrive* run, DosBoxDrives* drives, const std::string& name,
                   std::string* hostPath, std::string* dosPath) {
    if (!OpenRunDrive(run, drives)) {
        return false;
    }
    std::string number = std::to_string(++run->entries);
    std::string folder = std::string(run->folder) + "/" + number;
    std::error_code error;
    if (!fs::create_directory(folder, error)) {
        return false;
    }
    *hostPath = folder + "/" + name;
    *dosPath = std::string(1, run->letter) + ":\\" + number + "\\" + name;
    return true;
}

// The host path of the DOS path `dosPath` when it resolves, else "".
std::string HostPathOf(const std::string& dosPath) {
    char host[kMaxHostPath];
    return DosToHostPath(dosPath.c_str(), host, sizeof host) ? host : "";
}

bool IsRegularFile(const std::string& host) {
    std::error_code error;
    return !host.empty() && fs::is_regular_file(host, error);
}

bool HasExtension(const std::string& name) {
    size_t cut = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    return dot != std::string::npos && (cut == std::string::npos || dot > cut);
}

// A link at `link` to `target`, which need not exist yet (a demo to record).
bool MakeLink(const std::string& target, const std::string& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    return !error;
}

// The name a demo gets on the run drive: the last part of `dosPath` when it is an 8.3 name
// without extension, else DEMO.
std::string DemoBaseName(const std::string& dosPath) {
    size_t cut = dosPath.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
    if (!DosIsShortName(name.c_str()) || HasExtension(name)) {
        return "DEMO";
    }
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

enum class Given { AsItIs, Replaced, Failed };

// What DOSBox is given for the path value `a` of kind `kind`: a link on the run drive to the
// file the DOS view resolves it to, where DOSBox would not find that file by the same name.
Given LinkForDosBox(const std::string& a, PathKind kind, DosBoxDrives* drives, RunDrive* run,
                    std::string* replacement) {
    std::string link;
    switch (kind) {
        case PathKind::None:
            return Given::AsItIs;
        case PathKind::File: {
            std::string host = HostPathOf(a);
            if (DosBoxSeesSame(a, *drives) || !IsRegularFile(host)) {
                return Given::AsItIs;  // no file: the game says so itself
            }
            if (!RunDriveEntry(run, drives, RunDriveName(a), &link, replacement)) {
                return Given::Failed;
            }
            return MakeLink(host, link) ? Given::Replaced : Given::Failed;
        }
        case PathKind::PlayDemo: {
            // The file the notice described: NAME itself, else NAME.LMP.
            std::string demo = a;
            std::string host = HostPathOf(demo);
            if (!IsRegularFile(host) && !HasExtension(a)) {
                demo = a + ".LMP";
                host = HostPathOf(demo);
            }
            if (!IsRegularFile(host) || DosBoxSeesSame(demo, *drives)) {
                return Given::AsItIs;
            }
            // The games open NAME.lmp and then play the lump named by NAME itself, which
            // holds no folder then: the link is at the run drive's root, named as "I:D1".
            if (!OpenRunDrive(run, drives)) {
                return Given::Failed;
            }
            std::string name = "D" + std::to_string(++run->entries);
            *replacement = std::string(1, run->letter) + ":" + name;
            return MakeLink(host, std::string(run->folder) + "/" + name + ".LMP") ? Given::Replaced
                                                                                  : Given::Failed;
        }
        case PathKind::RecordDemo: {
            // The games write NAME.lmp. A name with "~" may be one of DOSBox's own aliases of
            // another file, also when the DOS view has no such file yet.
            std::string demo = a + ".LMP";
            std::string host = HostPathOf(demo);
            if (host.empty() ||
                (DosBoxSeesSame(demo, *drives) && a.find('~') == std::string::npos)) {
                return Given::AsItIs;
            }
            std::string name = DemoBaseName(a);
            if (!RunDriveEntry(run, drives, name + ".LMP", &link, replacement)) {
                return Given::Failed;
            }
            replacement->resize(replacement->size() - 4);  // the games add the extension
            return MakeLink(host, link) ? Given::Replaced : Given::Failed;
        }
        case PathKind::Folder: {
            std::string host = HostPathOf(a);
            std::error_code error;
            if (host.empty() || !fs::is_directory(host, error) || DosBoxSeesSame(a, *drives)) {
                return Given::AsItIs;
            }
            if (!RunDriveEntry(run, drives, RunDriveName(a), &link, replacement)) {
                return Given::Failed;
            }
            return MakeLink(host, link) ? Given::Replaced : Given::Failed;
        }
    }
    return Given::AsItIs;
}

// `text` (the command tail, or a response file when `inResponse`) with each path value DOSBox
// would not find by the DOS view's name given as a link on the run drive, and a response
// file that holds such a name given as a rewritten copy there. False when a link or copy
// could not be made.
bool RewriteForDosBox(const std::string& text, bool inResponse, DosBoxDrives* drives, RunDrive* run,
                      std::string* out) {
    std::vector<Word> words = SplitWords(text);
    Arguments arguments;
    for (const Word& w : words) {
        arguments.push_back(w.text);
    }
    std::vector<PathKind> kinds = PathValues(arguments);
    *out = text;
    // From the end, so the offsets of the words before stay right.
    for (size_t i = words.size(); i-- > 0;) {
        const std::string& a = words[i].text;
        std::string replacement;
        // The games read a response file before they look at the parameters.
        if (!inResponse && a.size() >= 2 && a[0] == '@') {
            std::string content;
            std::string changed;
            if (!ReadResponseFile(a.substr(1), &content)) {
                continue;
            }
            if (!RewriteForDosBox(content, true, drives, run, &changed)) {
                return false;
            }
            if (changed == content) {
                continue;
            }
            std::string copy;
            if (!RunDriveEntry(run, drives, RunDriveName(a.substr(1)), &copy, &replacement)) {
                return false;
            }
            std::ofstream file(copy, std::ios::binary);
            file.write(changed.data(), static_cast<std::streamsize>(changed.size()));
            file.close();
            if (!file) {
                return false;
            }
            replacement = "@" + replacement;
        } else {
            Given given = LinkForDosBox(a, kinds[i], drives, run, &replacement);
            if (given == Given::Failed) {
                return false;
            }
            if (given == Given::AsItIs) {
                continue;
            }
        }
        out->replace(words[i].start, words[i].end - words[i].start, replacement);
    }
    return true;
}

void RemoveRunDrive(const RunDrive& run) {
    if (run.folder[0] != '\0') {
        std::error_code ignored;
        fs::remove_all(run.folder, ignored);  // the links, not what they point at
    }
}

// RunInDosBox with the run drive it makes given back to the caller, which removes it.
int RunDosBox(const std::string& hostPath, const std::string& typedName, const std::string& tail,
              RunDrive* runDrive) {
    RunDrive& run = *runDrive;
    std::string dosbox = FindOnPath("dosbox");
    if (dosbox.empty()) {
        return RefuseStart(typedName + " is a DOS program, and DOSBox is needed to run it:",
                           "install it (Debian: apt-get install dosbox)");
    }

    // DOSBox runs its -c lines as a batch file: "%%" keeps a "%" of a folder or file name
    // from being read as a variable, as at a DOS prompt.
    Arguments args = {dosbox, "-noautoexec"};
    auto command = [&args](const std::string& line) {
        std::string literal;
        for (char c : line) {
            literal += c == '%' ? std::string("%%") : std::string(1, c);
        }
        args.push_back("-c");
        args.push_back(literal);
    };
    DosBoxDrives drives = {};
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
        drives.mounted[static_cast<int>(letter)] = true;
    }

    // The game directory: where the DOS view has it, unless DOSBox would name one of its
    // folders differently (not an 8.3 name); then on a drive of its own.
    fs::path cwd = fs::current_path();
    char drive = DosCurrentDrive();
    char current[kMaxHostPath];
    drives.cwdInView = drive != 0 && drives.mounted[static_cast<int>(drive)] &&
                       DosCurrentDirectory(current, sizeof current) &&
                       DosDriveRoot(drive, root, sizeof root) &&
                       AllShortNames(cwd.lexically_relative(root));
    if (drives.cwdInView) {
        command(std::string(1, drive) + ":");
        command(std::string("CD ") + (current + 2));
    } else {
        if (HasControlCharacter(cwd.string())) {
            std::fprintf(stderr,
                         "fragdock-command: the game directory cannot be mounted: its folder "
                         "name holds a control character\n");
            return 1;
        }
        char letter = FreeLetter(&drives);
        if (letter == '\0' || cwd.string().find('"') != std::string::npos) {
            std::fprintf(stderr, "fragdock-command: cannot mount the game directory\n");
            return 1;
        }
        command(std::string("MOUNT ") + letter + " \"" + cwd.string() + "\"");
        command(std::string(1, letter) + ":");
    }

    // The files the command names, as DOSBox will find them.
    std::string line;
    if (!RewriteForDosBox(tail, false, &drives, &run, &line)) {
        return RefuseStart("fragdock-command: " + typedName + " not run: the files it names",
                           "cannot be given to DOSBox under their DOS names");
    }
    std::vector<unsigned> keys = StuffedKeys();
    bool stuff = !keys.empty() && OpenRunDrive(&run, &drives) && WriteKeyProgram(run.folder, keys);
    if (run.folder[0] != '\0') {
        command(std::string("MOUNT ") + run.letter + " \"" + run.folder + "\"");
    }
    if (stuff) {
        command(std::string(1, run.letter) + ":\\STUFFKEY.COM");
    }

    // A batch file run without CALL would not come back for the EXIT.
    std::string extension = fs::path(hostPath).extension().string();
    bool batch = extension.size() == 4 && (extension[1] | 0x20) == 'b' &&
                 (extension[2] | 0x20) == 'a' && (extension[3] | 0x20) == 't';
    command((batch ? "CALL " : "") + typedName + (line.empty() ? "" : " " + line));
    command("EXIT");
    for (const std::string& a : args) {
        if (HasControlCharacter(a)) {
            std::fprintf(stderr,
                         "fragdock-command: %s not run: its command line holds a control "
                         "character\n",
                         typedName.c_str());
            return 1;
        }
    }

    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    int status = RunChild(dosbox.c_str(), argv.data());
    if (status < 0) {
        return RefuseStart("fragdock-command: cannot start " + dosbox);
    }
    return status;
}

}  // namespace

int RunInDosBox(const std::string& hostPath, const std::string& typedName,
                const std::string& tail) {
    // A signal to end goes on to DOSBox, and the run drive is removed once DOSBox has ended.
    HoldSignals();
    RunDrive run = {};
    int status = RunDosBox(hostPath, typedName, tail, &run);
    RemoveRunDrive(run);
    ReleaseSignals();
    return status;
}
