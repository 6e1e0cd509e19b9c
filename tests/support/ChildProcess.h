// A program of this build run as a child process, for the tests that need the whole
// program: its standard input and output are pipes to the test, its standard error goes
// to a file, and it starts with the default handling of every signal, whatever the test
// process inherited. A child still running at the end is killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace Engine::Testing {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::filesystem::path& errorFile) {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(input[0]);
        ::close(output[1]);
        toChild = input[1];
        fromChild = ::fdopen(output[0], "r");
        if (error != 0) {
            pid = -1;
            throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
        }
    }
    ~ChildProcess() {
        CloseInput();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (fromChild) std::fclose(fromChild);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes `text` to its standard input; false when it no longer reads it.
    bool Write(std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::write(toChild, text.data(), text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    void CloseInput() {
        if (toChild >= 0) ::close(toChild);
        toChild = -1;
    }
    // The next line it printed (without the line feed); none once its output ended.
    std::optional<std::string> ReadLine() {
        std::string line;
        for (int c; (c = std::fgetc(fromChild)) != EOF;) {
            if (c == '\n') return line;
            line.push_back(static_cast<char>(c));
        }
        if (line.empty()) return std::nullopt;
        return line;
    }
    void Signal(int signal) { ::kill(pid, signal); }
    // Waits until it ended; its wait status (WIFEXITED and the like read it).
    int Wait() {
        if (pid <= 0) return status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
    int status = 0;
    int toChild = -1;
    std::FILE* fromChild = nullptr;
};

}  // namespace Engine::Testing
