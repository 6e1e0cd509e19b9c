// What every fuzz target shares: a log that swallows its lines (the targets log on most
// inputs, and printing them would cost more than the parsing), and resources from memory.
#pragma once

#include "engine/IResourceReader.h"
#include "engine/Log.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Fuzz {

class QuietLog final : public Engine::ILogSink {
public:
    QuietLog() { Engine::Log::SetSink(this); }
    void Write(Engine::LogLevel, std::string_view line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

class MemoryResources final : public Engine::IResourceReader {
public:
    explicit MemoryResources(std::map<std::string, std::string, std::less<>> files)
        : files(std::move(files)) {}
    std::optional<std::string> Read(std::string_view path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string, std::less<>> files;
};

}  // namespace Fuzz
