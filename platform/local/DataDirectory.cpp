// The order of rules that picks the desktop data folder.
#include "platform/local/DataDirectory.h"

#include <cstdlib>

namespace Platform {
namespace {

std::optional<std::string> NonEmpty(const DataDirectory::EnvironmentLookup& environment,
                                    const char* name) {
    std::optional<std::string> value = environment(name);
    // Folding empty into unset here spares each rule its own test. An empty HOME would otherwise
    // give the relative path .local/share/lifting-game.
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

DataDirectory::Resolved DataDirectory::Resolve(std::string_view dataDirOption) {
    return Resolve(dataDirOption, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        // Copied at once, since the pointer from getenv may not outlive a later change to the
        // environment.
        return std::string(value);
    });
}

DataDirectory::Resolved DataDirectory::Resolve(std::string_view dataDirOption,
                                               const EnvironmentLookup& environment) {
    namespace fs = std::filesystem;
    // This folder and the one from LIFT_DATA_DIR are used as given, relative or not, without the
    // app folder name that the XDG and HOME rules append.
    if (!dataDirOption.empty()) return {fs::path(dataDirOption), Source::Option};
    if (auto value = NonEmpty(environment, ENVIRONMENT_VARIABLE))
        return {fs::path(*value), Source::Environment};
    // A relative value fails the second test and falls through: with XDG_DATA_HOME=data and
    // HOME=/home/u the result is /home/u/.local/share/lifting-game.
    if (auto value = NonEmpty(environment, "XDG_DATA_HOME");
        value && fs::path(*value).is_absolute())
        return {fs::path(*value) / APP_FOLDER_NAME, Source::XdgDataHome};
    if (auto value = NonEmpty(environment, "HOME"))
        return {fs::path(*value) / ".local" / "share" / APP_FOLDER_NAME, Source::Home};
    // A relative path, so where it leads depends on the working folder at the time it is used.
    return {fs::path(".") / "data", Source::WorkingDirectory};
}

const char* DataDirectory::Describe(Source source) {
    switch (source) {
        case Source::Option:
            return "from --data-dir";
        case Source::Environment:
            return "from LIFT_DATA_DIR";
        case Source::XdgDataHome:
            return "from XDG_DATA_HOME";
        case Source::Home:
            return "under HOME";
        case Source::WorkingDirectory:
            return "in the working folder";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new Source has no case.
    return "?";
}

}  // namespace Platform
