// In-memory log sink.
#include "engine/RecordingLogSink.h"

namespace Engine {

// Takes the log over for as long as it lives, storing lines under a mutex that readers share with
// logging threads.
RecordingLogSink::RecordingLogSink() : previous(Log::GetSink()) {
    Log::SetSink(this);
}
RecordingLogSink::~RecordingLogSink() {
    // Restores the sink found at construction, so nested recorders must end in reverse order.
    Log::SetSink(previous);
}

void RecordingLogSink::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(line), std::this_thread::get_id()});
}

std::vector<RecordingLogSink::Line> RecordingLogSink::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

int RecordingLogSink::Count(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex);
    int n = 0;
    // An empty needle is found in every text, so it counts all lines of the level.
    for (const Line& l : lines)
        if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

void RecordingLogSink::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace Engine
