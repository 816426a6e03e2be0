// Response files and DOS paths for host programs: what a DOS game read from "@NAME" and the
// DOS paths in it, as separate host arguments.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "tools/command/command.h"

namespace {

constexpr long kMaxResponseFile = 64 * 1024;  // far more than any launch writes
constexpr size_t kMaxHostPath = 4096;

bool EqualNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// The host path of an existing DOS file, "" when there is none.
std::string ExistingHostPath(const std::string& dosPath) {
    char host[kMaxHostPath];
    if (!DosToHostPath(dosPath.c_str(), host, sizeof host)) {
        return "";
    }
    FILE* probe = DosOpen(dosPath.c_str(), "rb");
    if (probe == nullptr) {
        return "";
    }
    DosClose(probe);
    return host;
}

bool HasExtension(const std::string& name) {
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string MapFile(const std::string& dosPath) {
    std::string host = ExistingHostPath(dosPath);
    return host.empty() ? dosPath : host;
}

// The ports add ".lmp" themselves when the name has no extension.
std::string MapPlayDemo(const std::string& name) {
    std::string host = ExistingHostPath(name);
    if (host.empty() && !HasExtension(name)) {
        host = ExistingHostPath(name + ".LMP");
    }
    return host.empty() ? name : host;
}

// A demo to record: the ports always add ".lmp", so an existing NAME.LMP of another case is
// reused only when its extension is spelled so; otherwise the folders are resolved.
std::string MapRecordDemo(const std::string& name) {
    char host[kMaxHostPath];
    if (DosToHostPath((name + ".LMP").c_str(), host, sizeof host)) {
        size_t n = std::strlen(host);
        if (n > 4 && std::strcmp(host + n - 4, ".lmp") == 0) {
            return std::string(host, n - 4);
        }
    }
    return DosToHostPath(name.c_str(), host, sizeof host) ? host : name;
}

// A folder (the savegames' of -loadgame): an existing one, else as it is.
std::string MapFolder(const std::string& dosPath) {
    char host[kMaxHostPath];
    std::error_code error;
    if (!DosToHostPath(dosPath.c_str(), host, sizeof host) ||
        !std::filesystem::is_directory(host, error)) {
        return dosPath;
    }
    return host;
}

}  // namespace

std::vector<Word> SplitWords(const std::string& text) {
    std::vector<Word> out;
    Word current = {0, 0, ""};
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!quoted && blank) {
            if (inArgument) {
                current.end = i;
                out.push_back(current);
            }
            inArgument = false;
            continue;
        }
        if (!inArgument) {
            current = {i, i, ""};
            inArgument = true;
        }
        if (c == '"') {
            quoted = !quoted;
        } else {
            current.text += c;
        }
    }
    if (inArgument) {
        current.end = text.size();
        out.push_back(current);
    }
    return out;
}

Arguments SplitArguments(const std::string& text) {
    Arguments out;
    for (const Word& w : SplitWords(text)) {
        out.push_back(w.text);
    }
    return out;
}

bool ReadResponseFile(const std::string& dosPath, std::string* text) {
    FILE* file = DosOpen(dosPath.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    text->clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
           text->size() < static_cast<size_t>(kMaxResponseFile)) {
        text->append(buffer, n);
    }
    DosClose(file);
    return true;
}

Arguments ExpandResponseFiles(const Arguments& arguments) {
    Arguments out;
    for (const std::string& a : arguments) {
        std::string text;
        if (a.size() < 2 || a[0] != '@') {
            out.push_back(a);
        } else if (ReadResponseFile(a.substr(1), &text)) {
            for (const std::string& inner : SplitArguments(text)) {
                out.push_back(inner);
            }
        } else {
            std::fprintf(stderr, "fragdock-command: cannot read response file %s\n", a.c_str() + 1);
            out.push_back(a);
        }
    }
    return out;
}

std::vector<PathKind> PathValues(const Arguments& arguments) {
    // The game parameters whose values are paths, and how many values each takes.
    struct PathParameter {
        const char* name;  // in lower case
        PathKind kind;     // what its values are
        bool many;         // all names up to the next parameter, else one
    };
    static const PathParameter kPathParameters[] = {
        {"-file", PathKind::File, true},          {"-playdemo", PathKind::PlayDemo, false},
        {"-timedemo", PathKind::PlayDemo, false}, {"-record", PathKind::RecordDemo, false},
        {"-savedir", PathKind::Folder, false},    {"-deh", PathKind::File, true},
    };
    std::vector<PathKind> kinds(arguments.size(), PathKind::None);
    for (size_t i = 0; i < arguments.size(); i++) {
        for (const PathParameter& p : kPathParameters) {
            if (!EqualNoCase(arguments[i], p.name)) {
                continue;
            }
            if (!p.many) {
                if (i + 1 < arguments.size()) {
                    kinds[++i] = p.kind;
                }
                break;
            }
            // A name is a value by its place, whatever it starts with: only something that
            // is no file ends the list, as a parameter does.
            while (i + 1 < arguments.size() &&
                   (arguments[i + 1][0] != '-' || !ExistingHostPath(arguments[i + 1]).empty())) {
                kinds[++i] = p.kind;
            }
            break;
        }
    }
    return kinds;
}

Arguments MapDosPaths(const Arguments& arguments) {
    std::vector<PathKind> kinds = PathValues(arguments);
    Arguments out;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& a = arguments[i];
        switch (kinds[i]) {
            case PathKind::None:
                out.push_back(a);
                break;
            case PathKind::File:
                out.push_back(MapFile(a));
                break;
            case PathKind::PlayDemo:
                out.push_back(MapPlayDemo(a));
                break;
            case PathKind::RecordDemo:
                out.push_back(MapRecordDemo(a));
                break;
            case PathKind::Folder:
                out.push_back(MapFolder(a));
                break;
        }
    }
    return out;
}
