// Where the dictionary lives: the option, the environment variable, the current folder's
// MURM.DIC, the user's data folder; and the option taken off the command line.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/DictionaryLocation.h"
#include "dictionary/DictionaryTestSupport.h"
#include "gtest/gtest.h"

using namespace dicttest;

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Runs in a folder of its own for the life of the object.
class ScopedFolder {
public:
    explicit ScopedFolder(const std::string& path) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

}  // namespace

TEST(DictionaryLocationTest, TheFirstThatNamesOneDecides) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.File("texts"));
    struct Case {
        const char* name;
        std::string option;
        std::optional<std::string> variable, dataHome;
        bool inFolder;  // a MURM.DIC in the current folder
        std::string path;
        DictionarySource source;
    } cases[] = {
        {"the option", "/x/a.dic", "/y/b.dic", dir.File("data"), true, "/x/a.dic",
         DictionarySource::kOption},
        {"the variable", "", "/y/b.dic", dir.File("data"), true, "/y/b.dic",
         DictionarySource::kEnvironment},
        {"the current folder", "", std::nullopt, dir.File("data"), true, "MURM.DIC",
         DictionarySource::kCurrentFolder},
        {"the user's data folder", "", "", dir.File("data"), false,
         dir.File("data") + "/murmo/MURM.DIC", DictionarySource::kUserData},
        {"a relative data folder is ignored", "", std::nullopt, "data", false,
         dir.File("home") + "/.local/share/murmo/MURM.DIC", DictionarySource::kUserData},
        {"no data folder", "", std::nullopt, std::nullopt, false,
         dir.File("home") + "/.local/share/murmo/MURM.DIC", DictionarySource::kUserData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable home("HOME", dir.File("home"));
        ScopedVariable variable(kDictionaryVariable, c.variable);
        ScopedVariable data("XDG_DATA_HOME", c.dataHome);
        std::filesystem::remove(dir.File("texts/MURM.DIC"));
        if (c.inFolder) std::filesystem::create_symlink("nowhere", dir.File("texts/MURM.DIC"));
        ScopedFolder folder(dir.File("texts"));
        const DictionaryLocation location = LocateDictionary(c.option);
        EXPECT_EQ(location.path, c.path);
        EXPECT_EQ(location.source, c.source);
    }
}

TEST(DictionaryLocationTest, OnlyTheUsersFolderIsMade) {
    ScratchDir dir;
    const std::string data = dir.File("deep/data");
    EXPECT_TRUE(MakeDictionaryFolder({data + "/murmo/MURM.DIC", DictionarySource::kUserData}));
    struct stat st {};
    ASSERT_EQ(stat((data + "/murmo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeDictionaryFolder({data + "/murmo/MURM.DIC", DictionarySource::kUserData}));
    // A file where the folder would be: it cannot be made.
    WriteBytes(dir.File("file"), {});
    EXPECT_FALSE(
        MakeDictionaryFolder({dir.File("file/murmo/MURM.DIC"), DictionarySource::kUserData}));
    // A named file's folder is never made.
    EXPECT_TRUE(MakeDictionaryFolder({dir.File("named/MURM.DIC"), DictionarySource::kOption}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("named")));
}

TEST(DictionaryLocationTest, TheOptionIsTakenOffTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string path;
        std::vector<std::string> rest;
    } cases[] = {
        {{"murmo", "--dictionary", "/d.dic", "--reading", "t"},
         true,
         "/d.dic",
         {"murmo", "--reading", "t"}},
        {{"murmo", "a.txt", "--dictionary=/d.dic"}, true, "/d.dic", {"murmo", "a.txt"}},
        {{"murmo", "--reading", "t"}, true, "", {"murmo", "--reading", "t"}},
        {{"murmo", "--dictionary"}, false, "", {"murmo", "--dictionary"}},
        {{"murmo", "--dictionary="}, false, "", {"murmo", "--dictionary="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& arg : storage) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.args.size());
        std::string path;
        EXPECT_EQ(TakeDictionaryOption(argc, argv.data(), &path), c.ok);
        EXPECT_EQ(path, c.path);
        std::vector<std::string> rest(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(argv[argc], nullptr);
    }
}
