// Standard-error sink and the process-wide sink pointer.
#include "engine/Log.h"

#include "engine/Utf8.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

class StderrSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        std::lock_guard lock(mutex);
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()),
                     line.data());
    }

private:
    std::mutex mutex;
};

StderrSink& DefaultSink() {
    static StderrSink sink;
    return sink;
}

std::atomic<ILogSink*> currentSink{nullptr};
std::atomic<LogLevel> currentLevel{LogLevel::Info};

}  // namespace

void Log::SetSink(ILogSink* sink) { currentSink.store(sink); }
ILogSink* Log::GetSink() {
    return currentSink.load();
}
void Log::SetLevel(LogLevel level) { currentLevel.store(level); }
LogLevel Log::GetLevel() { return currentLevel.load(std::memory_order_relaxed); }

void Log::Write(LogLevel level, std::string_view line) {
    if (level < GetLevel()) return;
    ILogSink* current = currentSink.load();
    ILogSink& sink = current ? *current : DefaultSink();
    // Lines often quote outside text; sinks (files, JSON lines, the console) get valid UTF-8.
    if (Utf8::IsValid(line))
        sink.Write(level, line);
    else
        sink.Write(level, Utf8::MakeValid(line));
}

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace Engine
