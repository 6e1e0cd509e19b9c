// Resource files read whole with the standard streams.
#include "platform/local/FileResourceReader.h"

#include "engine/Log.h"

#include <fstream>
#include <sstream>

namespace Platform {

FileResourceReader::FileResourceReader(std::vector<std::filesystem::path> roots)
    : roots(std::move(roots)) {}

std::optional<std::string> FileResourceReader::Read(std::string_view path) {
    std::filesystem::path relative{std::string(path)};
    bool escapes = relative.empty() || relative.is_absolute() || relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes) {
        Engine::Log::Error(
            "RESOURCES: refused resource path '{}': it must stay inside the resources folder",
            path);
        return std::nullopt;
    }
    for (const auto& root : roots) {
        std::filesystem::path full = root / relative;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) continue;
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            Engine::Log::Error("RESOURCES: cannot open {}; check its permissions", full.string());
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

}  // namespace Platform
