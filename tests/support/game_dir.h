// Scratch game directories whose COMMAND.COM records what fragdock asked it to run.
#pragma once

#include <string>
#include <vector>

// A fresh game directory NAME with the recording COMMAND.COM (it writes args.txt, copies
// fragdock.rsp to rsp.copy, writes the stuffed key to key.txt and exits 42), a music
// configuration without music, an empty `gameFile` (DOOM.EXE when null) and, unless `ini` is
// empty, a fragdock.ini of those lines under its [GADGETS] header.
std::string MakeGameDir(const std::string& name, const char* gameFile, const std::string& ini);

// LF lines as the CR LF lines of a DOS text file.
std::string Crlf(const std::string& lines);

// The LF-ended lines of a text.
std::vector<std::string> Lines(const std::string& text);

// The words of a text, split at each space.
std::vector<std::string> Words(const std::string& text);

// A script for a fresh start: a space first ends the splash picture.
std::string Script(const std::string& commands);
