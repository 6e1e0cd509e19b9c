// A fresh, empty folder under the system's temporary folder for one test, removed with
// everything in it when the test ends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace Engine::Testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lift-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& GetPath() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    // The whole content of the file `name` in the folder ("" when it cannot be read).
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Replaces the file `name` with exactly `bytes`.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("could not write " + (path / name).string());
    }

    // The names in the folder, sorted.
    std::vector<std::string> List() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The names that start with `prefix`, sorted.
    std::vector<std::string> ListStartingWith(const std::string& prefix) const {
        std::vector<std::string> names = List();
        std::erase_if(names, [&](const std::string& n) { return n.rfind(prefix, 0) != 0; });
        return names;
    }

private:
    std::filesystem::path path;
};

}  // namespace Engine::Testing
