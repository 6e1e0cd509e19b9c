// Finds the desktop build's data folder (preferences, analytics log, device id): the
// --data-dir option, then LIFT_DATA_DIR, then the XDG data folder, then ./data.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class DataDirectory {
public:
    static constexpr const char* ENVIRONMENT_VARIABLE = "LIFT_DATA_DIR";
    static constexpr const char* APP_FOLDER_NAME = "lifting-game";

    // Which rule chose the folder, in the order they are tried.
    enum class Source { Option, Environment, XdgDataHome, Home, WorkingDirectory };

    struct Resolved {
        std::filesystem::path path;
        Source source;
    };

    // Answers the value of an environment variable, or nullopt when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // The data folder: `dataDirOption` (the --data-dir value; empty when not given) as
    // written, else $LIFT_DATA_DIR, else $XDG_DATA_HOME/lifting-game, else
    // $HOME/.local/share/lifting-game, else ./data. Empty variables count as unset, and a
    // relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask. Only works out
    // the path: nothing is created or checked on disk. Reads the process environment, so
    // call it at start-up on the main thread.
    static Resolved Resolve(std::string_view dataDirOption);

    // The same with the environment supplied by the caller (for tests and tools).
    static Resolved Resolve(std::string_view dataDirOption, const EnvironmentLookup& environment);

    // The rule's name for log lines, e.g. "from LIFT_DATA_DIR".
    static const char* Describe(Source source);
};

}  // namespace Platform
