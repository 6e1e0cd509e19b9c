// Fuzzes the preference file's reader: the input is the store file, and after a line
// "--bak--" the backup file. Load must answer a snapshot, never crash, hang or throw, and
// whatever it answered must be written and loaded back as the same values, then written
// again as the same file.
#include "platform/local/FilePreferenceBackend.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id at a fixed width: the path shows in log lines and messages, and
        // a length that changed from run to run would change the code paths they take.
        fs::path f = base / fmt::format("lift-fuzz-prefs-{:010d}", ::getpid());
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Describe(const Engine::PreferenceSnapshot::Entry* entry) {
    if (!entry) return "nothing";
    using Type = Engine::PreferenceSnapshot::Type;
    switch (entry->type) {
        case Type::Int:
            return fmt::format("int {}", entry->intValue);
        case Type::Float:
            return fmt::format("float {}", entry->floatValue);
        case Type::String:
            break;
    }
    return fmt::format("a string of {} bytes", entry->text.size());
}

// The first key whose value differs, for the fault's message.
std::string FirstDifference(const Engine::PreferenceSnapshot& before,
                            const Engine::PreferenceSnapshot& after) {
    for (const auto* snapshot : {&before, &after})
        for (const Engine::PreferenceSnapshot::Entry& entry : snapshot->entries) {
            const auto* was = before.Find(entry.key);
            const auto* now = after.Find(entry.key);
            if (!was || !now || !(*was == *now))
                return fmt::format("'{}' was {}, read back as {}", entry.key, Describe(was),
                                   Describe(now));
        }
    return "the order of the entries";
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
    Platform::FilePreferenceBackend backend(Folder());
    const Engine::PreferenceSnapshot loaded = backend.Load();
    if (!backend.Write(loaded)) return 0;
    const std::string first = ReadFile(Folder() / "prefs.json");
    Platform::FilePreferenceBackend again(Folder());
    const Engine::PreferenceSnapshot reloaded = again.Load();
    if (reloaded != loaded)
        Fuzz::Fault("fuzz_prefs_file",
                    fmt::format("{} values loaded, {} after a write and a load; {}", loaded.Size(),
                                reloaded.Size(), FirstDifference(loaded, reloaded)));
    if (again.Write(reloaded) && ReadFile(Folder() / "prefs.json") != first)
        Fuzz::Fault("fuzz_prefs_file", "the same values written twice gave two files");
    return 0;
}
