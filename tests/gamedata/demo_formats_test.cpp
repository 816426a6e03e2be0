// The source ports' demo formats from hand-made bytes: damaged and cut headers, footers that
// are not footers, long demos read from their two ends, and the notice's lines.
#include "gamedata/demo_formats.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "requesters/message.h"
#include "screens/demo_choice.h"
#include "settings/game_mode.h"
#include "settings/settings.h"
#include "tests/support/files.h"
#include "tests/support/game_data.h"

namespace {

using namespace game_data_test;
using Bytes = std::vector<uint8_t>;

constexpr int kMbf21Comp = 25;

// A Boom-family header: version, signature, (flag), skill 3, E1M5, co-op, player 0, options
// (for MBF21 with `comp` compatibility switches), 32 player slots with the first one playing.
Bytes BoomHeader(int version, int comp = kMbf21Comp) {
    std::string start = std::string(1, static_cast<char>(version)) + "\x1d" +
                        (version >= 203 ? "MBF\xe6" : "Boom\xe6");
    Bytes b(start.begin(), start.end());
    if (version >= 203) {
        b.push_back(0);
    }
    if (version != 221) {
        b.push_back(0);  // compatibility flag
    }
    for (uint8_t v : {3, 1, 5, 0, 0}) {
        b.push_back(v);
    }
    size_t options = b.size();
    if (version == 221) {
        b.resize(options + 21 + comp, 0);
        b[options + 20] = static_cast<uint8_t>(comp);
    } else {
        b.resize(options + 64, 0);
    }
    b.resize(b.size() + 32, 0);
    b[b.size() - 32] = 1;
    return b;
}

// DSDA-Doom's extended header before `inner`, for a demo whose marker is at `end`.
Bytes Extended(const Bytes& inner, uint32_t end, uint32_t tics) {
    Bytes b = {255, 0x1d, 'D', 'S', 'D', 'A', 0xe6, 2};
    for (uint32_t v : {end, tics}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            b.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    b.push_back(0);
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

void Append(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

void Le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// DSDA-Doom's footer: a PWAD of PORTNAME and CMDLINE, each lump followed by a newline.
Bytes PwadFooter(const std::string& port, const std::string& cmdline) {
    Bytes b;
    Append(b, "PWAD");
    Le32(b, 2);
    uint32_t dir = static_cast<uint32_t>(12 + port.size() + 1 + cmdline.size() + 1);
    Le32(b, dir);
    Append(b, port + "\n" + cmdline + "\n");
    Le32(b, 12);
    Le32(b, static_cast<uint32_t>(port.size()));
    Append(b, "PORTNAME");
    Le32(b, static_cast<uint32_t>(13 + port.size()));
    Le32(b, static_cast<uint32_t>(cmdline.size()));
    b.insert(b.end(), {'C', 'M', 'D', 'L', 'I', 'N', 'E', 0});
    return b;
}

// `header`, `tics` commands of `ticBytes` filled with `fill`, the marker and `footer`.
Bytes Demo(const Bytes& header, int tics, int ticBytes, const Bytes& footer, uint8_t fill = 1) {
    Bytes b = header;
    b.resize(b.size() + static_cast<size_t>(tics) * ticBytes, fill);
    b.push_back(0x80);
    b.insert(b.end(), footer.begin(), footer.end());
    return b;
}

struct Read {
    int result;
    DemoInfo info;
    PortDemo port;
};

Read FromEnds(const Bytes& b) {
    size_t ends = b.size() < kDemoEndBytes ? b.size() : kDemoEndBytes;
    Read r = {};
    r.result =
        ReadPortDemo(b.data(), ends, b.data() + b.size() - ends, ends, b.size(), r.info, r.port);
    return r;
}

bool OnlyDsda(const char* port) {
    return std::strcmp(port, "dsda-doom") == 0;
}

bool NoneInstalled(const char*) {
    return false;
}

std::vector<std::string> Notice(const Read& r, bool (*installed)(const char*)) {
    char lines[kPortNoticeLines][kDemoNoticeLineSize];
    int n = FormatPortDemoNotice(r.info, r.port, "E1M5", "Name", "S", installed, lines);
    return std::vector<std::string>(lines, lines + n);
}

TEST(GamedataDemoFormats, DamagedAndCutHeaders) {
    const Bytes boom = BoomHeader(202);
    const Bytes mbf21 = BoomHeader(221);
    auto with = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    const size_t mbf21Players = mbf21.size() - 32;
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"Boom signature", Demo(with(boom, 2, 'b'), 3, 4, {}), 0},
        {"MBF signature on a Boom version", Demo(with(BoomHeader(203), 0, 202), 3, 4, {}), 0},
        {"compatibility flag 2", Demo(with(boom, 7, 2), 3, 4, {}), 0},
        {"skill 5", Demo(with(mbf21, 7, 5), 3, 5, {}), 0},
        {"map 0", Demo(with(boom, 10, 0), 3, 4, {}), 0},
        {"E2M10", Demo(with(with(boom, 9, 2), 10, 10), 3, 4, {}), 0},
        {"MAP33", Demo(with(boom, 10, 33), 3, 4, {}), 0},
        {"mode 3", Demo(with(boom, 11, 3), 3, 4, {}), 0},
        {"recording player 4", Demo(with(boom, 12, 4), 3, 4, {}), 0},
        {"player flag 2", Demo(with(mbf21, mbf21Players, 2), 3, 5, {}), 0},
        {"a fifth player", Demo(with(mbf21, mbf21Players + 4, 1), 3, 5, {}), 0},
        {"no players", Demo(with(mbf21, mbf21Players, 0), 3, 5, {}), 0},
        {"MBF21 switches beyond any known", Demo(BoomHeader(221, 65), 3, 5, {}), 0},
        {"MBF21 switches cut", Demo(with(mbf21, 12 + 20, 200), 3, 5, {}), 0},
        {"MBF21 with more switches than today", Demo(BoomHeader(221, 30), 3, 5, {}), 1},
        {"Boom header cut", Bytes(boom.begin(), boom.begin() + 100), 0},
        {"MBF21 header cut", Bytes(mbf21.begin(), mbf21.begin() + 40), 0},
        {"extended version 3", with(Extended(boom, 0, 0), 7, 3), 0},
        {"extended signature", with(Extended(boom, 0, 0), 2, 'd'), 0},
        {"extended header cut", Bytes({255, 0x1d, 'D', 'S', 'D', 'A', 0xe6, 2, 0, 0}), 0},
        {"extended around no header", Extended({42, 0, 0, 0}, 0, 0), 0},
        // Left to the DOS games' reader, which knows what to say of them.
        {"version 230", Demo(with(boom, 0, 230), 3, 4, {}), 2},
        {"version 205, which no port records", Demo(with(BoomHeader(203), 0, 205), 3, 4, {}), 0},
        {"vanilla without footer", Demo({109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 3, 4, {}), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromEnds(c.bytes).result, c.result) << c.what;
    }

    // Tics cut inside the data: the whole ones count, and the end is missing.
    Bytes cut = Demo(boom, 10, 4, {});
    cut.resize(cut.size() - 3);
    Read r = FromEnds(cut);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.info.tics, 9);
    EXPECT_FALSE(r.info.ended);
    EXPECT_EQ(Notice(r, OnlyDsda)[5], "Length: 0:00 (cut short)");
    // An extended demo cut short says how long it was meant to be, but counts what is there.
    Bytes header = Extended(mbf21, 0, 0);
    Bytes whole = Demo(Extended(mbf21, static_cast<uint32_t>(header.size() + 6 * 70), 70), 70, 6,
                       PwadFooter("dsda-doom 0.25.6", "-iwad \"doom2.wad\""));
    r = FromEnds(whole);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.info.tics, 70);
    EXPECT_TRUE(r.info.ended);
    whole.resize(header.size() + 6 * 35);
    r = FromEnds(whole);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.info.tics, 35);
    EXPECT_FALSE(r.info.ended);
    EXPECT_FALSE(r.port.footer.found);
}

