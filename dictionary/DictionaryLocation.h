#pragma once
// Where the dictionary file lives, for the window and the terminal alike: the file named
// by --dictionary PATH, else by the environment variable MURMO_DICTIONARY, else MURM.DIC
// of the current folder when one exists there (a dictionary kept beside a set of texts),
// else the user's own, $XDG_DATA_HOME/murmo/MURM.DIC (~/.local/share/murmo/MURM.DIC).
#include <string>

constexpr char kDictionaryOption[] = "--dictionary";
constexpr char kDictionaryVariable[] = "MURMO_DICTIONARY";

enum class DictionarySource { kOption, kEnvironment, kCurrentFolder, kUserData };

struct DictionaryLocation {
    std::string path;
    DictionarySource source = DictionarySource::kCurrentFolder;
};

// The dictionary of this run; option is the path given with --dictionary, or empty.
DictionaryLocation LocateDictionary(const std::string& option);

// Makes the folder of the user's own dictionary (mode 0700) when it is missing; does
// nothing for the other sources. False when it could not be made (opening the file then
// fails and says so).
bool MakeDictionaryFolder(const DictionaryLocation& location);

// Takes "--dictionary PATH" or "--dictionary=PATH" out of argv (argc shrinks) and gives
// PATH in *path (empty when there is none). False when the option has no path.
bool TakeDictionaryOption(int& argc, char** argv, std::string* path);
// The same for any option that takes a path ("--mecab-dictionary DIR").
bool TakePathOption(int& argc, char** argv, const char* option, std::string* path);

// Where the dictionary is and why there, for the help, the About box and the dictionary
// editor's title (UTF-8): the path, then in parentheses what chose it.
std::string DescribeDictionaryLocation(const DictionaryLocation& location);
