// fragdock-mkassets DIR: writes the files a game directory needs beside the help text:
// the splash picture, the song and the music driver's files.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkassets/assets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fragdock-mkassets DIR\n");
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
        std::string path = dir + "/" + o.name;
        Bytes bytes = o.make();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::fprintf(stderr, "fragdock-mkassets: cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}
