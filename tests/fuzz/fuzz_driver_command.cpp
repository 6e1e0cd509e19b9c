// Fuzzes the headless driver's command lines over the real game scene: every line gets one
// answer that is valid JSON, and nothing crashes, hangs or throws. Commands are held to a
// few frames each so that the fuzzer tries many scripts.
#include "apps/GameDriver.h"
#include "apps/ScriptDriver.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietLog log;
    Engine::HeadlessHostOptions options;
    options.resourceRoots.emplace_back(LIFT_RESOURCE_DIR);
    Engine::HeadlessHost host(std::move(options));
    if (Apps::GameDriver::StartGame(host.GetWorld())) std::abort();  // the built-in config
    Apps::GameDriver game(host.GetWorld());
    std::ostringstream out;
    Apps::ScriptDriver driver(host, out, game.GetHooks());
    driver.SetMaxCommandFrames(120);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    driver.Run(in);
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);)
        if (!nlohmann::json::accept(line)) std::abort();
    return 0;
}
