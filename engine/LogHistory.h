// The latest lines of the platform log, kept in memory for an on-screen view (the debug
// console of development builds). Off until enabled: then each line Log writes (at or above
// the log's level, as its sink gets it) is copied into a ring of a fixed number of lines,
// the oldest dropped. While off a line costs one relaxed atomic load. Any thread; the state
// returns to off and empty with every new World.
#pragma once

#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class LogHistory {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 64;

    struct Line {
        LogLevel level;
        std::string text;
    };

    // Keeps the latest `capacity` lines (at least 1) from now on. Called again, it changes
    // the capacity and keeps the latest lines that still fit.
    static void Enable(std::size_t capacity = DEFAULT_CAPACITY);
    // Stops keeping lines and forgets those kept.
    static void Disable();
    static bool IsEnabled();

    // Log::Write calls it with each line it hands to its sink; nothing while off.
    static void Record(LogLevel level, std::string_view line);

    // The latest `count` lines kept (fewer when fewer are kept), oldest first.
    static std::vector<Line> Latest(std::size_t count);
    // How many lines were recorded since the history was enabled: a view redraws when it
    // changes.
    static std::uint64_t GetRecordedCount();
};

}  // namespace Engine
