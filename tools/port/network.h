// The network programs of a game directory (IPXSETUP.EXE, SERSETUP.EXE) as script bodies that
// turn the DOS network and serial games into the source port's own network game.
#pragma once

#include <string>

// Body of IPXSETUP.EXE for the port `portName`, whose game starts with `start` (a shell
// command that ends in the port's options and expects the script's arguments after it).
std::string IpxSetupScript(const std::string& portName, const std::string& start);

// Body of SERSETUP.EXE for the port `portName`, `start` as for IpxSetupScript.
std::string SerSetupScript(const std::string& portName, const std::string& start);
