#pragma once
// The bytes of a data file that a reader of the program loads at run time (a dictionary
// installed by a package): only a regular file is read, never more than a cap, so that a
// wrong path (a device, a pipe, a huge file) costs nothing and never blocks.
#include <cstddef>
#include <optional>
#include <string>

// The whole file at path, or nothing when it cannot be opened, is not a regular file or
// is larger than maxBytes.
std::optional<std::string> ReadDataFile(const std::string& path, size_t maxBytes);
