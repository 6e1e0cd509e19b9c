// Fuzzes the SDK's settings file ("tessel-service", key=value lines): reading it never
// throws or crashes on any text, and what it read, written back one line per field, reads
// again as the same settings without a warning.
#include "engine/World.h"
#include "sdk/TesselConfig.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/TesselConfigWriter.h"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::string_view TARGET = "fuzz_sdk_config";

// The configuration that `text` as the resource gives, with the warnings it cost.
std::pair<Tessel::TesselConfig, std::size_t> Read(const Fuzz::QuietLog& log, std::string text) {
    Engine::WorldOptions options;
    options.resourceReader = std::make_unique<Fuzz::MemoryResources>(
        std::map<std::string, std::string, std::less<>>{{"tessel-service", std::move(text)}});
    Engine::World world(std::move(options));
    Fuzz::MakeRepeatable(world);
    const std::size_t warningsBefore = log.warnings;
    Tessel::TesselConfig::RuntimeInit();
    return {Tessel::TesselConfig::CONFIG, log.warnings - warningsBefore};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    const Tessel::TesselConfig config =
        Read(log, std::string(reinterpret_cast<const char*>(data), size)).first;
    const std::string written = Fuzz::TesselConfigWriter::ToText(config);
    const auto [again, warningsAgain] = Read(log, written);
    if (warningsAgain != 0)
        Fuzz::Fault(TARGET, fmt::format("the settings written as\n{}gave {} warnings", written,
                                        warningsAgain));
    if (!(again == config))
        Fuzz::Fault(TARGET, fmt::format("the settings written as\n{}read back as\n{}", written,
                                        Fuzz::TesselConfigWriter::ToText(again)));
    return 0;
}
