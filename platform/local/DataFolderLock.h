// Holds the data folder for one game at a time: two games saving into the same folder would
// write over each other's progress and take each other's live logs for damaged ones.
#pragma once

#include <filesystem>
#include <string>

namespace Platform {

// An exclusive flock(2) on <folder>/lift.lock, taken without waiting and held until the
// object goes. flock locks belong to an open file description, so a second lock in the same
// process conflicts just as one in another process does; the system drops the lock when the
// process ends, however it ends, so a crash never leaves the folder held. Main thread.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "lift.lock";
    // What a program exits with when another game holds its data folder.
    static constexpr int EXIT_FOLDER_IN_USE = 5;

    enum class Status {
        Held,         // this process holds the folder
        InUse,        // another game holds it: this one must not start on it
        Unavailable,  // the lock file cannot be made or opened (read-only folder, ...)
    };

    // Creates `folder` when missing, opens or creates the lock file and tries the lock. Logs
    // one line when the folder is in use (an error naming the folder, the other game's
    // process and what to do) or the lock is unavailable (a warning: the game plays on
    // unguarded, as a folder nobody can write in cannot be written over either). Never
    // throws.
    explicit DataFolderLock(std::filesystem::path folder);
    ~DataFolderLock();

    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status GetStatus() const { return status; }
    bool IsInUse() const { return status == Status::InUse; }
    const std::filesystem::path& GetPath() const { return path; }

private:
    std::filesystem::path folder;
    std::filesystem::path path;
    Status status = Status::Unavailable;
    int fd = -1;
};

}  // namespace Platform
