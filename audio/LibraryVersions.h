#pragma once
// The versions of the sound libraries loaded, for --version.
#include <string>

std::string SdlVersion();    // "2.26.5"
std::string PulseVersion();  // libpulse's, "16.1.0"
