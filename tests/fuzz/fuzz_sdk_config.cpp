// Fuzzes the SDK's settings file ("tessel-service", key=value lines): reading it never
// throws or crashes on any text.
#include "engine/World.h"
#include "sdk/TesselConfig.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    Engine::WorldOptions options;
    options.resourceReader = std::make_unique<Fuzz::MemoryResources>(
        std::map<std::string, std::string, std::less<>>{
            {"tessel-service", std::string(reinterpret_cast<const char*>(data), size)}});
    Engine::World world(std::move(options));
    Tessel::TesselConfig::RuntimeInit();
    return 0;
}
