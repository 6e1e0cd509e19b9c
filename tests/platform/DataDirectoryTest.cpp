// Tests of the order of rules that picks the desktop data folder.
#include "platform/local/DataDirectory.h"

#include <gtest/gtest.h>

#include <map>

namespace Engine {
namespace {

using Source = Platform::DataDirectory::Source;

// Checks both ways of resolving the folder: through a lookup function passed in, and through the
// real process environment. The table test feeds each row's map to Resolve(), so its results don't
// depend on the machine it runs on. The second test changes a real variable and puts it back
// before checking anything.
TEST(DataDirectoryTest, FirstRuleThatAppliesWins) {
    struct Case {
        const char* what;
        std::string option;
        std::map<std::string, std::string> environment;
        std::string expectedPath;
        Source expectedSource;
    };
    // With all three variables set, a row using this map shows which rule outranks the others;
    // later rows take variables away to reach the lower rules.
    const std::map<std::string, std::string> all = {
        {"LIFT_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ana"}};
    const Case cases[] = {
        {"option beats everything", "/opt/data", all, "/opt/data", Source::Option},
        {"a relative option is kept as given", "saves", all, "saves", Source::Option},
        {"environment variable", "", all, "/env/dir", Source::Environment},
        {"XDG data home",
         "",
         {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ana"}},
         "/xdg/lifting-game",
         Source::XdgDataHome},
        {"home", "", {{"HOME", "/home/ana"}}, "/home/ana/.local/share/lifting-game", Source::Home},
        {"nothing set", "", {}, "./data", Source::WorkingDirectory},
        {"empty variables count as unset",
         "",
         {{"LIFT_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}},
         "/home/ana/.local/share/lifting-game",
         Source::Home},
        {"a relative XDG data home is ignored",
         "",
         {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/ana"}},
         "/home/ana/.local/share/lifting-game",
         Source::Home},
        {"empty HOME", "", {{"HOME", ""}}, "./data", Source::WorkingDirectory},
    };
    for (const Case& c : cases) {
        // A missing name gives nullopt but a variable set to "" gives an empty string, so treating
        // empty as unset is left to Resolve() and really gets tested.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.environment.find(name);
            if (it == c.environment.end()) return std::nullopt;
            return it->second;
        };
        const Platform::DataDirectory::Resolved got =
            Platform::DataDirectory::Resolve(c.option, lookup);
        EXPECT_EQ(got.path, std::filesystem::path(c.expectedPath))
            << c.what << ": expected " << c.expectedPath << ", got " << got.path;
        EXPECT_EQ(got.source, c.expectedSource)
            << c.what << ": expected " << Platform::DataDirectory::Describe(c.expectedSource)
            << ", got " << Platform::DataDirectory::Describe(got.source);
    }
}

TEST(DataDirectoryTest, ReadsTheProcessEnvironment) {
    const char* old = std::getenv("LIFT_DATA_DIR");
    // Copied because setenv may overwrite or release the storage that getenv's pointer refers to.
    // nullopt keeps "was not set" apart from "was set to nothing".
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("LIFT_DATA_DIR", "/from/the/environment", 1);
    // No lookup is passed, so the process's own variables are read. The empty option lets the
    // environment rule apply.
    const Platform::DataDirectory::Resolved got = Platform::DataDirectory::Resolve("");
    // Restored before the expectations, so later tests in this process see the old value whatever
    // the result here.
    if (saved)
        ::setenv("LIFT_DATA_DIR", saved->c_str(), 1);
    else
        ::unsetenv("LIFT_DATA_DIR");
    EXPECT_EQ(got.path, std::filesystem::path("/from/the/environment"));
    EXPECT_EQ(got.source, Source::Environment);
}

}  // namespace
}  // namespace Engine
