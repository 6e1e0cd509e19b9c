// Reads the application's resource files (text and data) by relative path, such as
// "Config/GameConfig.json". On the desktop these are files under resources/; on a phone
// they live in the app package. Main thread only unless a back end says otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class IResourceReader {
public:
    virtual ~IResourceReader() = default;
    // The file's bytes, or none when it does not exist or cannot be read.
    virtual std::optional<std::string> Read(std::string_view path) = 0;
};

}  // namespace Engine
