// fragdock-mkassets DIR: writes the files a game directory needs beside the help text:
// the splash picture, the song and the music driver's files.
// fragdock-mkassets --icon FILE: writes the desktop icon (installed, not shipped in a game
// directory).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkassets/assets.h"

namespace {

bool WriteBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f != nullptr && !bytes.empty() &&
                   std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr && std::fclose(f) != 0) {
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "fragdock-mkassets: cannot write %s\n", path.c_str());
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--icon") == 0) {
        return WriteBytes(argv[2], MakeIconPng()) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: fragdock-mkassets DIR | --icon FILE\n");
        return 2;
    }
    std::string dir = argv[1];
    struct Output {
        const char* name;
        Bytes (*make)();
    } outputs[] = {
        {"fragdock.pcx", MakeSplashPcx},      {"FRAGDOCK.XMI", MakeSongXmi},
        {"MIDPAK.COM", MakeDriverImage},      {"MIDPAK.AD", MakeInstrumentData},
        {"GENMID.ADV", MakeGeneralMidiSetup}, {"SBFM.ADV", MakeFmSetup},
        {"MIDPAK.ADV", MakeGeneralMidiSetup},
    };
    for (const Output& o : outputs) {
        if (!WriteBytes(dir + "/" + o.name, o.make())) {
            return 1;
        }
    }
    return 0;
}
