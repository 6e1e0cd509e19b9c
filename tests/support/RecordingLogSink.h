// A log sink that keeps every line in memory, for tests that read the log back.
// Installs itself on construction and restores the previous sink on destruction.
#pragma once

#include "engine/Log.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

class RecordingLogSink final : public Engine::ILogSink {
public:
    struct Line {
        Engine::LogLevel level;
        std::string text;
        std::thread::id thread;  // the thread that wrote it
    };

    RecordingLogSink();
    ~RecordingLogSink() override;
    RecordingLogSink(const RecordingLogSink&) = delete;
    RecordingLogSink& operator=(const RecordingLogSink&) = delete;

    void Write(Engine::LogLevel level, std::string_view line) override;

    std::vector<Line> Lines() const;
    // Number of lines at `level` whose text contains `needle`.
    int Count(Engine::LogLevel level, std::string_view needle = {}) const;
    void Clear();

private:
    // Set again on destruction, so a sink made inside another's lifetime hands back to it.
    Engine::ILogSink* previous;
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

}  // namespace Testing
