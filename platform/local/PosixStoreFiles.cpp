// POSIX calls with their errors as negative results; interrupted calls are retried.
#include "platform/local/PosixStoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Platform {
namespace {

template <typename Call>
auto Checked(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0) return result;
        if (errno != EINTR) return static_cast<decltype(result)>(-errno);
    }
}

}  // namespace

StoreFiles& StoreFiles::Posix() {
    static PosixStoreFiles files;
    return files;
}

int PosixStoreFiles::Open(const char* path, int flags, mode_t mode) {
    return Checked([&] { return ::open(path, flags, mode); });
}
int PosixStoreFiles::Fstat(int fd, struct stat& info) {
    return Checked([&] { return ::fstat(fd, &info); });
}
int PosixStoreFiles::SetBlocking(int fd) {
    const int flags = Checked([&] { return ::fcntl(fd, F_GETFL); });
    if (flags < 0) return flags;
    return Checked([&] { return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); });
}
ssize_t PosixStoreFiles::Read(int fd, void* buffer, std::size_t size) {
    return Checked([&] { return ::read(fd, buffer, size); });
}
ssize_t PosixStoreFiles::Write(int fd, const void* bytes, std::size_t size) {
    return Checked([&] { return ::write(fd, bytes, size); });
}
int PosixStoreFiles::Fsync(int fd) {
    return Checked([&] { return ::fsync(fd); });
}
int PosixStoreFiles::Close(int fd) {
    // Not retried: after EINTR the descriptor is gone on Linux.
    return ::close(fd) == 0 ? 0 : -errno;
}
int PosixStoreFiles::Unlink(const char* path) {
    return Checked([&] { return ::unlink(path); });
}
int PosixStoreFiles::Link(const char* from, const char* to) {
    return Checked([&] { return ::link(from, to); });
}
int PosixStoreFiles::Rename(const char* from, const char* to) {
    return Checked([&] { return ::rename(from, to); });
}
int PosixStoreFiles::Lstat(const char* path) {
    struct stat info {};
    return Checked([&] { return ::lstat(path, &info); });
}

}  // namespace Platform
