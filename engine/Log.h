// The platform log: plain text lines at four levels, written to one replaceable sink.
// Lines start with the subsystem that writes them ("PREFS: ..."). A sink gets each line as
// valid UTF-8 without control characters: they are written as escapes (\n, \x1b, \u0085),
// so text from outside quoted in a line cannot end it or forge the next.
#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Receives every line at or above the log's level. Called on whichever thread logs; a sink
// must be safe to call from several threads.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

class Log {
public:
    // Replaces the sink; nullptr restores the standard-error sink. Not thread-safe against
    // concurrent logging: set it at start-up or in a test's set-up.
    static void SetSink(ILogSink* sink);
    // The sink set now; nullptr while the standard-error sink writes.
    static ILogSink* GetSink();
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();

    static void Write(LogLevel level, std::string_view line);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        if (GetLevel() <= LogLevel::Debug)
            Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        if (GetLevel() <= LogLevel::Info)
            Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        if (GetLevel() <= LogLevel::Warning)
            Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

const char* ToString(LogLevel level);

}  // namespace Engine
