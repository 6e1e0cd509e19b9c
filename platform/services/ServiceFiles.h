// File chores the service back ends share: keeping a damaged file aside under a free
// ".bad-<unix time>" name, and replacing a file atomically.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

class ServiceFiles {
public:
    // Renames `path` to a free "<path>.bad-<unix time>[-n]" name beside it and returns the
    // new name; on failure returns an empty path and sets `error`.
    static std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error);
    // Writes `bytes` to a temporary file made afresh beside `path` (whatever was under its
    // name, a link included, is removed first), syncs it and renames it over `path`,
    // so readers see the whole old or the whole new file. Returns "" or the reason it failed.
    static std::string WriteAtomically(const std::filesystem::path& path, std::string_view bytes);
    // The text of errno value `code`.
    static std::string ErrorText(int code);
};

}  // namespace Platform
