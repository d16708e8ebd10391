#pragma once
// The terminal modes of murmo: --reading, --steps, --wav OUT, --speak, --unknown, --dict-*,
// --help.

#include <string>
#include <vector>

#include "dictionary/DictionaryLocation.h"

// Returns the process exit status when argv asks for a terminal mode, or -1 when it
// does not (the caller then starts the window). dictionary: the file the modes use;
// mecabDictionary: the MeCab dictionary folder named on the command line, or empty.
int RunTerminalMode(int argc, char** argv, const DictionaryLocation& dictionary,
                    const std::string& mecabDictionary = std::string());

// Flushes standard output and returns 0, or tells why it could not be written (a full
// device, a closed pipe) on standard error and returns 1.
int FinishOutput();

// Tells that option is none of murmo's, with the usage, on standard error; returns 2.
int UnknownOptionError(const std::string& option);

// The libraries the program uses, a line each as --version names them after the program's
// own line (UTF-8): SDL and libpulse with the versions loaded, MeCab with its version and
// the dictionary that reads (mecabDictionary: the folder the command line names, or
// empty), and the dictionaries Latin words are read with, or that none is found.
std::vector<std::string> LibraryVersionLines(const std::string& mecabDictionary);
