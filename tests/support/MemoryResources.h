// Resource files held in memory, by exact path: a resource reader for tests and fuzz
// targets that need a few files without a folder on disk.
#pragma once

#include "engine/IResourceReader.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Testing {

class MemoryResources final : public Engine::IResourceReader {
public:
    explicit MemoryResources(std::map<std::string, std::string, std::less<>> files)
        : files(std::move(files)) {}
    std::optional<std::string> Read(std::string_view path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string, std::less<>> files;
};

}  // namespace Testing
