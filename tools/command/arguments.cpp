// Response files and DOS paths for host programs: what a DOS game read from "@NAME" and the
// DOS paths in it, as separate host arguments.
#include <cctype>
#include <cstdio>
#include <cstring>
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

bool ReadDosFile(const std::string& dosPath, std::string* text) {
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

}  // namespace

Arguments SplitArguments(const std::string& text) {
    Arguments out;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inArgument) {
                out.push_back(current);
            }
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        out.push_back(current);
    }
    return out;
}

Arguments ExpandResponseFiles(const Arguments& arguments) {
    Arguments out;
    for (const std::string& a : arguments) {
        std::string text;
        if (a.size() < 2 || a[0] != '@') {
            out.push_back(a);
        } else if (ReadDosFile(a.substr(1), &text)) {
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

Arguments MapDosPaths(const Arguments& arguments) {
    Arguments out;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& a = arguments[i];
        out.push_back(a);
        bool hasNext = i + 1 < arguments.size();
        if (EqualNoCase(a, "-file")) {
            while (i + 1 < arguments.size() && arguments[i + 1][0] != '-') {
                out.push_back(MapFile(arguments[++i]));
            }
        } else if (hasNext && EqualNoCase(a, "-playdemo")) {
            out.push_back(MapPlayDemo(arguments[++i]));
        } else if (hasNext && EqualNoCase(a, "-record")) {
            out.push_back(MapRecordDemo(arguments[++i]));
        }
    }
    return out;
}
