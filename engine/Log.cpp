// Standard-error sink, the process-wide sink pointer, and the line writer.
#include "engine/Log.h"

#include "engine/LogHistory.h"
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

// C0 controls, DEL, and the C1 controls U+0080..U+009F (in valid UTF-8 always "\xC2" and
// a byte 0x80..0x9F): what can end a line or drive a terminal.
bool IsControl(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    return c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

bool HasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsControl(text, i)) return true;
    return false;
}

// `text` (valid UTF-8) with every control character written as an escape.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsControl(text, i)) {
            out += text[i];
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        char buffer[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == 0xC2) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return out;
}

std::atomic<ILogSink*> currentSink{nullptr};
std::atomic<LogLevel> currentLevel{LogLevel::Info};

}  // namespace

void Log::SetSink(ILogSink* sink) {
    currentSink.store(sink);
}
ILogSink* Log::GetSink() {
    return currentSink.load();
}
void Log::SetLevel(LogLevel level) {
    currentLevel.store(level);
}
LogLevel Log::GetLevel() {
    return currentLevel.load(std::memory_order_relaxed);
}

void Log::Write(LogLevel level, std::string_view line) {
    if (level < GetLevel()) return;
    ILogSink* current = currentSink.load();
    ILogSink& sink = current ? *current : DefaultSink();
    // Lines often quote outside text (remote keys, server messages, file names): sinks get
    // valid UTF-8 on one line, so outside text can neither break a writer nor forge a line.
    std::string valid;
    if (!Utf8::IsValid(line)) line = valid = Utf8::MakeValid(line);
    if (!HasControl(line)) {
        sink.Write(level, line);
        LogHistory::Record(level, line);
        return;
    }
    const std::string escaped = Escaped(line);
    sink.Write(level, escaped);
    LogHistory::Record(level, escaped);
}

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace Engine
