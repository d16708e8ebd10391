#include "dictionary/DictionaryLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dictionary/DictionaryFile.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// $XDG_DATA_HOME when it is an absolute path (the XDG base directory rules ignore a relative
// one), else ~/.local/share.
std::string UserDataFolder() {
    const std::string data = Environment("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return data;
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    return home + "/.local/share";
}

// The folder part of path, or "" when it has none.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

DictionaryLocation LocateDictionary(const std::string& option) {
    if (!option.empty()) return {option, DictionarySource::kOption};
    if (const std::string named = Environment(kDictionaryVariable); !named.empty())
        return {named, DictionarySource::kEnvironment};
    // A link counts as there, whatever it points to: opening it says what is wrong.
    struct stat st {};
    if (::lstat(kDictionaryFileName, &st) == 0)
        return {kDictionaryFileName, DictionarySource::kCurrentFolder};
    return {UserDataFolder() + "/murmo/" + kDictionaryFileName, DictionarySource::kUserData};
}

bool MakeDictionaryFolder(const DictionaryLocation& location) {
    if (location.source != DictionarySource::kUserData) return true;
    return MakeFolders(FolderOf(location.path), 0700);
}

bool TakeDictionaryOption(int& argc, char** argv, std::string* path) {
    return TakePathOption(argc, argv, kDictionaryOption, path);
}

bool TakePathOption(int& argc, char** argv, const char* option, std::string* path) {
    path->clear();
    const size_t length = std::strlen(option);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, option, length) != 0) continue;
        int taken;
        if (arg[length] == '=') {
            *path = arg + length + 1;
            taken = 1;
        } else if (arg[length] == 0) {
            if (i + 1 >= argc) return false;
            *path = argv[i + 1];
            taken = 2;
        } else {
            continue;
        }
        if (path->empty()) return false;
        for (int k = i; k + taken <= argc; ++k) argv[k] = argv[k + taken];
        argc -= taken;
        return true;
    }
    return true;
}

std::string DescribeDictionaryLocation(const DictionaryLocation& location) {
    const char* why = "";
    switch (location.source) {
        case DictionarySource::kOption:
            why = "--dictionary で指定";
            break;
        case DictionarySource::kEnvironment:
            why = "環境変数 MURMO_DICTIONARY で指定";
            break;
        case DictionarySource::kCurrentFolder:
            why = "カレントフォルダーの辞書";
            break;
        case DictionarySource::kUserData:
            why = "ユーザーの辞書";
            break;
    }
    std::string path = location.path;
    if (path.empty() || path[0] != '/') {
        char folder[4096];
        if (::getcwd(folder, sizeof folder) != nullptr) path = std::string(folder) + "/" + path;
    }
    return path + " (" + why + ")";
}
