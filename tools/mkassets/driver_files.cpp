// The music driver's files in the stand-in's own formats.
#include <cstring>
#include <string>

#include "platform/common/midpak_files.h"
#include "tools/mkassets/assets.h"

namespace {

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace

Bytes MakeDriverImage() {
    Bytes image(272, 0);
    std::memcpy(image.data(), kMidpakImageMagic, kMidpakImageMagicLength);
    const char note[] =
        "\r\nFragdock music driver image: a data file, not a program.\r\n"
        "The music set-up writes the port word at offset 262.\r\n";
    std::memcpy(image.data() + 32, note, sizeof note - 1);
    image[kMidpakPortOffset] = 0xFF;
    image[kMidpakPortOffset + 1] = 0xFF;
    return image;
}

Bytes MakeInstrumentData() {
    return Text(std::string(kMidpakDataMagic) +
                "\r\n"
                "# SET PATH: sound fonts, tried in order within each set of the device set-up.\r\n"
                "# Put an FM-like sound font first under FM to hear it with SoundBlaster FM.\r\n"
                "GM /usr/share/sounds/sf2/TimGM6mb.sf2\r\n"
                "GM /usr/share/sounds/sf2/default-GM.sf2\r\n"
                "GM /usr/share/sounds/sf2/FluidR3_GM.sf2\r\n");
}

Bytes MakeGeneralMidiSetup() {
    return Text(std::string(kMidpakDeviceMagic) +
                "\r\n"
                "fonts GM\r\n"
                "gain 60\r\n"
                "reverb 1\r\n"
                "chorus 1\r\n"
                "interpolation 4\r\n");
}

// Without an FM sound font the General MIDI one plays, dry and without interpolation,
// which comes closer to a chip than the full set-up.
Bytes MakeFmSetup() {
    return Text(std::string(kMidpakDeviceMagic) +
                "\r\n"
                "fonts FM GM\r\n"
                "gain 50\r\n"
                "reverb 0\r\n"
                "chorus 0\r\n"
                "interpolation 0\r\n");
}
