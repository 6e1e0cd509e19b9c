// In-memory log sink.
#include "tests/support/RecordingLogSink.h"

namespace Testing {

// Swaps itself in as the log's sink and puts the earlier one back at the end, so nested sinks must
// end in reverse order. One mutex guards the lines, as any thread may log.
RecordingLogSink::RecordingLogSink() : previous(Engine::Log::GetSink()) {
    Engine::Log::SetSink(this);
}
RecordingLogSink::~RecordingLogSink() {
    Engine::Log::SetSink(previous);
}

void RecordingLogSink::Write(Engine::LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(line), std::this_thread::get_id()});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<RecordingLogSink::Line> RecordingLogSink::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

int RecordingLogSink::Count(Engine::LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const Line& l : lines)
        if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

void RecordingLogSink::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace Testing
