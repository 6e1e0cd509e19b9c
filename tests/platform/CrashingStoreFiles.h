// A file layer in memory for the preference file, modelled on a disk that caches: file
// data reaches the disk only when the file is synced, and folder entries (create, link,
// rename, unlink) only when the folder is synced. It can fail one step of its caller's work
// with an I/O error, or crash at it: then Reboot() gives what the disk holds, with data not
// yet synced lost or cut short and the folder changes not yet synced lost in any
// combination (a later one kept while an earlier one is lost, as a disk reordering its
// writes would do).
#pragma once

#include "platform/local/StoreFiles.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Engine::Testing {

// Thrown from the step at which the simulated machine stops; not an std::exception, so
// nothing in the store catches it, as nothing runs after a crash.
struct SimulatedCrash {};

class CrashingStoreFiles final : public Platform::StoreFiles {
public:
    enum class Fault { None, Fail, Crash };

    // The fault happens at step `step` (counting every call from 1; 0: never).
    void SetFault(Fault kind, long step) {
        fault = kind;
        faultStep = step;
    }
    long GetSteps() const { return steps; }

    // The disk after a crash: a new file layer holding what had reached the disk.
    CrashingStoreFiles Reboot(std::mt19937& random, bool cutShort) const {
        CrashingStoreFiles after;
        std::map<std::string, int> entries = durableEntries;
        std::bernoulli_distribution keep(0.5);
        for (const Change& change : pending)
            if (keep(random)) {
                if (change.kind == Change::Remove)
                    entries.erase(change.name);
                else
                    entries[change.name] = change.inode;
            }
        for (const auto& [name, inode] : entries) {
            const Inode& file = inodes.at(inode);
            std::string data = file.durable;
            // Unsynced data: lost, or (cut short) a part of it reached the disk.
            if (cutShort && file.data != file.durable && !file.data.empty()) {
                std::uniform_int_distribution<std::size_t> length(0, file.data.size());
                data = file.data.substr(0, length(random));
            }
            after.entries[name] = after.durableEntries[name] = after.NewInode(data, true);
        }
        return after;
    }

    // --- StoreFiles
    int Open(const char* path, int flags, mode_t) override {
        if (int failed = Step()) return failed;
        Descriptor descriptor;
        if (flags & O_DIRECTORY) {
            descriptor.directory = true;
        } else {
            auto found = entries.find(path);
            if (found == entries.end()) {
                if (!(flags & O_CREAT)) return -ENOENT;
                found = entries.emplace(path, NewInode("", false)).first;
                pending.push_back({Change::Set, path, found->second});
            } else if (flags & O_EXCL) {
                return -EEXIST;
            }
            descriptor.inode = found->second;
            if (flags & O_TRUNC) inodes[descriptor.inode].data.clear();
        }
        descriptors[nextDescriptor] = descriptor;
        return nextDescriptor++;
    }
    int Fstat(int fd, struct stat& info) override {
        if (int failed = Step()) return failed;
        std::memset(&info, 0, sizeof info);
        const Descriptor& d = descriptors.at(fd);
        info.st_mode = d.directory ? S_IFDIR : S_IFREG;
        info.st_size = d.directory ? 0 : static_cast<off_t>(inodes.at(d.inode).data.size());
        return 0;
    }
    int SetBlocking(int) override { return Step(); }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        if (int failed = Step()) return failed;
        Descriptor& d = descriptors.at(fd);
        const std::string& data = inodes.at(d.inode).data;
        const std::size_t n =
            d.position >= data.size() ? 0 : std::min(size, data.size() - d.position);
        std::memcpy(buffer, data.data() + d.position, n);
        d.position += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        if (int failed = Step()) return failed;
        Descriptor& d = descriptors.at(fd);
        std::string& data = inodes.at(d.inode).data;
        // Two calls for a long write, so that a step can fall between its halves.
        const std::size_t n = size > 64 ? size / 2 : size;
        data.replace(d.position, n, static_cast<const char*>(bytes), n);
        d.position += n;
        return static_cast<ssize_t>(n);
    }
    int Fsync(int fd) override {
        if (int failed = Step()) return failed;
        const Descriptor& d = descriptors.at(fd);
        if (d.directory) {
            durableEntries = entries;
            pending.clear();
        } else {
            inodes.at(d.inode).durable = inodes.at(d.inode).data;
        }
        return 0;
    }
    int Close(int fd) override {
        const int failed = Step();
        descriptors.erase(fd);
        return failed;
    }
    int Unlink(const char* path) override {
        if (int failed = Step()) return failed;
        if (!entries.erase(path)) return -ENOENT;
        pending.push_back({Change::Remove, path, 0});
        return 0;
    }
    int Link(const char* from, const char* to) override {
        if (int failed = Step()) return failed;
        auto found = entries.find(from);
        if (found == entries.end()) return -ENOENT;
        if (entries.count(to)) return -EEXIST;
        entries[to] = found->second;
        pending.push_back({Change::Set, to, found->second});
        return 0;
    }
    int Rename(const char* from, const char* to) override {
        if (int failed = Step()) return failed;
        auto found = entries.find(from);
        if (found == entries.end()) return -ENOENT;
        const int inode = found->second;
        entries.erase(found);
        entries[to] = inode;
        // One folder change on disk, atomic: the new name and the old name's removal.
        pending.push_back({Change::Set, to, inode});
        pending.push_back({Change::Remove, from, 0});
        return 0;
    }
    int Lstat(const char* path) override {
        if (int failed = Step()) return failed;
        return entries.count(path) ? 0 : -ENOENT;
    }

    // The current content of `path`, or none.
    const std::string* Content(const std::string& path) const {
        auto found = entries.find(path);
        return found == entries.end() ? nullptr : &inodes.at(found->second).data;
    }

private:
    struct Inode {
        std::string data, durable;
    };
    struct Descriptor {
        bool directory = false;
        int inode = 0;
        std::size_t position = 0;
    };
    struct Change {
        enum Kind { Set, Remove } kind;
        std::string name;
        int inode;
    };

    int NewInode(std::string data, bool synced) {
        inodes[nextInode] = Inode{data, synced ? data : std::string()};
        return nextInode++;
    }
    // 0, or the failure of this step.
    int Step() {
        if (++steps != faultStep || fault == Fault::None) return 0;
        if (fault == Fault::Crash) throw SimulatedCrash{};
        return -EIO;
    }

    std::map<int, Inode> inodes;
    std::map<std::string, int> entries, durableEntries;
    std::vector<Change> pending;  // folder changes since the folder was last synced
    std::map<int, Descriptor> descriptors;
    int nextInode = 1, nextDescriptor = 3;
    long steps = 0, faultStep = 0;
    Fault fault = Fault::None;
};

}  // namespace Engine::Testing