TEST(GamedataDemoFormats, FootersFromTheLastBytes) {
    const Bytes vanilla = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // An hour of two players: the header from the first bytes, the footer from the last.
    Bytes two = vanilla;
    two[10] = 1;
    Bytes footer = PwadFooter("dsda-doom 0.25.6",
                              "-iwad \"/usr/share/games/doom/doom2.wad\" -file "
                              "\"C:\\WADS\\A B.WAD\" b.wad -deh \"c.deh\" -complevel 2 ");
    Bytes hour = Demo(two, 35 * 3600 * 2, 4, footer);
    Read r = FromEnds(hour);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.info.tics, 35 * 3600);
    EXPECT_TRUE(r.info.ended);
    EXPECT_EQ(Notice(r, OnlyDsda),
              (std::vector<std::string>{"Recorded with version 1.9", "Level: E1M5 Name", "Skill: S",
                                        "Players: 2, co-op", "Switches: none", "Length: 60:00",
                                        "Compatibility: -complevel 2", "Main WAD: doom2.wad",
                                        "Add-ons: A B.WAD, b.wad, c.deh",
                                        "Recorded by dsda-doom 0.25.6", "Plays in: dsda-doom"}));

    // Version 1.666 plays in the ports that play every version; an extended demo in
    // DSDA-Doom alone; here none of them is installed.
    Bytes v106 = vanilla;
    v106[0] = 106;
    const Bytes extended = Extended(vanilla, 17 + 13 + 5 * 35, 35);
    struct Players {
        Bytes demo;
        std::vector<std::string> last;
    };
    const Players players[] = {
        {Demo(v106, 35, 4, footer),
         {"Plays in: woof, dsda-doom", "(none of them is installed here)"}},
        {Demo(extended, 35, 5, footer), {"Plays in: dsda-doom", "(not installed here)"}},
    };
    for (const Players& p : players) {
        r = FromEnds(p.demo);
        ASSERT_EQ(r.result, 1);
        std::vector<std::string> lines = Notice(r, NoneInstalled);
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), p.last);
    }

    // Woof's text footer; a Boom demo with switches, and no port here to play it.
    Bytes boom = BoomHeader(202);
    boom[13 + 6] = 1;
    boom[13 + 8] = 1;
    std::string many = "Woof 10.5.1\n-iwad \"freedoom2.wad\" -file";
    for (int i = 0; i < 20; ++i) {
        many += " \"ADDON" + std::to_string(i) + ".WAD\"";
    }
    Bytes text(many.begin(), many.end());
    text.push_back('\n');
    r = FromEnds(Demo(boom, 35 * 61, 4, text));
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.port.footer.files, 20);
    std::vector<std::string> lines = Notice(r, NoneInstalled);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Recorded with version 202 (Boom 2.02)", "Level: E1M5 Name", "Skill: S",
                         "Players: 1, single player", "Switches: respawn, no monsters",
                         "Length: 1:01", "Compatibility: -complevel 9", "Main WAD: freedoom2.wad",
                         "Add-ons: ADDON0.WAD, ADDON1.WAD, ADDON2.WAD, ADDON3.WAD,",
                         "ADDON4.WAD, ADDON5.WAD, ADDON6.WAD, ADDON7.WAD, ADDON8.WAD,",
                         "ADDON9.WAD, ADDON10.WAD, ADDON11.WAD, ADDON12.WAD and 7 more",
                         "Recorded by Woof 10.5.1", "Plays in: woof, dsda-doom",
                         "(none of them is installed here)"}));
    for (const std::string& line : lines) {
        EXPECT_LT(line.size(), static_cast<size_t>(kDemoNoticeLineSize)) << line;
    }

    // What looks like a footer but is not one: the demo is the DOS games', left to their
    // reader, or a port's without a footer.
    Bytes badDirectory = footer;
    badDirectory[8] += 1;
    Bytes binary = text;
    binary[3] = 0x01;
    struct NotFooter {
        const char* what;
        Bytes tail;
    };
    const NotFooter notFooters[] = {
        {"PWAD directory not at the end", badDirectory},
        {"text with a control byte", binary},
        {"text without its last newline", Bytes(text.begin(), text.end() - 1)},
        {"nothing after the marker", {}},
    };
    for (const NotFooter& n : notFooters) {
        EXPECT_EQ(FromEnds(Demo(vanilla, 100, 4, n.tail)).result, 2) << n.what;
        r = FromEnds(Demo(BoomHeader(203), 100, 4, n.tail));
        EXPECT_EQ(r.result, 1) << n.what;
        EXPECT_FALSE(r.port.footer.found) << n.what;
    }
    // Tics that happen to be text after a byte 0x80 inside a vanilla demo cut short.
    for (const char* tics : {"ABC\n", "Abc d\n-iwad x\n", "Abc 1\n"}) {
        Bytes lookalike = vanilla;
        lookalike.resize(lookalike.size() + 400, 0);
        lookalike.push_back(0x80);
        Append(lookalike, tics);
        EXPECT_EQ(FromEnds(lookalike).result, 2) << tics;
    }
}

