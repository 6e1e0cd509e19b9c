// The data folder's lock file: flock(2), with the holder's process id written inside so
// that a game refused the folder can say which process holds it.
#include "platform/local/DataFolderLock.h"

#include "engine/Log.h"
#include "platform/local/ErrnoText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace Platform {
namespace {

int OpenRetrying(const char* path, int flags) {
    for (;;) {
        const int fd = ::open(path, flags, 0644);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// The holder's process id as it wrote it, or "" when the file holds none yet.
std::string ReadHolder(int fd) {
    char buffer[32];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string_view text(buffer, static_cast<std::size_t>(n));
    const std::size_t digits = text.find_first_not_of("0123456789");
    return std::string(text.substr(0, digits));
}

void WriteHolder(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    // Only a hint for the message of a refused game: a failure here changes nothing.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

DataFolderLock::DataFolderLock(std::filesystem::path folderIn)
    : folder(std::move(folderIn)), path(folder / FILE_NAME) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool writable = true;
    fd = OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock file we may only read still takes a lock.
        writable = false;
        fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    }
    if (fd < 0) {
        Engine::Log::Warning(
            "DATA: cannot open the lock file {} ({}); playing on without holding the "
            "data folder {}, so a second game started on it would write over this "
            "one's saves (check the folder's permissions, or use another --data-dir)",
            path.string(), ErrnoText(errno), folder.string());
        return;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        status = Status::Held;
        if (writable) WriteHolder(fd);
        return;
    }
    const int lockError = errno;
    if (lockError == EWOULDBLOCK) {
        status = Status::InUse;
        const std::string holder = ReadHolder(fd);
        Engine::Log::Error(
            "DATA: the data folder {} is in use by another game{}; only one game at a time "
            "may play on a data folder. Close the other game, or start this one on "
            "another folder with --data-dir DIR",
            folder.string(), holder.empty() ? "" : " (process " + holder + ")");
    } else {
        Engine::Log::Warning(
            "DATA: cannot lock {} ({}); playing on without holding the data folder {}, "
            "so a second game started on it would write over this one's saves",
            path.string(), ErrnoText(lockError), folder.string());
    }
    ::close(fd);
    fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);  // closing the description releases the lock
}

}  // namespace Platform
