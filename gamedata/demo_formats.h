// The demo formats of the source ports beside the DOS games' own: Boom (200-202), MBF (203),
// PrBoom+ (210-214), MBF21 (221), DSDA-Doom's extended header around any of these, and the
// footers the ports write after the end marker (DSDA-Doom's small PWAD, Woof's text) that name
// the main WAD, the add-ons and the recording port. Read from the first and last bytes of the
// file only: the header says where the tics start and the footer where they end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedata/demo_header.h"

constexpr size_t kDemoEndBytes = 4096;  // read from each end of a demo file
constexpr int kDemoFooterFiles = 16;    // add-ons a footer may name that are kept
constexpr int kDemoFooterNameSize = 64;
constexpr int kPortNoticeLines = 14;

enum class DemoFormat { Vanilla, Boom, Mbf, PrBoom, Mbf21 };

struct DemoFooter {
    bool found;
    char port[kDemoFooterNameSize];  // who wrote it: "dsda-doom 0.25.6", "Woof 10.5.1"
    char iwad[kDemoFooterNameSize];  // the -iwad argument without its folder; "" when none
    char complevel[16];              // the -complevel argument; "" when none
    int files;                       // -file, -deh and -bex arguments, all of them
    char file[kDemoFooterFiles][kDemoFooterNameSize];  // the first of them, without their folders
};

struct PortDemo {
    DemoFormat format;
    int version;    // the header's version byte
    int complevel;  // what -complevel plays it with; -1 for a vanilla header
    bool extended;  // inside DSDA-Doom's extended header
    bool longTics;
    DemoFooter footer;
};

// Reads a demo from `head` (its first bytes, up to kDemoEndBytes) and `tail` (its last ones,
// up to kDemoEndBytes; the same bytes again for a small file) of a file of `fileSize` bytes.
// 1: a port's format, or a vanilla header followed by a port's footer; info and port filled.
// 2: a vanilla header and no footer, left to ReadDemoInfo. 0: a port's header, damaged or cut.
int ReadPortDemo(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize,
                 uint64_t fileSize, DemoInfo& info, PortDemo& port);

// The footer after the end marker, found from the file's last bytes; found false when there is
// none. `footerStart` gets the footer's offset in `tail` (tailSize when none).
void ReadDemoFooter(const uint8_t* tail, size_t tailSize, DemoFooter& footer, size_t& footerStart);

// The ports that play a demo of this kind, best first, separated by spaces.
const char* PortsThatPlay(const PortDemo& port);

// The notice's lines for a demo ReadPortDemo read: the six of FormatDemoNotice (the first
// naming the format), then compatibility, main WAD, add-ons, the recording port and which of
// the installed ports (`installed` says) play it. Returns the number of lines.
int FormatPortDemoNotice(const DemoInfo& info, const PortDemo& port, const char* marker,
                         const char* levelName, const char* skillName,
                         bool (*installed)(const char* port), char (*lines)[kDemoNoticeLineSize]);

// ReadPortDemo on a file's two ends; -1 when it cannot be opened.
int ReadPortDemoFile(const char* path, DemoInfo& info, PortDemo& port);
