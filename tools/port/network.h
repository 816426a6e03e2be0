// The network programs of a game directory (IPXSETUP.EXE, SERSETUP.EXE) as script bodies that
// turn the DOS network and serial games into the source port's own network game over UDP.
#pragma once

#include <string>

// The host path of an installed program of that name, "" when there is none.
using ProgramFinder = std::string (*)(const std::string& name);

// Body of IPXSETUP.EXE for the port `portName` playing the game `title` ("DOOM II"), whose game
// starts with `start` (a shell command that ends in the port's options and expects the
// script's arguments after it). `find` locates the program that searches the local network.
std::string IpxSetupScript(const std::string& portName, const std::string& title,
                           const std::string& start, ProgramFinder find);

// Body of SERSETUP.EXE, the arguments as for IpxSetupScript.
std::string SerSetupScript(const std::string& portName, const std::string& title,
                           const std::string& start, ProgramFinder find);
