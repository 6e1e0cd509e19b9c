// Fuzzes the preference file's reader: the input is the store file, and after a line
// "--bak--" the backup file. Load must answer a snapshot, never crash, hang or throw.
#include "platform/local/FilePreferenceBackend.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id at a fixed width: the path shows in log lines and messages, and
        // a length that changed from run to run would change the code paths they take.
        fs::path f = base / fmt::format("lift-fuzz-prefs-{:010d}", ::getpid());
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view main = input, backup;
    bool hasBackup = false;
    if (const std::size_t split = input.find("\n--bak--\n"); split != std::string_view::npos) {
        main = input.substr(0, split);
        backup = input.substr(split + 9);
        hasBackup = true;
    }
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove_all(entry.path());
    WriteFile(Folder() / "prefs.json", main);
    if (hasBackup) WriteFile(Folder() / "prefs.json.bak", backup);
    Engine::FilePreferenceBackend backend(Folder());
    // What was loaded must write out and read back as the same file.
    if (!backend.Write(backend.Load())) return 0;
    const std::string first = ReadFile(Folder() / "prefs.json");
    Engine::FilePreferenceBackend again(Folder());
    if (again.Write(again.Load()) && ReadFile(Folder() / "prefs.json") != first) std::abort();
    return 0;
}
