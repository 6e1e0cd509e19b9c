// Reads resources from folders on disk. Folders are searched in order, so an overlay
// folder given first replaces single files of the built-in resources folder.
#pragma once

#include "engine/IResourceReader.h"

#include <filesystem>
#include <vector>

namespace Platform {

class FileResourceReader final : public Engine::IResourceReader {
public:
    explicit FileResourceReader(std::vector<std::filesystem::path> roots);

    // The file under the first root that has it. Paths are relative and may not leave the
    // root: an absolute path or one with a ".." part is logged and answers none.
    std::optional<std::string> Read(std::string_view path) override;

private:
    std::vector<std::filesystem::path> roots;
};

}  // namespace Platform
