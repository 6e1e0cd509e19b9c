// The file operations the preference file is kept with, behind one narrow interface, so
// that a test can put a file layer under the store that fails, cuts writes short or loses
// them at any step, as a crashing machine would. POSIX semantics; every call answers a
// non-negative result on success and -errno on failure, and never throws.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace Platform {

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    // A descriptor, as open(2).
    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual int Fstat(int fd, struct stat& info) = 0;
    // Clears O_NONBLOCK on an open descriptor.
    virtual int SetBlocking(int fd) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Unlink(const char* path) = 0;
    virtual int Link(const char* from, const char* to) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    // 0 when something (of any kind) is at `path`.
    virtual int Lstat(const char* path) = 0;

    // The real file system.
    static StoreFiles& Posix();
};

}  // namespace Platform