// The demo gadgets as SelectRecording leaves them, drawn where they stand in this test.
void DrawPickedDemo(const char* name) {
    using namespace SettingGadgets;
    std::strcpy(playdemo_s.Buffer, name);
    SetOn(nodemo, false);
    SetOn(recdemo, false);
    SetOn(playdemo, true);
    for (Gadget* g : {&playdemo_s, &nodemo, &recdemo, &playdemo}) {
        DrawGadget(*g);
    }
}

TEST(GamedataDemoFormats, NoticeAfterPickingAPortDemo) {
    ScratchDir game("port_demo_notice");
    IsDoom2 = 1;
    IsHeretic = 0;
    // Only Woof is installed, where the ports are looked for.
    fs::create_directories(game.dir() / "ports");
    WriteFile((game.dir() / "ports/woof").string(), "#!/bin/sh\n");
    chmod((game.dir() / "ports/woof").c_str(), 0755);
    setenv("FRAGDOCK_PORT_PATH", (game.dir() / "ports").c_str(), 1);
    Bytes header = BoomHeader(221);
    header[9] = 7;  // MAP07
    std::string footer = "Woof 10.5.1\n-iwad \"freedoom2.wad\" -file \"ADDON.WAD\"\n";
    game.Write("WOOF.LMP", Demo(header, 35 * 75, 5, Bytes(footer.begin(), footer.end())));
    std::strcpy(SettingGadgets::playdemo_s.Buffer, "OLD");
    EXPECT_TRUE(ShowsSameAs(
        SelectRecording,
        [] {
            DrawPickedDemo("WOOF");
            MessageRequester(
                Tell("Notice"),
                {"Recorded with version 221 (MBF21)", "Level: MAP07 Dead Simple",
                 "Skill: Ultra-violence", "Players: 1, single player", "Switches: none",
                 "Length: 1:15", "Compatibility: -complevel 21", "Main WAD: freedoom2.wad",
                 "Add-ons: ADDON.WAD", "Recorded by Woof 10.5.1", "Plays in: woof"});
        },
        game.dir(), std::string(kBeforeTyping) + "type WOOF.LMP\nkey Enter\nkey 1\n"));
    EXPECT_STREQ(SettingGadgets::playdemo_s.Buffer, "WOOF");
    unsetenv("FRAGDOCK_PORT_PATH");
    IsDoom2 = 0;
}

}  // namespace
