// The store's file operations on the real file system (StoreFiles::Posix()).
#pragma once

#include "platform/local/StoreFiles.h"

namespace Platform {

class PosixStoreFiles final : public StoreFiles {
public:
    int Open(const char* path, int flags, mode_t mode) override;
    int Fstat(int fd, struct stat& info) override;
    int SetBlocking(int fd) override;
    ssize_t Read(int fd, void* buffer, std::size_t size) override;
    ssize_t Write(int fd, const void* bytes, std::size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Unlink(const char* path) override;
    int Link(const char* from, const char* to) override;
    int Rename(const char* from, const char* to) override;
    int Lstat(const char* path) override;
};

}  // namespace Platform
