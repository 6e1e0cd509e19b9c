// The desktop preference back end: the store as one JSON file in the data folder, replaced
// atomically on every write, with the previous version kept as a backup.
#pragma once

#include "engine/IPreferenceBackend.h"
#include "platform/local/StoreFiles.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// Files, for the default name: prefs.json (the store), prefs.json.bak (the version before
// it), prefs.json.tmp and prefs.json.bak.tmp (written and renamed during a write), and
// prefs.json.bad-<unix time>[-n] (files that could not be read, kept for inspection).
// The format is described at the top of FilePreferenceBackend.cpp and in the README.
class FilePreferenceBackend final : public Engine::IPreferenceBackend {
public:
    static constexpr const char* DEFAULT_FILE_NAME = "prefs.json";
    // A larger file is not a preference store; it is treated as damaged.
    static constexpr std::size_t MAX_FILE_SIZE = 8 * 1024 * 1024;

    // Creates `folder` (and its parents) if missing; a failure is logged and every write
    // will then fail. Touches no store file yet. The store's files are read and written
    // through `files` (the real file system by default; tests put a failing one under it).
    explicit FilePreferenceBackend(std::filesystem::path folder,
                                   std::string fileName = DEFAULT_FILE_NAME,
                                   StoreFiles& files = StoreFiles::Posix());

    // Reads the store file. A missing file falls back to the backup, then to empty. A
    // damaged file (unreadable, not a regular file (a loop of symbolic links included),
    // empty, cut short, not JSON, another format or version, a wrong shape) is renamed to
    // <file>.bad-<unix time>, one error line says what was wrong and where it went, and the
    // backup is used (or nothing, if it is damaged or missing too). A value that the backup
    // holds and a good store file lacks (a damaged key name, say) is taken from the backup,
    // with one error line, unless the file lists its key as removed on purpose. A file that
    // exists but cannot be opened (no permission) is not damaged: one error line says so, it
    // stays where it is and is never written over by this back end (a store file: every
    // Write fails; a backup: it is not replaced). Single damaged values inside a good file
    // are skipped and logged, and a copy of the file is kept under a .bad- name so that
    // nothing is lost. Never throws. Main thread, before any Write.
    Engine::PreferenceSnapshot Load() override;

    // Writes <file>.tmp and syncs it (listing, under "removed", the keys of the file it
    // replaces that `snapshot` no longer holds), turns the current file into the backup (a
    // hard link, so the store file never goes missing), renames the temporary file over the
    // store file and syncs the folder. Returns true once the new version is durable; on
    // failure logs the reason (once while the same failure repeats) and the previous version
    // stays in place. Never throws. Writer thread, one call at a time.
    bool Write(const Engine::PreferenceSnapshot& snapshot) override;

    // The string under `key` in the backup file as Load found it, when Load used the store
    // file and the backup was readable. Main thread, after Load.
    std::optional<std::string> GetPreviousString(std::string_view key) const override;

    const std::filesystem::path& GetPath() const { return path; }
    const std::filesystem::path& GetBackupPath() const { return backupPath; }

private:
    bool Fail(std::string message);

    StoreFiles& files;
    std::filesystem::path folder;
    std::filesystem::path path;
    std::filesystem::path backupPath;
    std::filesystem::path tempPath;
    std::filesystem::path backupTempPath;
    Engine::PreferenceSnapshot previous;  // the backup's content at Load; read-only afterwards
    // The keys of the file under the store file's name (the next backup), sorted: what Load
    // found there, then what each write put there. Writer thread after Load.
    std::vector<std::string> writtenKeys;
    std::string lastWriteError;  // the last failure logged; empty after a success
    // Set by Load when the file could not be opened (as opposed to read and found damaged):
    // such a file is never written over.
    bool keepStoreFile = false;
    bool keepBackupFile = false;
};

}  // namespace Platform
