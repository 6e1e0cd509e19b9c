// What every fuzz target shares: a log that swallows its lines (the targets log on most
// inputs, and printing them would cost more than the parsing), and resources from memory.
#pragma once

#include "engine/Log.h"
#include "tests/support/MemoryResources.h"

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

using ::Testing::MemoryResources;

}  // namespace Fuzz
